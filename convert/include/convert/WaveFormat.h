#pragma once
// The 18-byte format record of a WAVE file (the layout of Windows' WAVEFORMATEX),
// little-endian on disk whatever the machine's byte order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quillet::convert {

struct WaveFormat {
    std::uint16_t wFormatTag = 0;
    std::uint16_t nChannels = 0;
    std::uint32_t nSamplesPerSec = 0;
    std::uint32_t nAvgBytesPerSec = 0;
    std::uint16_t nBlockAlign = 0;
    std::uint16_t wBitsPerSample = 0;
    std::uint16_t cbSize = 0;

    bool operator==(const WaveFormat&) const = default;
};

inline constexpr std::size_t kWaveFormatBytes = 18;
inline constexpr std::uint16_t kWavePcmTag = 1;

// 16-bit mono PCM at `sampleRate`.
WaveFormat PcmMono16(std::uint16_t sampleRate);

std::array<std::byte, kWaveFormatBytes> Serialize(const WaveFormat& format);

// Reads the fields that `bytes` holds (up to 18); fields beyond its end stay 0.
WaveFormat ParseWaveFormat(std::span<const std::byte> bytes);

} // namespace quillet::convert
