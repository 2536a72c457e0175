#include "qwfc/header.h"

#include <cstring>

#include "qwfc/modes.h"

namespace qwfc {

namespace {

constexpr uint8_t kMagic[3] = {'Q', 'W', 'F'};
constexpr uint8_t kShortVersion = 0x01;

void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    put16(p, static_cast<uint16_t>(v));
    put16(p + 2, static_cast<uint16_t>(v >> 16));
}

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t get32(const uint8_t* p) { return get16(p) | static_cast<uint32_t>(get16(p + 2)) << 16; }

// Rate codes of the short form's type byte, bits 4-5.
constexpr uint16_t kRateByCode[3] = {8000, 12000, 16000};

uint8_t rateCode(uint16_t sampleRate)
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

uint8_t versionByteFor(int v)
{
    const int form = v & 3;
    return form == 0 ? kShortVersion : static_cast<uint8_t>(form << 6);
}

void writeLongHeader(const QwfHeader& h, uint8_t* out)
{
    std::memcpy(out, h.magic, 3);
    out[3] = h.version;
    put16(out + 4, h.sample_rate);
    put16(out + 6, h.mode);
    put16(out + 8, h.pcm_frame);
    put16(out + 10, h.frame_bytes);
    put32(out + 12, h.header_length);
}

void writeShortHeader(const QwfHeader& h, uint8_t* out)
{
    std::memcpy(out, kMagic, 3);
    out[3] = static_cast<uint8_t>((h.mode & 0xFF) | rateCode(h.sample_rate) << 4);
}

int parseHeader(const uint8_t* bytes, QwfHeader& header)
{
    if (std::memcmp(bytes, kMagic, 3) != 0)
        return QWFC_ERR_HEADER;

    if (!isLongForm(bytes[3])) {
        const unsigned code = (bytes[3] >> 4) & 3;
        const auto mode = findMode(bytes[3] & 0x0F);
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
    header.version = bytes[3];
    header.sample_rate = get16(bytes + 4);
    header.mode = get16(bytes + 6);
    header.pcm_frame = get16(bytes + 8);
    header.frame_bytes = get16(bytes + 10);
    header.header_length = get32(bytes + 12);
    if (!isSupportedRate(header.sample_rate))
        return QWFC_ERR_HEADER;
    const auto mode = findMode(header.mode);
    if (!mode)
        return QWFC_ERR_HEADER;
    if (header.pcm_frame != mode->pcmFrame || header.frame_bytes != mode->frameBytes)
        return QWFC_ERR_ARGUMENT;
    return static_cast<int>(kLongHeaderBytes);
}

NewHeader makeHeader(uint16_t sampleRate, uint16_t mode, uint8_t version)
{
    NewHeader made{static_cast<int>(kLongHeaderBytes), {}};
    QwfHeader& h = made.header;
    std::memcpy(h.magic, kMagic, 3);
    h.version = version;
    h.sample_rate = sampleRate;
    h.mode = mode;
    if (!isSupportedRate(sampleRate)) {
        made.result = QWFC_ERR_RATE;
        return made;
    }
    const auto info = findMode(mode);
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
