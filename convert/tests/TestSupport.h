#pragma once
// Helpers of the conversion tests: whole-file reads and writes through the
// file services, and WAVE files built chunk by chunk.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/testing/TempFolder.h"

namespace quillet::convert::testing {

using Bytes = std::vector<std::byte>;

using platform::testing::TempFolder;

// The whole file, or nothing when it cannot be read.
std::optional<Bytes> ReadAll(platform::FileSystem& files, const std::string& path);
void WriteAll(platform::FileSystem& files, const std::string& path, const Bytes& content);
bool Exists(platform::FileSystem& files, const std::string& path);

Bytes Le16(std::uint32_t value);
Bytes Le32(std::uint32_t value);
Bytes operator+(Bytes a, const Bytes& b);
Bytes Tag(const char (&fourCC)[5]);

// A RIFF file laid out chunk by chunk; sizes are worked out unless overridden.
class RiffBuilder {
public:
    RiffBuilder& chunk(const char (&id)[5], const Bytes& body);
    // A chunk whose size field says `claimed` whatever its body holds.
    RiffBuilder& chunkClaiming(const char (&id)[5], std::uint32_t claimed, const Bytes& body);
    Bytes build(const char (&riff)[5] = "RIFF", const char (&form)[5] = "WAVE") const;

private:
    Bytes chunks_;
};

// The 16-byte "fmt " body of PCM with the given fields (no cbSize).
Bytes PcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
// `count` 16-bit samples of a repeatable pseudo-random sound, little-endian.
Bytes TestSamples(std::size_t count, std::uint32_t seed = 1);
// A complete 16-bit mono WAVE file (16-byte "fmt " chunk, 44-byte header).
Bytes MonoWave(std::uint32_t rate, const Bytes& samples);

} // namespace quillet::convert::testing
