/*
 * Plays a PCM WAVE file as 16-bit samples through convert::WaveReader. Open checks the format,
 * sets the length from the data present, and notes when the data chunk claims more than the file
 * holds. read converts up to kFrameLength sample frames per call. seek moves the reader to the
 * start of a sample frame.
 */
#include "WaveRecording.h"

#include "convert/WaveAdapter.h"

namespace quillet::playback {
namespace {

bool IsPlayable(const convert::WaveFormat& format)
{
    const std::uint16_t bits = format.wBitsPerSample;
    // nBlockAlign must equal channels times bytes per sample, so sample i sits at byte i *
    // bytesPerSample in read().
    return format.wFormatTag == convert::kWavePcmTag && (bits == 8 || bits == 16) &&
           (format.nChannels == 1 || format.nChannels == 2) && format.nSamplesPerSec > 0 &&
           format.nBlockAlign == format.nChannels * bits / 8;
}

std::int16_t SampleAt(const std::byte* p, std::uint16_t bits)
{
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512. 16-bit samples are read low byte first.
    if (bits == 8)
        return static_cast<std::int16_t>((std::to_integer<int>(p[0]) - 128) * 256);
    return static_cast<std::int16_t>(std::to_integer<int>(p[0]) | std::to_integer<int>(p[1]) << 8);
}

} // namespace

OpenedRecording WaveRecording::Open(platform::FileSystem& files, const std::string& path)
{
    auto recording = std::make_unique<WaveRecording>(files);
    convert::WaveReader& reader = recording->reader_;
    if (!reader.WaveOpen(path)) {
        // A failure with an error code means the file could not be opened; without one, its
        // structure is damaged.
        if (reader.lastError())
            return Unplayable(ProblemKind::CannotOpen, reader.lastError());
        return Unplayable(ProblemKind::Damaged);
    }
    const convert::WaveFormat& format = reader.format();
    if (!IsPlayable(format))
        return Unplayable(ProblemKind::UnsupportedWave, {}, convert::DescribeWave(format));
    RecordingInfo& info = recording->info_;
    info.kind = RecordingKind::Wave;
    info.sampleRate = format.nSamplesPerSec;
    info.channels = format.nChannels;
    info.frameLength = kFrameLength;
    // Only whole sample frames of the data present count.
    info.length = reader.dataAvailable() / format.nBlockAlign;
    recording->cutShort_ = reader.dataAvailable() < reader.dataSize();
    recording->bytes_.resize(kFrameLength * format.nBlockAlign);
    return {std::move(recording), {}};
}

void WaveRecording::stop(ProblemKind kind, std::error_code error)
{
    problem_ = PlaybackProblem{kind, error, {}, info_.time(next_)};
}

std::size_t WaveRecording::read(std::span<std::int16_t> frame)
{
    if (problem_)
        return 0;
    if (next_ == info_.length) {
        if (cutShort_)
            stop(ProblemKind::Truncated, {});
        return 0;
    }
    const convert::WaveFormat& format = reader_.format();
    // The last read of the file asks only for the sample frames left.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kFrameLength, info_.length - next_));
    std::error_code error;
    const std::size_t got = reader_.readData(std::span(bytes_).first(wanted * format.nBlockAlign), error);
    // A partial sample frame at the end of what was read is dropped.
    const std::size_t frames = got / format.nBlockAlign;
    const std::size_t bytesPerSample = format.wBitsPerSample / 8;
    // Samples stay interleaved as in the file, frames * channels of them.
    for (std::size_t i = 0; i < frames * format.nChannels; ++i)
        frame[i] = SampleAt(&bytes_[i * bytesPerSample], format.wBitsPerSample);
    next_ += frames;
    // Fewer frames than asked, within data counted as present, is ReadFailed with an error code
    // and Truncated without one.
    if (frames < wanted)
        stop(error ? ProblemKind::ReadFailed : ProblemKind::Truncated, error);
    return frames;
}

std::uint64_t WaveRecording::seek(std::uint64_t position)
{
    next_ = std::min(position, info_.length);
    // A seek clears any earlier problem, so reading can go on from the new place.
    problem_.reset();
    std::error_code error;
    if (!reader_.seekData(next_ * reader_.format().nBlockAlign, error))
        stop(ProblemKind::ReadFailed, error);
    return next_;
}

} // namespace quillet::playback
