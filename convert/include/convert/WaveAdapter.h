#pragma once
// WAVE files the coder cannot take as they are: what they hold, in words, and
// their samples brought to 16-bit mono at another rate.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "convert/Resampler.h"
#include "convert/WaveFormat.h"
#include "jobs/Job.h"
#include "platform/FileSystem.h"

namespace quillet::convert {

class WaveReader;

// What is adapted. Beyond these a header is not believed: the work and memory
// of a conversion grow with the rate and the number of channels.
inline constexpr std::uint32_t kLowestAdaptedRate = 1000;
inline constexpr std::uint32_t kHighestAdaptedRate = 384000;
inline constexpr std::uint16_t kMostAdaptedChannels = 64;

// The format in words: "stereo, 44100 Hz, 24-bit", with the coding first when
// it is not integer PCM ("IMA ADPCM, mono, 8000 Hz, 4-bit").
std::string DescribeWave(const WaveFormat& format);

// Why the samples cannot be adapted, a clause in words; nothing when they can: integer
// PCM of 8, 16, 24 or 32 bits, or 32-bit float, of 1 to kMostAdaptedChannels
// channels at kLowestAdaptedRate to kHighestAdaptedRate.
std::optional<std::string> WhyNotAdaptable(const WaveFormat& format);

// The samples of an open WAVE file read as 16-bit mono at another rate:
// channels averaged, resampled with a low-pass.
class AdaptedSamples {
public:
    // `layout` says how the file's samples are to be read (WhyNotAdaptable()
    // finds nothing wrong with it). Nothing when `cancel` is set meanwhile.
    static std::optional<AdaptedSamples> Open(WaveReader& reader, const WaveFormat& layout, std::uint32_t rate,
                                              const jobs::CancelFlag& cancel);

    // What the adapted samples take: two bytes each.
    std::uint64_t byteCount() const { return byteCount_; }

    // Fills `buffer` with the next samples, little-endian: the count of bytes,
    // fewer only at the end, 0 after it. A read error sets `error`.
    std::size_t read(std::span<std::byte> buffer, std::error_code& error);

private:
    AdaptedSamples(WaveReader& reader, const WaveFormat& layout, Resampler resampler);
    // Adapts the next block of the file; false when it failed.
    bool refill(std::error_code& error);

    WaveReader* reader_;
    WaveFormat layout_;
    Resampler resampler_;
    std::uint64_t byteCount_;
    std::vector<std::byte> block_;
    std::size_t carried_ = 0; // bytes of a frame cut by the end of a read
    std::vector<float> mono_;
    std::vector<float> resampled_;
    std::vector<std::byte> ready_;
    std::size_t readyAt_ = 0;
    bool ended_ = false;
};

// Writes the samples of the WAVE file `source` into a new 16-bit mono WAVE
// file `target` at `rate`, with the source's time of last write. Stops with
// an error when `cancel` is set.
std::error_code AdaptWave(platform::FileSystem& files, const std::string& source, const std::string& target,
                          std::uint32_t rate, const jobs::CancelFlag& cancel);

} // namespace quillet::convert
