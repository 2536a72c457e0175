/*
 * Writes and reads the stream header in a long and a short form. The long writer lays out 16
 * bytes: three magic bytes, the version byte, four 16-bit fields and a 32-bit length, all
 * little-endian. The short writer lays out four bytes: the magic and one type byte holding the
 * mode and a rate code. ParseHeader uses IsLongForm on the fourth byte to tell the forms apart,
 * and MakeHeader fills a header for a new encoding stream from the mode table.
 */
#include "qwfc/header.h"

#include <cstring>

#include "qwfc/modes.h"

namespace qwfc {

namespace {

constexpr uint8_t kMagic[3] = {'Q', 'W', 'F'};
constexpr uint8_t kShortVersion = 0x01;

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, static_cast<uint16_t>(v));
    Put16(p + 2, static_cast<uint16_t>(v >> 16));
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Get32(const uint8_t* p) { return Get16(p) | static_cast<uint32_t>(Get16(p + 2)) << 16; }

// Rate codes of the short form's type byte, bits 4-5.
constexpr uint16_t kRateByCode[3] = {8000, 12000, 16000};

// Any rate other than 12000 and 16000, 8000 included, gives code 0.
uint8_t RateCode(uint16_t sampleRate)
{
    switch (sampleRate) {
    case 12000:
        return 1;
    case 16000:
        return 2;
    default:
        return 0;
    }
}

} // namespace

uint8_t VersionByteFor(int v)
{
    const int form = v & 3;
    // For example v = 2 gives 0x80, and v = 4 gives 0x01, because only the low two bits count.
    return form == 0 ? kShortVersion : static_cast<uint8_t>(form << 6);
}

void WriteLongHeader(const QwfHeader& h, uint8_t* out)
{
    std::memcpy(out, h.magic, 3);
    out[3] = h.version;
    Put16(out + 4, h.sample_rate);
    Put16(out + 6, h.mode);
    Put16(out + 8, h.pcm_frame);
    Put16(out + 10, h.frame_bytes);
    Put32(out + 12, h.header_length);
}

void WriteShortHeader(const QwfHeader& h, uint8_t* out)
{
    std::memcpy(out, kMagic, 3);
    // For example mode 5 at 12000 gives 0x05 | 1 << 4 = 0x15.
    out[3] = static_cast<uint8_t>((h.mode & 0xFF) | RateCode(h.sample_rate) << 4);
}

int ParseHeader(const uint8_t* bytes, QwfHeader& header)
{
    // Both forms start with the same three magic bytes.
    if (std::memcmp(bytes, kMagic, 3) != 0)
        return QWFC_ERR_HEADER;

    if (!IsLongForm(bytes[3])) {
        const unsigned code = (bytes[3] >> 4) & 3;
        const auto mode = FindMode(bytes[3] & 0x0F);
        // Code 3 has no rate in kRateByCode and is refused.
        if (code == 3 || !mode)
            return QWFC_ERR_HEADER;
        std::memcpy(header.magic, kMagic, 3);
        header.version = kShortVersion;
        header.sample_rate = kRateByCode[code];
        header.mode = mode->mode;
        header.pcm_frame = mode->pcmFrame;
        header.frame_bytes = mode->frameBytes;
        header.header_length = kShortHeaderBytes;
        return static_cast<int>(kShortHeaderBytes);
    }

    // The long form is taken as it stands; only the fields a decoder relies on are checked.
    std::memcpy(header.magic, bytes, 3);
    // Every field is filled before any check, so on an error the caller still sees what was read.
    header.version = bytes[3];
    header.sample_rate = Get16(bytes + 4);
    header.mode = Get16(bytes + 6);
    header.pcm_frame = Get16(bytes + 8);
    header.frame_bytes = Get16(bytes + 10);
    header.header_length = Get32(bytes + 12);
    if (!IsSupportedRate(header.sample_rate))
        return QWFC_ERR_HEADER;
    const auto mode = FindMode(header.mode);
    if (!mode)
        return QWFC_ERR_HEADER;
    // A frame size that disagrees with the mode table reports QWFC_ERR_ARGUMENT, not
    // QWFC_ERR_HEADER.
    if (header.pcm_frame != mode->pcmFrame || header.frame_bytes != mode->frameBytes)
        return QWFC_ERR_ARGUMENT;
    // The length returned is the fixed long size, whatever header_length holds.
    return static_cast<int>(kLongHeaderBytes);
}

NewHeader MakeHeader(uint16_t sampleRate, uint16_t mode, uint8_t version)
{
    // The header starts value-initialised, so on a rate or mode error pcm_frame, frame_bytes and
    // header_length stay zero while magic, version, rate and mode are already set.
    NewHeader made{static_cast<int>(kLongHeaderBytes), {}};
    QwfHeader& h = made.header;
    std::memcpy(h.magic, kMagic, 3);
    h.version = version;
    h.sample_rate = sampleRate;
    h.mode = mode;
    if (!IsSupportedRate(sampleRate)) {
        made.result = QWFC_ERR_RATE;
        return made;
    }
    const auto info = FindMode(mode);
    if (!info) {
        made.result = QWFC_ERR_MODE;
        return made;
    }
    h.pcm_frame = info->pcmFrame;
    h.frame_bytes = info->frameBytes;
    h.header_length = kLongHeaderBytes;
    return made;
}

} // namespace qwfc
