/*
 * Converts between QWF streams and 16-bit mono PCM WAVE files, and prepares the paths and the
 * overwrite question beforehand. Each conversion builds a ConversionRun that reports Start,
 * Progress and End, tells failures and, once a target has been started, discards it unless the run
 * completes. Output goes through a BlockWriter, so the target sees 64 KiB writes. QWF to WAVE
 * decodes frames from a ByteReader via FrameSource, optionally through a SampleFilter, into a
 * WaveWriter told the exact byte count up front. WAVE to QWF reads through WaveReader, resampling
 * if asked, and encodes into a StagedFile committed at the end.
 */
#include "convert/Conversion.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "BlockWriter.h"
#include "convert/ByteReader.h"
#include "LittleEndian.h"
#include "convert/WaveAdapter.h"
#include "convert/WaveReader.h"
#include "convert/WaveWriter.h"
#include "jobs/FileNames.h"
#include "jobs/Strings.h"
#include "platform/StagedFile.h"

namespace quillet::convert {
namespace {

using jobs::EndCode;
using jobs::JobProgress;
using jobs::ProgressPhase;
namespace text = jobs::text;

// The message carries the temporary path and the error's own text.
void TellDeleteFailed(jobs::Prompt& prompt, const std::string& path, const std::error_code& error)
{
    prompt.tell(text::kDeleteFailed, jobs::MessageText(text::kDeleteFailed, {path, error.message()}));
}

// A zero total gives 0 instead of dividing by zero; 250 of 1000 gives 25.
std::uint64_t PercentOf(std::uint64_t done, std::uint64_t total) { return total == 0 ? 0 : done * 100 / total; }

// One run of a conversion: reports its phases, tells failures with what
// they were about and, unless it completes, discards the target it started.
class ConversionRun {
public:
    // The context is held by reference and must outlive the run.
    explicit ConversionRun(const ConversionContext& context) : context_(context) {}
    ConversionRun(const ConversionRun&) = delete;
    ConversionRun& operator=(const ConversionRun&) = delete;

    void started() { report(ProgressPhase::Start, 0); }
    void progressed(std::uint64_t percent) { report(ProgressPhase::Progress, static_cast<std::int64_t>(percent)); }
    // Read anew on each call, so a cancel set from another thread is seen at the next check.
    bool cancelRequested() const { return context_.cancel.load(); }

    // From here on the target, written under `temporaryPath` until complete,
    // is the run's to discard if the job does not complete.
    void targetStarted(std::string temporaryPath, std::function<std::error_code()> discard)
    {
        // Kept only to name the file if discarding it fails.
        temporaryPath_ = std::move(temporaryPath);
        discard_ = std::move(discard);
    }

    // The target is discarded before the failure is told, and End is reported after both.
    EndCode fail(int stringId, const jobs::FailureDetail& detail)
    {
        discardTarget();
        // The damaged-file and own-target texts name the file; the others take no argument.
        const std::string message = jobs::MessageText(stringId, {detail.path});
        context_.prompt.tellFailure(stringId, message, jobs::Icon::None, detail);
        return end(EndCode::Failed);
    }

    EndCode cancelled()
    {
        discardTarget();
        return end(EndCode::Cancelled);
    }

    // Leaves the target in place; the discard callback is not called.
    EndCode completed() { return end(EndCode::Done); }

private:
    void report(ProgressPhase phase, std::int64_t value)
    {
        JobProgress progress;
        progress.phase = phase;
        progress.value = value;
        context_.progress.report(progress);
    }

    void discardTarget()
    {
        if (!discard_)
            return;
        // std::exchange empties discard_ before the call, so a later fail or cancel cannot discard
        // a second time.
        if (const std::error_code error = std::exchange(discard_, nullptr)())
            TellDeleteFailed(context_.prompt, temporaryPath_, error);
    }

    EndCode end(EndCode code)
    {
        // End carries the end code itself as its value.
        report(ProgressPhase::End, static_cast<std::int64_t>(code));
        return code;
    }

    const ConversionContext& context_;
    std::string temporaryPath_;
    std::function<std::error_code()> discard_;
};

// The frames of a QWF stream, read front to back. Bytes of the first 16 that
// lie past a short header already belong to the first frame.
class FrameSource {
public:
    // Keeps its own copy of the carried bytes; used_ counts how many of them frames have taken.
    FrameSource(ByteReader& reader, std::span<const std::uint8_t> carried)
        : reader_(reader), carried_(carried.begin(), carried.end())
    {}

    // True when a whole frame arrived.
    bool read(std::span<std::uint8_t> frame, std::error_code& error)
    {
        // Carried bytes come first, the file after: with 6 carried bytes and a 20-byte frame, 6
        // are copied and 14 read; later frames come wholly from the file.
        const std::size_t fromCarried = std::min(frame.size(), carried_.size() - used_);
        std::copy_n(carried_.begin() + static_cast<std::ptrdiff_t>(used_), fromCarried, frame.begin());
        used_ += fromCarried;
        const auto rest = std::as_writable_bytes(frame.subspan(fromCarried));
        // A file that ends mid-frame gives false with no error set, which the caller reports as a
        // shrunk file.
        return reader_.readFull(rest, error) == rest.size();
    }

private:
    ByteReader& reader_;
    std::vector<std::uint8_t> carried_;
    std::size_t used_ = 0;
};

} // namespace

// Matching is exact and case-sensitive; any other type, lowercase included, gets no coding.
std::optional<QwfCoding> CodingForType(std::string_view type)
{
    if (type == "LP")
        return QwfCoding{8000, 0, true};
    if (type == "SP")
        return QwfCoding{8000, 2, true};
    return std::nullopt;
}

// The extension is compared in upper case and the last three characters are replaced: "memo.qwf"
// to WAVE becomes "memo.WAV".
std::optional<std::string> TargetNameFor(const std::string& name, Direction direction)
{
    const std::string extension = jobs::ToUpper(jobs::ExtensionOf(name));
    const bool toWave = direction == Direction::ToWave;
    if (extension != (toWave ? ".QWF" : ".WAV"))
        return std::nullopt;
    return name.substr(0, name.size() - 3) + (toWave ? "WAV" : "QWF");
}

bool ConfirmReplace(platform::FileSystem& files, jobs::Prompt& prompt, const std::string& target)
{
    // No question when status gives nothing; otherwise only a Yes lets the target be replaced.
    if (!files.status(target))
        return true;
    const std::string question = jobs::MessageText(text::kOverwriteQuestion, {target});
    return prompt.ask(text::kOverwriteQuestion, question, jobs::Buttons::YesNo) == jobs::Answer::Yes;
}

// Gives nothing after telling that the name cannot be converted, or silently when the user
// declines to replace the target.
std::optional<ConversionPaths> PrepareConversion(platform::FileSystem& files, jobs::Prompt& prompt,
                                                 const std::string& folder, const std::string& name,
                                                 Direction direction)
{
    const auto targetName = TargetNameFor(name, direction);
    if (!targetName) {
        prompt.tell(text::kCannotConvert, jobs::MessageText(text::kCannotConvert));
        return std::nullopt;
    }
    ConversionPaths paths{platform::JoinPath(folder, name), platform::JoinPath(folder, *targetName)};
    if (!ConfirmReplace(files, prompt, paths.target))
        return std::nullopt;
    return paths;
}

bool IsConvertibleWave(const WaveFormat& format)
{
    const bool supportedRate = format.nSamplesPerSec == 8000 || format.nSamplesPerSec == 16000;
    // Two bytes per sample per mono channel: 8000 Hz needs 16000 bytes per second.
    return format.nChannels == 1 && supportedRate && format.nAvgBytesPerSec == format.nSamplesPerSec * 2;
}

EndCode ConvertQwfToWave(const ConversionPaths& paths, const ConversionContext& context, SampleFilter* filter)
{
    ConversionRun run(context);
    const auto source = [&paths](std::error_code error = {}) { return jobs::FailureDetail{paths.source, error}; };
    // Checked before anything is opened, so a file is never decoded onto itself.
    if (platform::IsSameFile(context.files, paths.source, paths.target))
        return run.fail(text::kOwnTarget, source());
    auto opened = context.files.openRead(paths.source);
    if (!opened)
        return run.fail(text::kFileOpenFailed, source(opened.error));
    // The size gives the frame count, and the time of last write is passed on to the target.
    const auto status = context.files.status(paths.source);
    if (!status)
        return run.fail(text::kFileOpenFailed, source(status.error));

    ByteReader reader(*opened.value);
    std::array<std::uint8_t, qwfc::kLongHeaderBytes> header{};
    std::error_code error;
    // A short file without a read error is not a QWF stream; a read error is an opening failure.
    if (reader.readFull(std::as_writable_bytes(std::span(header)), error) != header.size())
        return run.fail(error ? text::kFileOpenFailed : text::kCannotConvert, source(error));
    run.started();

    QwfHeader info{};
    // A negative result means the coder rejected the header.
    if (context.coder.openDecode(header, info) < 0)
        return run.fail(text::kCannotConvert, source());

    // The header may be longer than the bytes read so far, or shorter.
    const std::uint64_t headerLength = info.header_length;
    if (headerLength > status.value.size)
        return run.fail(text::kDamagedFile, source());
    // A trailing partial frame is left out: a 1000-byte payload with 24-byte frames gives 41
    // frames and leaves 16 bytes unread.
    const std::uint64_t payload = status.value.size - headerLength;
    const std::uint64_t frames = payload / info.frame_bytes;
    // A header shorter than the array leaves its tail to the first frame; a longer one leaves the
    // rest of the header to skip.
    const std::size_t carriedFrom = static_cast<std::size_t>(std::min<std::uint64_t>(headerLength, header.size()));
    // A skip that ends early without an error means the file became shorter than its status said.
    if (headerLength > header.size() && !reader.skip(headerLength - header.size(), error))
        return run.fail(text::kFileOpenFailed, source(error ? error : platform::FileError::Shrunk));
    FrameSource frameSource(reader, std::span(header).subspan(carriedFrom));

    WaveWriter writer(context.files);
    // Reads the writer's error when called, so it names the failure of the latest call.
    const auto target = [&paths, &writer] { return jobs::FailureDetail{paths.target, writer.lastError()}; };
    writer.WaveSetFormat(info.sample_rate);
    writer.setLastWrite(status.value.lastWrite);
    const std::uint64_t decoded = frames * info.pcm_frame;
    // The filter may change the sample count; WaveCreate gets the final count in bytes, two per
    // sample.
    const std::uint64_t written = filter ? filter->outputLength(decoded, info.pcm_frame) : decoded;
    if (!writer.WaveCreate(paths.target, written * 2)) {
        // WaveCreate fails this way when the size does not fit a RIFF file, which is a limit of
        // the format rather than of the disk.
        const bool tooLong = writer.lastError() == std::errc::file_too_large;
        return run.fail(tooLong ? text::kCannotConvert : text::kFileOpenFailed, target());
    }
    // Registered only after a successful create, because a failed WaveCreate leaves no file.
    run.targetStarted(writer.temporaryPath(), [&writer] { return writer.WaveDiscard(); });
    BlockWriter output([&writer](std::span<const std::byte> block) { return writer.WaveWrite(block); });
    std::vector<std::byte> samples;
    // Converts each sample to two little-endian bytes in a buffer reused across frames.
    const auto addSamples = [&output, &samples](std::span<const std::int16_t> pcm) {
        samples.resize(pcm.size() * 2);
        for (std::size_t i = 0; i < pcm.size(); ++i)
            Put16(&samples[i * 2], static_cast<std::uint16_t>(pcm[i]));
        return output.add(samples);
    };

    std::vector<std::uint8_t> frame(info.frame_bytes);
    std::vector<std::int16_t> pcm(info.pcm_frame);
    std::vector<std::int16_t> filtered;
    std::uint64_t done = 0;
    for (std::uint64_t n = 0; n < frames; ++n) {
        // Checked once per frame, so cancelling takes effect within one frame.
        if (run.cancelRequested())
            return run.cancelled();
        if (!frameSource.read(frame, error))
            return run.fail(text::kFileOpenFailed, source(error ? error : platform::FileError::Shrunk));
        context.coder.decode(frame.data(), pcm.data());
        // Filtered samples are gathered afresh for each frame and may differ in count from the
        // decoded ones.
        if (filter) {
            filtered.clear();
            filter->process(pcm, filtered);
        }
        if (!addSamples(filter ? filtered : pcm))
            return run.fail(text::kFileOpenFailed, target());
        done += info.frame_bytes;
        // Only partial percentages are reported; the End report follows the last frame.
        if (done < payload)
            run.progressed(PercentOf(done, payload));
    }
    if (run.cancelRequested())
        return run.cancelled();
    if (filter) {
        filtered.clear();
        // finish passes on whatever samples the filter still holds after the last frame.
        filter->finish(filtered);
        if (!addSamples(filtered))
            return run.fail(text::kFileOpenFailed, target());
    }
    // The block is flushed before WaveFinish, which fails unless exactly the announced number of
    // bytes arrived.
    if (!output.flush() || !writer.WaveFinish())
        return run.fail(text::kFileOpenFailed, target());
    return run.completed();
}

EndCode ConvertWaveToQwf(const ConversionPaths& paths, QwfCoding coding, const ConversionContext& context)
{
    ConversionRun run(context);
    const auto source = [&paths](std::error_code error = {}) { return jobs::FailureDetail{paths.source, error}; };
    if (platform::IsSameFile(context.files, paths.source, paths.target))
        return run.fail(text::kOwnTarget, source());
    WaveReader reader(context.files);
    // lastError is empty when the file's content, not its reading, was at fault.
    if (!reader.WaveOpen(paths.source))
        return run.fail(text::kWaveFormatUnsupported, source(reader.lastError()));
    // A file with no sample bytes present is refused as well.
    if (!IsConvertibleWave(reader.format()) || reader.dataAvailable() == 0)
        return run.fail(text::kWaveFormatUnsupported, source());
    const auto status = context.files.status(paths.source);
    if (!status)
        return run.fail(text::kFileOpenFailed, source(status.error));

    // A convertible file's rate is 8000 or 16000.
    const auto fileRate = static_cast<std::uint16_t>(reader.format().nSamplesPerSec);
    // A rate set by the coding wins over the file's own rate.
    const std::uint16_t rate = coding.sampleRate.value_or(fileRate);
    QwfHeader info{};
    std::array<std::uint8_t, qwfc::kLongHeaderBytes> header{};
    // The header is written into the array; the result is its length, or negative on failure.
    const int headerLength = context.coder.openEncode(rate, coding.mode, info, header);
    if (headerLength < 0)
        return run.fail(text::kCannotConvert, source());

    // Its samples are 16-bit mono, whatever else the header says.
    std::optional<AdaptedSamples> resampled;
    // Resampling happens only when asked for and the rates differ; a failed Open is treated as a
    // cancel.
    if (coding.resample && rate != fileRate) {
        resampled = AdaptedSamples::Open(reader, PcmMono16(fileRate), rate, context.cancel);
        if (!resampled)
            return run.cancelled();
    }
    const auto readSamples = [&](std::span<std::byte> buffer, std::error_code& error) {
        return resampled ? resampled->read(buffer, error) : reader.readData(buffer, error);
    };

    // The target is staged under a temporary name and replaces an existing file only on commit.
    auto created = platform::StagedFile::Create(context.files, paths.target, platform::CreateMode::Replace);
    if (!created)
        return run.fail(text::kFileOpenFailed, {paths.target, created.error});
    platform::StagedFile& target = *created.value;
    target.setLastWrite(status.value.lastWrite);
    run.targetStarted(target.temporaryPath(), [&target] { return target.discard(); });
    // Start is reported only once the target exists.
    run.started();

    std::error_code writeError;
    // The write error is kept so that the failure names it; the lambda returns true only when none
    // occurred.
    BlockWriter output([&](std::span<const std::byte> block) { return !(writeError = target.write(block)); });
    const auto headerBytes = std::span(header).first(static_cast<std::size_t>(headerLength));
    bool written = output.add(std::as_bytes(headerBytes));
    std::vector<std::byte> samples(std::size_t{info.pcm_frame} * 2);
    std::vector<std::int16_t> pcm(info.pcm_frame);
    std::vector<std::uint8_t> frame(info.frame_bytes);
    // Progress and the end of the loop are measured in source bytes consumed, from the resampler
    // or the data chunk.
    const std::uint64_t total = resampled ? resampled->byteCount() : reader.dataAvailable();
    std::uint64_t done = 0;
    while (written && done < total) {
        if (run.cancelRequested())
            return run.cancelled();
        // A short last read leaves the rest of the frame silent.
        std::fill(samples.begin(), samples.end(), std::byte{0});
        std::error_code error;
        const std::size_t got = readSamples(samples, error);
        // Zero bytes before the total is reached means the source ended early.
        if (error || got == 0)
            return run.fail(text::kFileOpenFailed, source(error ? error : platform::FileError::Shrunk));
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<std::int16_t>(Get16(&samples[i * 2]));
        context.coder.encode(pcm.data(), frame.data());
        written = output.add(std::as_bytes(std::span(frame)));
        // With a total of 1000 and 320-byte frames, the reads give 320, 320, 320 and 40 bytes; the
        // last frame is padded with silence.
        done += got;
        if (done < total)
            run.progressed(PercentOf(done, total));
    }
    // commit's error is stored in writeError so that the failure detail names it; a failed add or
    // flush has already stored its own.
    if (!written || !output.flush() || (writeError = target.commit()))
        return run.fail(text::kFileOpenFailed, {paths.target, writeError});
    return run.completed();
}

} // namespace quillet::convert
