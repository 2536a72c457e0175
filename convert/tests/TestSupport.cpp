/*
 * Implements the test helpers: whole-file reading and writing through platform::FileSystem,
 * little-endian field encoders, byte concatenation, and a RIFF builder. RiffBuilder adds each
 * chunk as tag, size and body, with a pad byte after odd bodies. build() then puts the outer tag,
 * total size and form tag in front. PcmFormat, TestSamples and MonoWave build on these to produce
 * sample data and complete WAVE files.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace quillet::convert::testing {

std::optional<Bytes> ReadAll(platform::FileSystem& files, const std::string& path)
{
    auto opened = files.openRead(path);
    if (!opened)
        return std::nullopt;
    Bytes content;
    std::byte buffer[4096];
    std::error_code error;
    // read() returns 0 both at end of file and on failure, so `error` is checked after the loop to
    // tell the two apart.
    while (const std::size_t got = opened.value->read(buffer, error))
        content.insert(content.end(), buffer, buffer + got);
    if (error)
        return std::nullopt;
    return content;
}

void WriteAll(platform::FileSystem& files, const std::string& path, const Bytes& content)
{
    auto created = files.create(path, platform::CreateMode::Replace);
    // An assertion that fails here returns only from WriteAll, not from the calling test, but the
    // failure is still recorded.
    ASSERT_TRUE(created) << path << ": " << created.error.message();
    // write() and close() return an error code that is false on success.
    ASSERT_FALSE(created.value->write(content));
    ASSERT_FALSE(created.value->close());
}

bool Exists(platform::FileSystem& files, const std::string& path) { return static_cast<bool>(files.status(path)); }

// Only the low 16 bits are kept, low byte first: 0x12345 gives 45 23.
Bytes Le16(std::uint32_t value) { return {std::byte(value & 0xFF), std::byte(value >> 8 & 0xFF)}; }

// For example, 0x11223344 gives 44 33 22 11.
Bytes Le32(std::uint32_t value) { return Le16(value & 0xFFFF) + Le16(value >> 16); }

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Copies the four characters and drops the terminating null.
Bytes Tag(const char (&fourCC)[5])
{
    Bytes out(4);
    std::memcpy(out.data(), fourCC, 4);
    return out;
}

RiffBuilder& RiffBuilder::chunk(const char (&id)[5], const Bytes& body)
{
    return chunkClaiming(id, static_cast<std::uint32_t>(body.size()), body);
}

// The size field holds `claimed` even when the body is a different length. Padding follows the
// real body length, and the pad byte is never counted in the size field.
RiffBuilder& RiffBuilder::chunkClaiming(const char (&id)[5], std::uint32_t claimed, const Bytes& body)
{
    chunks_ = chunks_ + Tag(id) + Le32(claimed) + body;
    if (body.size() % 2 != 0)
        chunks_.push_back(std::byte{0});
    return *this;
}

Bytes RiffBuilder::build(const char (&riff)[5], const char (&form)[5]) const
{
    // The size field counts the form tag plus every chunk, pads included. MonoWave with 100 sample
    // bytes gives 4 + 24 + 108 = 136, for a 144-byte file.
    return Tag(riff) + Le32(static_cast<std::uint32_t>(4 + chunks_.size())) + Tag(form) + chunks_;
}

Bytes PcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    // Bytes per frame: 2 for mono 16-bit. The byte rate is rate times that, so 8000 Hz gives
    // 16000.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    // Format tag 1 is PCM.
    return Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}

Bytes TestSamples(std::size_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-3000, 3000);
    Bytes out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // A slow sweep with some noise: something a voice coder has to work on.
        const int value = static_cast<int>(8000.0 * ((i / 40) % 2 ? 1 : -1) * ((i % 40) / 40.0)) + noise(random);
        // Going through int16 to uint16 keeps the two's-complement bits; the low byte is stored
        // first.
        const auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
        out.push_back(std::byte(sample & 0xFF));
        out.push_back(std::byte(sample >> 8));
    }
    return out;
}

Bytes MonoWave(std::uint32_t rate, const Bytes& samples)
{
    return RiffBuilder().chunk("fmt ", PcmFormat(1, rate, 16)).chunk("data", samples).build();
}

} // namespace quillet::convert::testing
