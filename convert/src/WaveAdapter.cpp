/*
 * Turns WAVE data of integer PCM or 32-bit float samples, of any supported channel count and rate,
 * into little-endian 16-bit mono samples at a chosen rate. WhyNotAdaptable decides what can be
 * taken. AdaptedSamples pulls whole-frame blocks from a WaveReader, averages the channels of each
 * frame, resamples them and hands out bytes through read. AdaptWave joins a reader, the adapted
 * samples and a WaveWriter, and announces the exact byte count before any sample is written.
 */
#include "convert/WaveAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "convert/WaveReader.h"
#include "convert/WaveWriter.h"

namespace quillet::convert {
namespace {

constexpr std::uint16_t kFloatTag = 3;
constexpr std::uint16_t kExtensibleTag = 0xFFFE;
// The file is read in blocks of about this size, whatever its frames hold.
constexpr std::size_t kBlockBytes = 64 * 1024;

// An empty name marks the plain PCM forms, which DescribeWave then leaves out, so 44100 Hz stereo
// 16-bit PCM reads "stereo, 44100 Hz, 16-bit".
std::string CodingName(std::uint16_t tag)
{
    switch (tag) {
    case kWavePcmTag:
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
    // The float's bytes are gathered lowest first into an integer and then copied bit for bit, so
    // the host's byte order plays no part.
    if (isFloat) {
        std::uint32_t raw = 0;
        for (int i = 3; i >= 0; --i)
            raw = raw << 8 | std::to_integer<std::uint32_t>(p[i]);
        float value = 0;
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }
    // 8-bit samples are unsigned around 128: byte 0 gives -1 and byte 255 gives 127/128.
    if (bits == 8)
        return (std::to_integer<int>(p[0]) - 128) / 128.0f;
    // For 24 bits, 0x800000 becomes 0x80000000 and reads as -1.0; dividing by 2^31 puts every
    // width on the same scale.
    const int bytes = bits / 8;
    std::uint32_t raw = 0;
    for (int i = bytes - 1; i >= 0; --i)
        raw = raw << 8 | std::to_integer<std::uint32_t>(p[i]);
    raw <<= 32 - bits; // the sign to the top
    return static_cast<float>(static_cast<std::int32_t>(raw) / 2147483648.0);
}

std::int16_t ToSample16(float value)
{
    // Full scale 1.0 becomes 32768, one past the largest sample, and is clamped to 32767; values
    // beyond ±1 are clamped the same way.
    return static_cast<std::int16_t>(std::clamp(std::lround(value * 32768.0f), -32768L, 32767L));
}

} // namespace

std::string DescribeWave(const WaveFormat& format)
{
    const std::string coding = CodingName(format.wFormatTag);
    return (coding.empty() ? "" : coding + ", ") + ChannelsName(format.nChannels) + ", " +
           std::to_string(format.nSamplesPerSec) + " Hz, " + std::to_string(format.wBitsPerSample) + "-bit";
}

std::optional<std::string> WhyNotAdaptable(const WaveFormat& format)
{
    const std::uint16_t bits = format.wBitsPerSample;
    const bool integer = (format.wFormatTag == kWavePcmTag && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                         // The extensible form's sub-format is not read: 32 bits could be float.
                         (format.wFormatTag == kExtensibleTag && (bits == 8 || bits == 16 || bits == 24));
    const bool isFloat = format.wFormatTag == kFloatTag && bits == 32;
    if (!integer && !isFloat)
        return "only integer PCM and 32-bit floating point samples can be adapted";
    if (format.nChannels == 0 || format.nChannels > kMostAdaptedChannels)
        return "only 1 to " + std::to_string(kMostAdaptedChannels) + " channels can be mixed";
    if (format.nSamplesPerSec < kLowestAdaptedRate || format.nSamplesPerSec > kHighestAdaptedRate)
        return "only rates from " + std::to_string(kLowestAdaptedRate) + " to " + std::to_string(kHighestAdaptedRate) +
               " Hz can be resampled";
    // The frame size must match exactly, for example 4 bytes for 16-bit stereo. Once this check
    // passes, nBlockAlign is at least 1, and AdaptedSamples divides by it.
    if (format.nBlockAlign != format.nChannels * bits / 8)
        return "its block size does not fit its channels and sample size";
    return std::nullopt;
}

std::optional<AdaptedSamples> AdaptedSamples::Open(WaveReader& reader, const WaveFormat& layout, std::uint32_t rate,
                                                   const jobs::CancelFlag& cancel)
{
    auto resampler = Resampler::Create(layout.nSamplesPerSec, rate, cancel);
    if (!resampler)
        return std::nullopt;
    return AdaptedSamples(reader, layout, std::move(*resampler));
}

// byteCount_ allows two bytes per output sample: 4800 frames taken from 16000 to 8000 Hz give 2400
// samples, or 4800 bytes. The block holds whole frames only; with 6-byte frames that is 10922
// frames, or 65532 bytes.
AdaptedSamples::AdaptedSamples(WaveReader& reader, const WaveFormat& layout, Resampler resampler)
    : reader_(&reader),
      layout_(layout),
      resampler_(std::move(resampler)),
      byteCount_(resampler_.outputCount(reader.dataAvailable() / layout.nBlockAlign) * 2),
      block_(std::max<std::size_t>(kBlockBytes / layout.nBlockAlign, 1) * layout.nBlockAlign)
{}

// A refill can yield no bytes while the resampler waits for more input; the loop then simply
// refills again. The call returns fewer bytes than asked, or 0, only at the end or on a read
// error, and callers tell the two apart by error.
std::size_t AdaptedSamples::read(std::span<std::byte> buffer, std::error_code& error)
{
    std::size_t done = 0;
    while (done < buffer.size()) {
        if (readyAt_ == ready_.size() && (ended_ || !refill(error)))
            break;
        const std::size_t count = std::min(buffer.size() - done, ready_.size() - readyAt_);
        std::copy_n(ready_.begin() + static_cast<std::ptrdiff_t>(readyAt_), count, buffer.begin() + done);
        readyAt_ += count;
        done += count;
    }
    return done;
}

bool AdaptedSamples::refill(std::error_code& error)
{
    // New bytes go after the carried_ bytes of a frame that the previous read cut short, so every
    // frame starts at a multiple of nBlockAlign in block_.
    const std::size_t got = reader_->readData(std::span(block_).subspan(carried_), error);
    if (error)
        return false;
    // With no more data, finish supplies the outputs that were waiting on input past the end, and
    // ended_ stops any further refill.
    if (got == 0) {
        ended_ = true;
        resampler_.finish(resampled_);
    } else {
        const std::size_t frameBytes = layout_.nBlockAlign;
        const std::size_t bytes = carried_ + got;
        const std::size_t frames = bytes / frameBytes;
        const std::uint16_t bits = layout_.wBitsPerSample;
        const bool isFloat = layout_.wFormatTag == kFloatTag;
        mono_.assign(frames, 0.0f);
        for (std::size_t f = 0; f < frames; ++f) {
            const std::byte* frame = block_.data() + f * frameBytes;
            float sum = 0;
            for (std::uint16_t c = 0; c < layout_.nChannels; ++c)
                sum += SampleAt(frame + c * (bits / 8), bits, isFloat);
            mono_[f] = sum / layout_.nChannels;
        }
        // The bytes of an incomplete last frame move to the front for the next read; if the data
        // ends mid-frame, those bytes are never mixed.
        carried_ = bytes - frames * frameBytes;
        std::copy_n(block_.begin() + static_cast<std::ptrdiff_t>(frames * frameBytes), carried_, block_.begin());
        resampler_.push(mono_, resampled_);
    }
    ready_.resize(resampled_.size() * 2);
    for (std::size_t i = 0; i < resampled_.size(); ++i) {
        const auto value = static_cast<std::uint16_t>(ToSample16(resampled_[i]));
        ready_[2 * i] = std::byte(value & 0xFF);
        ready_[2 * i + 1] = std::byte(value >> 8);
    }
    resampled_.clear();
    readyAt_ = 0;
    return true;
}

std::error_code AdaptWave(platform::FileSystem& files, const std::string& source, const std::string& target,
                          std::uint32_t rate, const jobs::CancelFlag& cancel)
{
    WaveReader reader(files);
    if (!reader.WaveOpen(source))
        return reader.lastError() ? reader.lastError() : std::make_error_code(std::errc::invalid_argument);
    if (WhyNotAdaptable(reader.format()))
        return std::make_error_code(std::errc::not_supported);
    const auto status = files.status(source);
    if (!status)
        return status.error;
    // Building the taps is where a cancel before any writing is noticed.
    auto samples = AdaptedSamples::Open(reader, reader.format(), rate, cancel);
    if (!samples)
        return std::make_error_code(std::errc::operation_canceled);

    WaveWriter writer(files);
    writer.WaveSetFormat(static_cast<std::uint16_t>(rate));
    // The time is set before WaveCreate, which applies it to the staged file as soon as that file
    // exists, so the target shows the source's write time.
    writer.setLastWrite(status.value.lastWrite);
    if (!writer.WaveCreate(target, samples->byteCount()))
        return writer.lastError();
    std::vector<std::byte> block(kBlockBytes);
    std::error_code error;
    // A zero count ends the loop both at the end and on an error, which is checked after the loop.
    while (const std::size_t got = samples->read(block, error)) {
        if (cancel)
            return std::make_error_code(std::errc::operation_canceled);
        if (!writer.WaveWrite(std::span(block).first(got)))
            return writer.lastError();
    }
    if (error)
        return error;
    if (!writer.WaveFinish())
        return writer.lastError() ? writer.lastError() : std::make_error_code(std::errc::io_error);
    return {};
}

} // namespace quillet::convert
