#include "convert/StreamCoder.h"

#include "qwfc/coder.h"

namespace quillet::convert {
namespace {

class ReentrantCoder final : public StreamCoder {
public:
    int openEncode(std::uint16_t sampleRate, std::uint16_t mode, QwfHeader& info,
                   std::span<std::uint8_t, qwfc::kLongHeaderBytes> header) override
    {
        decoder_.reset();
        const auto made = qwfc::makeHeader(sampleRate, mode);
        if (made.result < 0)
            return made.result;
        encoder_ = qwfc::makeEncoder(mode);
        if (!encoder_)
            return kNoCoderForMode;
        qwfc::writeLongHeader(made.header, header.data());
        info = made.header;
        return made.result;
    }

    int openDecode(std::span<const std::uint8_t, qwfc::kLongHeaderBytes> header, QwfHeader& info) override
    {
        encoder_.reset();
        decoder_.reset();
        QwfHeader parsed{};
        const int result = qwfc::parseHeader(header.data(), parsed);
        if (result < 0)
            return result;
        decoder_ = qwfc::makeDecoder(parsed.mode);
        if (!decoder_)
            return kNoCoderForMode;
        info = parsed;
        return result;
    }

    void encode(const std::int16_t* pcm, std::uint8_t* frame) override
    {
        if (encoder_)
            encoder_->encode(pcm, frame);
    }

    void decode(const std::uint8_t* frame, std::int16_t* pcm) override
    {
        if (decoder_)
            decoder_->decode(frame, pcm);
    }

private:
    std::unique_ptr<qwfc::FrameEncoder> encoder_;
    std::unique_ptr<qwfc::FrameDecoder> decoder_;
};

} // namespace

std::unique_ptr<StreamCoder> makeReentrantCoder() { return std::make_unique<ReentrantCoder>(); }

} // namespace quillet::convert
