/*
 * Fills, packs and unpacks the wave format record. PcmMono16 sets it up for 16-bit mono PCM, and
 * Serialize and ParseWaveFormat map each field to and from fixed little-endian offsets.
 */
#include "convert/WaveFormat.h"

#include <algorithm>

#include "LittleEndian.h"

namespace quillet::convert {

WaveFormat PcmMono16(std::uint16_t sampleRate)
{
    WaveFormat format;
    format.wFormatTag = kWavePcmTag;
    format.nChannels = 1;
    format.nSamplesPerSec = sampleRate;
    // At two bytes per sample, 8000 Hz gives 16000 bytes a second.
    format.nAvgBytesPerSec = sampleRate * 16u / 8u;
    format.nBlockAlign = 2;
    format.wBitsPerSample = 16;
    format.cbSize = 0;
    return format;
}

std::array<std::byte, kWaveFormatBytes> Serialize(const WaveFormat& format)
{
    std::array<std::byte, kWaveFormatBytes> out{};
    Put16(&out[0], format.wFormatTag);
    Put16(&out[2], format.nChannels);
    Put32(&out[4], format.nSamplesPerSec);
    Put32(&out[8], format.nAvgBytesPerSec);
    Put16(&out[12], format.nBlockAlign);
    Put16(&out[14], format.wBitsPerSample);
    Put16(&out[16], format.cbSize);
    return out;
}

WaveFormat ParseWaveFormat(std::span<const std::byte> bytes)
{
    // A shorter record is zero-filled, so a 16-byte fmt chunk reads with cbSize 0; any bytes past
    // the record are ignored.
    std::array<std::byte, kWaveFormatBytes> full{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), full.size()), full.begin());
    WaveFormat format;
    format.wFormatTag = Get16(&full[0]);
    format.nChannels = Get16(&full[2]);
    format.nSamplesPerSec = Get32(&full[4]);
    format.nAvgBytesPerSec = Get32(&full[8]);
    format.nBlockAlign = Get16(&full[12]);
    format.wBitsPerSample = Get16(&full[14]);
    format.cbSize = Get16(&full[16]);
    return format;
}

} // namespace quillet::convert
