#include "WaveAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Resampler.h"
#include "convert/WaveReader.h"
#include "convert/WaveWriter.h"

namespace quillet::cli {
namespace {

constexpr std::uint16_t kFloatTag = 3;
constexpr std::uint16_t kExtensibleTag = 0xFFFE;
constexpr std::size_t kBlockFrames = 16384;

std::string CodingName(std::uint16_t tag)
{
    switch (tag) {
    case convert::kWavePcmTag:
    case kExtensibleTag:
        return {};
    case 2:
        return "Microsoft ADPCM";
    case kFloatTag:
        return "floating point";
    case 6:
        return "A-law";
    case 7:
        return "mu-law";
    case 0x11:
        return "IMA ADPCM";
    case 0x55:
        return "MP3";
    default:
        return "coding " + std::to_string(tag);
    }
}

std::string ChannelsName(std::uint16_t channels)
{
    if (channels == 1)
        return "mono";
    if (channels == 2)
        return "stereo";
    return std::to_string(channels) + " channels";
}

// One sample of `bits` bits at `p`, little-endian, as -1..1.
float SampleAt(const std::byte* p, std::uint16_t bits, bool isFloat)
{
    if (isFloat) {
        std::uint32_t raw = 0;
        for (int i = 3; i >= 0; --i)
            raw = raw << 8 | std::to_integer<std::uint32_t>(p[i]);
        float value = 0;
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }
    if (bits == 8)
        return (std::to_integer<int>(p[0]) - 128) / 128.0f;
    const int bytes = bits / 8;
    std::uint32_t raw = 0;
    for (int i = bytes - 1; i >= 0; --i)
        raw = raw << 8 | std::to_integer<std::uint32_t>(p[i]);
    raw <<= 32 - bits; // the sign to the top
    return static_cast<float>(static_cast<std::int32_t>(raw) / 2147483648.0);
}

std::int16_t ToSample16(float value)
{
    return static_cast<std::int16_t>(std::clamp(std::lround(value * 32768.0f), -32768L, 32767L));
}

} // namespace

std::string DescribeWave(const convert::WaveFormat& format)
{
    const std::string coding = CodingName(format.wFormatTag);
    return (coding.empty() ? "" : coding + ", ") + ChannelsName(format.nChannels) + ", " +
           std::to_string(format.nSamplesPerSec) + " Hz, " + std::to_string(format.wBitsPerSample) + "-bit";
}

bool CanAdapt(const convert::WaveFormat& format)
{
    const std::uint16_t bits = format.wBitsPerSample;
    const bool integer =
        (format.wFormatTag == convert::kWavePcmTag && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
        // The extensible form's sub-format is not read: 32 bits could be float.
        (format.wFormatTag == kExtensibleTag && (bits == 8 || bits == 16 || bits == 24));
    const bool isFloat = format.wFormatTag == kFloatTag && bits == 32;
    return (integer || isFloat) && format.nChannels > 0 && format.nSamplesPerSec > 0 &&
           format.nBlockAlign == format.nChannels * bits / 8;
}

std::error_code AdaptWave(platform::FileSystem& files, const std::string& source, const std::string& target,
                          std::uint32_t rate, const jobs::CancelFlag& cancel)
{
    convert::WaveReader reader(files);
    if (!reader.WaveOpen(source))
        return reader.lastError() ? reader.lastError() : std::make_error_code(std::errc::invalid_argument);
    const convert::WaveFormat format = reader.format();
    if (!CanAdapt(format))
        return std::make_error_code(std::errc::not_supported);
    const std::size_t frameBytes = format.nBlockAlign;
    const bool isFloat = format.wFormatTag == kFloatTag;
    Resampler resampler(format.nSamplesPerSec, rate);
    const std::uint64_t outputCount = resampler.outputCount(reader.dataAvailable() / frameBytes);

    convert::WaveWriter writer(files);
    writer.WaveSetFormat(static_cast<std::uint16_t>(rate));
    if (!writer.WaveCreate(target, outputCount * 2))
        return writer.lastError();
    std::vector<std::byte> block(kBlockFrames * frameBytes);
    std::vector<float> mono;
    std::vector<float> resampled;
    std::vector<std::byte> samples;
    const auto writeResampled = [&] {
        samples.resize(resampled.size() * 2);
        for (std::size_t i = 0; i < resampled.size(); ++i) {
            const auto value = static_cast<std::uint16_t>(ToSample16(resampled[i]));
            samples[2 * i] = std::byte(value & 0xFF);
            samples[2 * i + 1] = std::byte(value >> 8);
        }
        resampled.clear();
        return writer.WaveWrite(samples);
    };
    std::error_code error;
    std::size_t carried = 0; // bytes of a frame cut by the end of a read
    while (const std::size_t got = reader.readData(std::span(block).subspan(carried), error)) {
        if (cancel)
            return std::make_error_code(std::errc::operation_canceled);
        const std::size_t bytes = carried + got;
        const std::size_t frames = bytes / frameBytes;
        mono.assign(frames, 0.0f);
        for (std::size_t f = 0; f < frames; ++f) {
            const std::byte* frame = block.data() + f * frameBytes;
            float sum = 0;
            for (std::uint16_t c = 0; c < format.nChannels; ++c)
                sum += SampleAt(frame + c * (format.wBitsPerSample / 8), format.wBitsPerSample, isFloat);
            mono[f] = sum / format.nChannels;
        }
        carried = bytes - frames * frameBytes;
        std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(frames * frameBytes), carried, block.begin());
        resampler.push(mono, resampled);
        if (!writeResampled())
            return writer.lastError();
    }
    if (error)
        return error;
    resampler.finish(resampled);
    if (!writeResampled() || !writer.WaveFinish())
        return writer.lastError() ? writer.lastError() : std::make_error_code(std::errc::io_error);
    return {};
}

} // namespace quillet::cli
