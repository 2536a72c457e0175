#include "convert/WaveFormat.h"

#include <algorithm>

#include "LittleEndian.h"

namespace quillet::convert {

WaveFormat pcmMono16(std::uint16_t sampleRate)
{
    WaveFormat format;
    format.wFormatTag = kWavePcmTag;
    format.nChannels = 1;
    format.nSamplesPerSec = sampleRate;
    format.nAvgBytesPerSec = sampleRate * 16u / 8u;
    format.nBlockAlign = 2;
    format.wBitsPerSample = 16;
    format.cbSize = 0;
    return format;
}

std::array<std::byte, kWaveFormatBytes> serialize(const WaveFormat& format)
{
    std::array<std::byte, kWaveFormatBytes> out{};
    put16(&out[0], format.wFormatTag);
    put16(&out[2], format.nChannels);
    put32(&out[4], format.nSamplesPerSec);
    put32(&out[8], format.nAvgBytesPerSec);
    put16(&out[12], format.nBlockAlign);
    put16(&out[14], format.wBitsPerSample);
    put16(&out[16], format.cbSize);
    return out;
}

WaveFormat parseWaveFormat(std::span<const std::byte> bytes)
{
    std::array<std::byte, kWaveFormatBytes> full{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), full.size()), full.begin());
    WaveFormat format;
    format.wFormatTag = get16(&full[0]);
    format.nChannels = get16(&full[2]);
    format.nSamplesPerSec = get32(&full[4]);
    format.nAvgBytesPerSec = get32(&full[8]);
    format.nBlockAlign = get16(&full[12]);
    format.wBitsPerSample = get16(&full[14]);
    format.cbSize = get16(&full[16]);
    return format;
}

} // namespace quillet::convert
