/*
 * Holds one direction and at most one coder, set up by openEncode or openDecode. codeFrame then
 * sends each frame to that coder, reading pcm into data when encoding and data into pcm when
 * decoding. Frames do nothing while no coder of the current direction exists.
 */
#include "qwfc/stream.h"

#include <cstring>

namespace qwfc {

int Stream::openEncode(uint16_t sampleRate, uint16_t mode, QwfHeader& info, uint8_t* header)
{
    direction_ = Direction::Encode;
    const NewHeader made = MakeHeader(sampleRate, mode, version_);
    // On a rate or mode error only these four fields change; the rest of header_ and both coders
    // stay as they were.
    std::memcpy(header_.magic, made.header.magic, 3);
    header_.version = made.header.version;
    header_.sample_rate = made.header.sample_rate;
    header_.mode = made.header.mode;
    if (made.result < 0)
        return made.result;

    header_ = made.header;
    int length = static_cast<int>(kLongHeaderBytes);
    // version_ chooses the form, and the return value is the length of the bytes written.
    if (IsLongForm(version_)) {
        WriteLongHeader(header_, header);
    } else {
        WriteShortHeader(header_, header);
        length = static_cast<int>(kShortHeaderBytes);
    }
    // Every stream starts from a fresh coder, so a recording codes the same whatever ran before.
    encoder_ = MakeEncoder(mode);
    // The other direction's coder is dropped, so a stream never holds both.
    decoder_.reset();
    info = header_;
    return length;
}

int Stream::openDecode(const uint8_t* header, QwfHeader& info)
{
    direction_ = Direction::Decode;
    QwfHeader parsed{};
    const int length = ParseHeader(header, parsed);
    // A failed parse leaves header_ and both coders as they were, though direction_ is already
    // Decode.
    if (length < 0)
        return length;

    header_ = parsed;
    decoder_ = MakeDecoder(parsed.mode);
    encoder_.reset();
    info = header_;
    return length;
}

void Stream::codeFrame(int16_t* pcm, uint8_t* data)
{
    if (direction_ == Direction::Encode)
        encode(pcm, data);
    else
        decode(data, pcm);
}

void Stream::encode(const int16_t* pcm, uint8_t* frame)
{
    if (direction_ == Direction::Encode && encoder_)
        encoder_->encode(pcm, frame);
}

void Stream::decode(const uint8_t* frame, int16_t* pcm)
{
    if (direction_ == Direction::Decode && decoder_)
        decoder_->decode(frame, pcm);
}

} // namespace qwfc
