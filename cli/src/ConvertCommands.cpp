// qwf info, decode and encode.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <thread>

#include "Commands.h"
#include "ConversionPlan.h"
#include "Messages.h"
#include "PlaybackOptions.h"
#include "StandardStreams.h"
#include "convert/Conversion.h"
#include "convert/FileTexts.h"
#include "convert/WaveAdapter.h"
#include "convert/WaveReader.h"
#include "jobs/Strings.h"
#include "playback/SpeedProcessor.h"
#include "qwfc/header.h"
#include "qwfc/modes.h"

namespace quillet::cli {
namespace {

using convert::ConversionPaths;
using convert::Direction;
namespace text = jobs::text;

// One number printed by `format`.
template <typename Number>
std::string Printed(const char* format, Number value)
{
    // The buffer is zeroed, and snprintf truncates longer text and always writes a terminator, so
    // data() is always a complete string.
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return buffer.data();
}

// For example, 3.456 gives "3.46 s".
std::string Seconds(double value) { return Printed("%.2f s", value); }

// The first bytes of a file, zero past its end; nothing when it cannot be read.
std::optional<std::array<std::uint8_t, qwfc::kLongHeaderBytes>> HeadBytes(platform::FileSystem& files,
                                                                          const std::string& path)
{
    // Reads up to kLongHeaderBytes. The loop is needed because one read may return fewer bytes
    // than were asked for.
    auto opened = files.openRead(path);
    if (!opened)
        return std::nullopt;
    std::array<std::uint8_t, qwfc::kLongHeaderBytes> head{};
    std::span<std::byte> buffer = std::as_writable_bytes(std::span(head));
    std::error_code error;
    while (!buffer.empty()) {
        const std::size_t got = opened.value->read(buffer, error);
        if (error)
            return std::nullopt;
        // At end of file the rest of head keeps the zeros it was initialised with.
        if (got == 0)
            break;
        buffer = buffer.subspan(got);
    }
    return head;
}

// What `info` tells of a file: a line for the output, or what is wrong with it.
struct FileDescription {
    std::string text;
    bool sound = true; // false: `text` tells why the file cannot be read as sound
};

std::optional<FileDescription> QwfInfo(platform::FileSystem& files, const std::string& path, std::uint64_t size)
{
    const auto head = HeadBytes(files, path);
    // A file that does not start with "QWF" gives nothing here, so RunInfo tries it as WAVE next.
    if (!head || (*head)[0] != 'Q' || (*head)[1] != 'W' || (*head)[2] != 'F')
        return std::nullopt;
    QwfHeader info{};
    // A negative result means the header was rejected; 16 is shown as the long form and any other
    // result as the short one.
    const int form = qwfc::ParseHeader(head->data(), info);
    if (form < 0)
        return std::nullopt;
    // The head was read as far as the file goes, the rest taken as zeros.
    if (size < info.header_length)
        return FileDescription{PlainText(text::kDamagedFile, {}), false};
    // Only whole frames after the header are counted. With 1000 bytes, a 16-byte header and
    // 50-byte frames, 984 / 50 gives 19 frames and 34 bytes are not counted.
    const std::uint64_t payload = size > info.header_length ? size - info.header_length : 0;
    const std::uint64_t frames = payload / info.frame_bytes;
    const std::string kind = convert::GetKindText(files, path);
    // The duration is frames times samples per frame over the rate: 100 frames of 160 samples at
    // 8000 Hz give "2.00 s". An empty kind text leaves out the parenthesis.
    return FileDescription{"QWF, " + std::string(form == 16 ? "long" : "short") + " header (version " +
                           Printed("0x%02X", unsigned{info.version}) + "), mode " + std::to_string(info.mode) +
                           (kind.empty() ? "" : " (" + kind + ")") + ", " + std::to_string(info.sample_rate) + " Hz, " +
                           std::to_string(info.pcm_frame) + " samples in " + std::to_string(info.frame_bytes) +
                           " bytes per frame, " + std::to_string(frames) + " frames, " +
                           Seconds(static_cast<double>(frames * info.pcm_frame) / info.sample_rate)};
}

std::optional<FileDescription> WaveInfo(platform::FileSystem& files, const std::string& path)
{
    convert::WaveReader reader(files);
    // A file that WaveReader cannot open as WAVE gives nothing, and RunInfo reports it as of no
    // known kind.
    if (!reader.WaveOpen(path))
        return std::nullopt;
    const convert::WaveFormat& format = reader.format();
    // The byte rate holds for every coding; rate times block size only for PCM.
    const std::uint64_t bytesPerSecond = format.nAvgBytesPerSec;
    std::string line =
        "WAVE, " + convert::DescribeWave(format) + ", " + std::to_string(reader.dataAvailable()) + " data bytes";
    // A zero byte rate would divide by zero, so the duration is then left out.
    if (bytesPerSecond != 0)
        line += ", " + Seconds(static_cast<double>(reader.dataAvailable()) / static_cast<double>(bytesPerSecond));
    // The file is still described, only flagged; info fails only on files it cannot read.
    if (!convert::IsConvertibleWave(format))
        line += " (not convertible to QWF)";
    return FileDescription{line};
}

bool JobsOptionValid(const Invocation& invocation)
{
    // Without --jobs there is nothing to check; with it, the value must parse as a number from 1
    // to 256.
    return !invocation.has("jobs") || ParseNumber(invocation.value("jobs"), 1, 256);
}

unsigned JobCount(const Invocation& invocation, std::size_t tasks)
{
    // hardware_concurrency may report 0 when it cannot tell, hence the floor of one.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto wanted = ParseNumber(invocation.value("jobs", std::to_string(cores)), 1, 256);
    // Never more threads than tasks and never fewer than one. For example, --jobs 8 with 3 tasks
    // gives 3, and no --jobs on 4 cores with 10 tasks gives 4.
    return static_cast<unsigned>(std::min<std::size_t>(wanted.value_or(cores), std::max<std::size_t>(tasks, 1)));
}

// A task made ready to run on named files: standard input copied into the
// scratch folder, standard output and adapted samples written there first.
struct ReadyTask {
    // The files actually read and written, which are scratch files in place of standard streams or
    // adapted inputs.
    convert::ConversionPaths paths;
    std::string input; // as the command line names them
    std::string output;
    std::optional<std::uint32_t> adaptTo; // the rate a WAVE input is adapted to first
};

// How a file of the command line is named in messages.
std::string Shown(const std::string& operand, std::string_view stream)
{
    return IsStandardStream(operand) ? std::string(stream) : operand;
}

// Runs the conversions on `threads` threads, each with a coder of its own;
// `coding` is for encoding, `playing` for decoding at another speed or with effects.
int RunTasks(platform::FileSystem& files, const std::vector<ReadyTask>& tasks, unsigned threads, Console& console,
             Direction direction, convert::QwfCoding coding, const std::optional<PlaybackSetting>& playing)
{
    ProgressBoard board(console, tasks.size());
    // Each next++ hands one task index to exactly one thread.
    std::atomic<std::size_t> next{0};
    // Cleared by any task that ends other than Done.
    std::atomic<bool> allDone{true};
    auto worker = [&] {
        // After Ctrl+C the running conversions stop and no new one starts.
        for (std::size_t i = next++; i < tasks.size() && !Console::cancelFlag(); i = next++) {
            const ConversionPaths& paths = tasks[i].paths;
            const std::string input = Shown(tasks[i].input, "standard input");
            const std::string output = Shown(tasks[i].output, "standard output");
            // Each conversion makes its own coder, so no coder state is shared between threads.
            auto coder = convert::MakeReentrantCoder();
            std::optional<playback::SpeedProcessor> filter;
            if (playing)
                filter.emplace(playing->speed, playing->effects);
            BoardSink sink(board, i, ProgressKind::Percent);
            // Given each real path paired with the name the user typed, since the real paths may
            // be scratch files.
            ConsolePrompt prompt(console, input, {{paths.source, input}, {paths.target, output}});
            const convert::ConversionContext context{files, *coder, sink, Console::cancelFlag(), prompt};
            const jobs::EndCode end = direction == Direction::ToWave
                                          ? convert::ConvertQwfToWave(paths, context, filter ? &*filter : nullptr)
                                          : convert::ConvertWaveToQwf(paths, coding, context);
            if (end == jobs::EndCode::Cancelled)
                prompt.tell(text::kLiteral, "cancelled", jobs::Icon::None);
            if (end == jobs::EndCode::Done)
                console.detail(input + " -> " + output);
            if (end != jobs::EndCode::Done)
                allDone = false;
        }
    };
    std::vector<std::jthread> pool;
    // The count starts at 1 because the calling thread runs the last worker itself, so threads is
    // the total count.
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    // Destroying the jthreads joins them, so every task has ended before progress is cleared and
    // allDone is read.
    pool.clear();
    console.clearProgress();
    // A Ctrl+C that arrives after the last task still counts as a failure.
    return allDone && !Console::cancelFlag() ? kSuccess : kFailed;
}

// The scratch folder, made at its first use.
class Scratch {
public:
    // Creates the folder on the first call, and later calls reuse it. If creation fails, folder_
    // stays empty, so the next call tries again.
    std::optional<std::string> path(const std::string& name, Console& console)
    {
        std::error_code error;
        if (!folder_)
            folder_ = ScratchFolder::Create(error);
        if (!folder_) {
            console.message("cannot create a temporary folder: " + error.message());
            return std::nullopt;
        }
        return folder_->path(name);
    }

private:
    std::optional<ScratchFolder> folder_;
};

std::optional<ReadyTask> MakeReady(platform::FileSystem& files, const ConversionTask& task, Scratch& scratch,
                                   std::size_t index, Console& console)
{
    // Starts with the command-line names as the real paths; the standard-stream cases below
    // replace them.
    ReadyTask ready{{task.input, task.output}, task.input, task.output, std::nullopt};
    // The task index keeps scratch names apart; task 2 uses "2.in" and "2.out".
    const std::string stem = std::to_string(index);
    if (IsStandardStream(task.input)) {
        const auto copy = scratch.path(stem + ".in", console);
        if (!copy)
            return std::nullopt;
        ready.paths.source = *copy;
        // Standard input is copied whole before any conversion, so conversions only ever read
        // named files. A Ctrl+C during the copy is told as cancelled, not as a read error.
        if (const std::error_code failed = CopyStandardInput(files, ready.paths.source)) {
            console.message(Console::cancelFlag() ? "cancelled" : "cannot read standard input: " + failed.message());
            return std::nullopt;
        }
    }
    // Output to standard output is first written to a scratch file. RunConversions copies it out
    // only after every task is Done.
    if (IsStandardStream(task.output)) {
        const auto copy = scratch.path(stem + ".out", console);
        if (!copy)
            return std::nullopt;
        ready.paths.target = *copy;
    }
    return ready;
}

// How WAVE inputs that the coder cannot take as they are may be adapted.
struct Adapting {
    // The rate given to --resample; empty when the option was not given.
    std::optional<std::uint32_t> resample;
    bool downmix = false;
};

// Checks a WAVE input before anything is written: one the coder takes, or one
// that --resample and --downmix adapt (set in `task`); false after telling
// what the file is and what to run.
bool CheckWaveInput(platform::FileSystem& files, ReadyTask& task, const Adapting& adapting,
                    const convert::QwfCoding& coding, Console& console)
{
    convert::WaveReader reader(files);
    if (!reader.WaveOpen(task.paths.source)) {
        console.message(task.input + ": not a WAVE file");
        return false;
    }
    const convert::WaveFormat& format = reader.format();
    const bool codable = convert::IsConvertibleWave(format);
    // The only rates QWF codes directly.
    const bool rateCodable = format.nSamplesPerSec == 8000 || format.nSamplesPerSec == 16000;
    const bool monoAfter = format.nChannels == 1 || adapting.downmix;
    const bool rateAfter = rateCodable || adapting.resample;
    const bool wanted = adapting.downmix || adapting.resample;
    const std::string described = task.input + ": " + convert::DescribeWave(format);
    // Adapting is needed when the coder cannot take the file as it is, or when --resample asks for
    // a rate other than the file's own. A --resample equal to the file's rate changes nothing.
    if (!codable || (adapting.resample && *adapting.resample != format.nSamplesPerSec)) {
        // A coding that cannot be adapted at all is refused with the reason WhyNotAdaptable gives.
        if (const auto why = convert::WhyNotAdaptable(format)) {
            console.message(described + "; QWF codes 16-bit mono at 8000 or 16000 Hz, and " + *why);
            return false;
        }
        // Refused when no adapting option was given, or when the given ones would still leave the
        // sound stereo or at a rate QWF cannot code. The message names the command to run.
        if (!wanted || !monoAfter || !rateAfter) {
            // The suggested rate is the file's own when QWF codes it, else 16000 for rates from
            // 16000 up and 8000 below. For example, 44100 Hz suggests 16000 and 11025 suggests
            // 8000.
            const std::uint32_t rate = rateCodable                      ? format.nSamplesPerSec
                                       : format.nSamplesPerSec >= 16000 ? 16000
                                                                        : 8000;
            // Mono with the wrong sample size needs an option all the same to be adapted.
            const bool resample = !rateCodable || format.nChannels == 1;
            console.message(described + "; QWF codes 16-bit mono at 8000 or 16000 Hz: run qwf encode --mode " +
                            std::to_string(coding.mode) + (format.nChannels > 1 ? " --downmix" : "") +
                            (resample ? " --resample " + std::to_string(adapting.resample.value_or(rate)) : "") + " " +
                            task.input + " OUT");
            return false;
        }
        // Without --resample the sound keeps its rate and is adapted only to 16-bit mono.
        task.adaptTo = adapting.resample.value_or(format.nSamplesPerSec);
    }
    // The rate the coder will see, whether adapted or not.
    const std::uint32_t rate = task.adaptTo.value_or(format.nSamplesPerSec);
    // --rate only marks the sound, so a mismatch is noted and not refused. For example, --rate
    // 16000 on 8000 Hz sound plays at 2.00 times its speed.
    if (coding.sampleRate && *coding.sampleRate != rate)
        console.note(task.input + ": --rate " + std::to_string(*coding.sampleRate) + " marks " + std::to_string(rate) +
                     " Hz sound: it will play at " + Printed("%.2f", static_cast<double>(*coding.sampleRate) / rate) +
                     " times its speed");
    return true;
}

// Adapts the WAVE inputs that need it into the scratch folder.
bool AdaptInputs(platform::FileSystem& files, std::vector<ReadyTask>& tasks, Scratch& scratch, Console& console)
{
    // The index matches the task's place, giving names like "0.wav" apart from the ".in" copies of
    // the same task.
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        ReadyTask& task = tasks[i];
        if (!task.adaptTo)
            continue;
        const auto adapted = scratch.path(std::to_string(i) + ".wav", console);
        if (!adapted)
            return false;
        if (const std::error_code error =
                convert::AdaptWave(files, task.paths.source, *adapted, *task.adaptTo, Console::cancelFlag())) {
            // After Ctrl+C the failure is not reported as an error.
            if (!Console::cancelFlag())
                console.message("cannot adapt " + task.input + ": " + error.message());
            return false;
        }
        console.detail(task.input + ": adapted to 16-bit mono at " + std::to_string(*task.adaptTo) + " Hz");
        // The conversion then reads the adapted file instead of the input.
        task.paths.source = *adapted;
    }
    return true;
}

int RunConversions(const Invocation& invocation, Console& console, Direction direction, convert::QwfCoding coding,
                   const Adapting& adapting, const std::optional<PlaybackSetting>& playing)
{
    auto files = platform::MakeNativeFileSystem();
    int status = kSuccess;
    // On refusal PlanConversions has already told why and set status to a usage or failure code.
    const auto tasks = PlanConversions(*files, invocation, direction, console, status);
    if (!tasks)
        return status;
    Scratch scratch;
    std::vector<ReadyTask> ready;
    for (std::size_t i = 0; i < tasks->size(); ++i) {
        auto task = MakeReady(*files, (*tasks)[i], scratch, i, console);
        if (!task)
            return kFailed;
        ready.push_back(std::move(*task));
    }
    if (direction == Direction::ToQwf) {
        bool accepted = true;
        // The check comes first in the &&, so every input is checked and every problem told, not
        // only the first.
        for (ReadyTask& task : ready)
            accepted = CheckWaveInput(*files, task, adapting, coding, console) && accepted;
        // Adapting starts only once every input has passed the check.
        if (!accepted || !AdaptInputs(*files, ready, scratch, console))
            return kFailed;
    }
    // Nothing reaches standard output unless every task ended Done.
    const int ran = RunTasks(*files, ready, JobCount(invocation, ready.size()), console, direction, coding, playing);
    if (ran != kSuccess)
        return ran;
    // Scratch results are copied to standard output in task order.
    for (const ReadyTask& task : ready) {
        if (!IsStandardStream(task.output))
            continue;
        if (const auto failed = CopyToStandardOutput(*files, task.paths.target)) {
            // A failed write to standard output goes to the console as its output error; a failed
            // read of the scratch file is told as a message.
            if (failed->output)
                console.setOutputError(failed->error);
            else
                console.message("cannot read " + task.paths.target + ": " + failed->error.message());
            return kFailed;
        }
    }
    return kSuccess;
}

} // namespace

int RunInfo(const Invocation& invocation, Console& console)
{
    auto files = platform::MakeNativeFileSystem();
    int status = kSuccess;
    for (const std::string& path : invocation.operands()) {
        const auto fileStatus = files->status(path);
        // Opened once first so that a file that cannot be read (a pipe, no
        // permission) is told as such, not as one of an unknown kind.
        const auto opened = files->openRead(path);
        // A missing file, a folder and an unreadable file each get their own reason.
        if (!fileStatus || fileStatus.value.isFolder || !opened) {
            const std::string why = !fileStatus                 ? fileStatus.error.message()
                                    : fileStatus.value.isFolder ? "it is a folder"
                                                                : opened.error.message();
            console.message("cannot open " + path + ": " + why);
            status = kFailed;
            continue;
        }
        // QWF is tried first by its signature; anything else is tried as WAVE.
        auto description = QwfInfo(*files, path, fileStatus.value.size);
        if (!description)
            description = WaveInfo(*files, path);
        // A description with sound false, such as a damaged QWF, also fails the command, with its
        // text as the reason.
        if (!description || !description->sound) {
            console.message(path + ": " + (description ? description->text : "not a QWF recording or WAVE file"));
            status = kFailed;
            continue;
        }
        console.output(path + ": " + description->text);
    }
    // One bad file makes the status failed, but the remaining files are still described.
    return status;
}

int RunDecode(const Invocation& invocation, Console& console)
{
    if (!JobsOptionValid(invocation))
        return UsageError(console, "decode", "--jobs takes a number from 1 to 256");
    const auto playing = ReadPlaybackSetting(invocation, console, "decode");
    if (!playing)
        return kBadUsage;
    // The playback setting is read in every case, so its options are checked. It is applied only
    // when --speed or --effect was given.
    const bool reworked = invocation.has("speed") || invocation.has("effect");
    return RunConversions(invocation, console, Direction::ToWave, {}, {}, reworked ? playing : std::nullopt);
}

int RunEncode(const Invocation& invocation, Console& console)
{
    // The mode must also be one the codec's mode table finds.
    const auto mode = ParseNumber(invocation.value("mode"), 0, 65535);
    if (!mode || !qwfc::FindMode(static_cast<unsigned>(*mode)))
        return UsageError(console, "encode", "--mode must be 0, 1, 2, 4, 5 or 6");
    // Without --rate, sampleRate stays empty.
    convert::QwfCoding coding{std::nullopt, static_cast<std::uint16_t>(*mode)};
    if (invocation.has("rate")) {
        const auto rate = ParseNumber(invocation.value("rate"), 0, 65535);
        if (!rate || !qwfc::IsSupportedRate(static_cast<unsigned>(*rate)))
            return UsageError(console, "encode", "--rate must be 8000, 12000 or 16000");
        coding.sampleRate = static_cast<std::uint16_t>(*rate);
    }
    if (!JobsOptionValid(invocation))
        return UsageError(console, "encode", "--jobs takes a number from 1 to 256");
    Adapting adapting{std::nullopt, invocation.has("downmix")};
    if (invocation.has("resample")) {
        const auto rate = ParseNumber(invocation.value("resample"), 8000, 16000);
        // An absent value, or any number other than the two rates, compares unequal and is
        // refused. For example, 12000 lies in range but is refused here.
        if (rate != 8000 && rate != 16000)
            return UsageError(console, "encode", "--resample takes 8000 or 16000");
        adapting.resample = static_cast<std::uint32_t>(*rate);
    }
    return RunConversions(invocation, console, Direction::ToQwf, coding, adapting, std::nullopt);
}

} // namespace quillet::cli
