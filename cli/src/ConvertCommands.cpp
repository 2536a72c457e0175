// qwf info, decode and encode.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "Commands.h"
#include "ConversionPlan.h"
#include "StandardStreams.h"
#include "convert/Conversion.h"
#include "convert/FileTexts.h"
#include "convert/WaveReader.h"
#include "jobs/FileNames.h"
#include "jobs/Strings.h"
#include "qwfc/header.h"
#include "qwfc/modes.h"

namespace quillet::cli {
namespace {

using convert::ConversionPaths;
using convert::Direction;
namespace text = jobs::text;

std::string Seconds(double value)
{
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.2f s", value);
    return buffer.data();
}

std::string HexByte(unsigned value)
{
    std::array<char, 8> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "0x%02X", value);
    return buffer.data();
}

// The first bytes of a file, zero past its end; nothing when it cannot be read.
std::optional<std::array<std::uint8_t, qwfc::kLongHeaderBytes>> HeadBytes(platform::FileSystem& files,
                                                                          const std::string& path)
{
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
        if (got == 0)
            break;
        buffer = buffer.subspan(got);
    }
    return head;
}

std::optional<std::string> QwfInfo(platform::FileSystem& files, const std::string& path, std::uint64_t size)
{
    const auto head = HeadBytes(files, path);
    if (!head || (*head)[0] != 'Q' || (*head)[1] != 'W' || (*head)[2] != 'F')
        return std::nullopt;
    QwfHeader info{};
    const int form = qwfc::ParseHeader(head->data(), info);
    if (form < 0)
        return std::nullopt;
    const std::uint64_t payload = size > info.header_length ? size - info.header_length : 0;
    const std::uint64_t frames = payload / info.frame_bytes;
    const std::string kind = convert::GetKindText(files, path);
    return "QWF, " + std::string(form == 16 ? "long" : "short") + " header (version " + HexByte(info.version) +
           "), mode " + std::to_string(info.mode) + (kind.empty() ? "" : " (" + kind + ")") + ", " +
           std::to_string(info.sample_rate) + " Hz, " + std::to_string(info.pcm_frame) + " samples in " +
           std::to_string(info.frame_bytes) + " bytes per frame, " + std::to_string(frames) + " frames, " +
           Seconds(static_cast<double>(frames * info.pcm_frame) / info.sample_rate);
}

std::optional<std::string> WaveInfo(platform::FileSystem& files, const std::string& path)
{
    convert::WaveReader reader(files);
    if (!reader.WaveOpen(path))
        return std::nullopt;
    const convert::WaveFormat& format = reader.format();
    const std::uint64_t bytesPerSecond =
        std::uint64_t{format.nSamplesPerSec} * std::max<std::uint16_t>(format.nBlockAlign, 1);
    std::string line = "WAVE, format " + std::to_string(format.wFormatTag) + ", " + std::to_string(format.nChannels) +
                       " channel(s), " + std::to_string(format.wBitsPerSample) + " bits, " +
                       std::to_string(format.nSamplesPerSec) + " Hz, " + std::to_string(reader.dataAvailable()) +
                       " data bytes";
    if (bytesPerSecond != 0)
        line += ", " + Seconds(static_cast<double>(reader.dataAvailable()) / static_cast<double>(bytesPerSecond));
    if (!convert::IsConvertibleWave(format))
        line += " (not convertible to QWF)";
    return line;
}

bool JobsOptionValid(const Invocation& invocation)
{
    return !invocation.has("jobs") || ParseNumber(invocation.value("jobs"), 1, 256);
}

unsigned JobCount(const Invocation& invocation, std::size_t tasks)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto wanted = ParseNumber(invocation.value("jobs", std::to_string(cores)), 1, 256);
    return static_cast<unsigned>(std::min<std::size_t>(wanted.value_or(cores), std::max<std::size_t>(tasks, 1)));
}

// Runs the conversions on `threads` threads, each with a coder of its own;
// `coding` is for encoding.
int RunTasks(platform::FileSystem& files, const std::vector<ConversionPaths>& tasks, unsigned threads, Console& console,
             Direction direction, convert::QwfCoding coding = {})
{
    ProgressBoard board(console, tasks.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> allDone{true};
    auto worker = [&] {
        // After Ctrl+C the running conversions stop and no new one starts.
        for (std::size_t i = next++; i < tasks.size() && !Console::cancelFlag(); i = next++) {
            const ConversionPaths& paths = tasks[i];
            auto coder = convert::MakeReentrantCoder();
            BoardSink sink(board, i, ProgressKind::Percent);
            ConsolePrompt prompt(console, paths.source);
            const convert::ConversionContext context{files, *coder, sink, Console::cancelFlag(), prompt};
            const jobs::EndCode end = direction == Direction::ToWave
                                          ? convert::ConvertQwfToWave(paths, context)
                                          : convert::ConvertWaveToQwf(paths, coding, context);
            if (end == jobs::EndCode::Cancelled)
                prompt.tell(text::kLiteral, "cancelled", jobs::Icon::None);
            if (end == jobs::EndCode::Done)
                console.detail(paths.source + " -> " + paths.target);
            if (end != jobs::EndCode::Done)
                allDone = false;
        }
    };
    std::vector<std::jthread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    pool.clear();
    console.clearProgress();
    return allDone && !Console::cancelFlag() ? kSuccess : kFailed;
}

// A task made ready to run on named files: standard input copied into the
// scratch folder, standard output written there first.
struct ReadyTask {
    convert::ConversionPaths paths;
    std::string output; // as the command line names it
};

std::optional<ReadyTask> MakeReady(platform::FileSystem& files, const ConversionTask& task,
                                   std::optional<ScratchFolder>& scratch, std::size_t index, Console& console)
{
    ReadyTask ready{{task.input, task.output}, task.output};
    if (!IsStandardStream(task.input) && !IsStandardStream(task.output))
        return ready;
    std::error_code error;
    if (!scratch)
        scratch = ScratchFolder::Create(error);
    if (!scratch) {
        console.message("cannot create a temporary folder: " + error.message());
        return std::nullopt;
    }
    const std::string stem = std::to_string(index);
    if (IsStandardStream(task.input)) {
        ready.paths.source = scratch->path(stem + ".in");
        if (const std::error_code failed = CopyStandardInput(files, ready.paths.source)) {
            console.message("cannot read standard input: " + failed.message());
            return std::nullopt;
        }
    }
    if (IsStandardStream(task.output))
        ready.paths.target = scratch->path(stem + ".out");
    return ready;
}

int RunConversions(const Invocation& invocation, Console& console, Direction direction, convert::QwfCoding coding)
{
    auto files = platform::MakeNativeFileSystem();
    int status = kSuccess;
    const auto tasks = PlanConversions(*files, invocation, direction, console, status);
    if (!tasks)
        return status;
    std::optional<ScratchFolder> scratch;
    std::vector<ReadyTask> ready;
    for (std::size_t i = 0; i < tasks->size(); ++i) {
        auto task = MakeReady(*files, (*tasks)[i], scratch, i, console);
        if (!task)
            return kFailed;
        ready.push_back(std::move(*task));
    }
    std::vector<convert::ConversionPaths> paths;
    for (const ReadyTask& task : ready)
        paths.push_back(task.paths);
    const int ran = RunTasks(*files, paths, JobCount(invocation, paths.size()), console, direction, coding);
    if (ran != kSuccess)
        return ran;
    for (const ReadyTask& task : ready) {
        if (!IsStandardStream(task.output))
            continue;
        if (const auto failed = CopyToStandardOutput(*files, task.paths.target)) {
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
        if (!fileStatus || fileStatus.value.isFolder) {
            const int why = fileStatus ? text::kNotAFile : text::kFileOpenFailed;
            console.message(path + ": " + std::string(jobs::TextOf(why)));
            status = kFailed;
            continue;
        }
        auto line = QwfInfo(*files, path, fileStatus.value.size);
        if (!line)
            line = WaveInfo(*files, path);
        if (!line) {
            console.message(path + ": " + std::string(jobs::TextOf(text::kCannotConvert)));
            status = kFailed;
            continue;
        }
        console.output(path + ": " + *line);
    }
    return status;
}

int RunDecode(const Invocation& invocation, Console& console)
{
    if (!JobsOptionValid(invocation))
        return UsageError(console, "decode", "--jobs takes a number from 1 to 256");
    return RunConversions(invocation, console, Direction::ToWave, {});
}

int RunEncode(const Invocation& invocation, Console& console)
{
    if (!invocation.has("mode"))
        return UsageError(console, "encode", "--mode is required");
    const auto mode = ParseNumber(invocation.value("mode"), 0, 65535);
    if (!mode || !qwfc::FindMode(static_cast<unsigned>(*mode)))
        return UsageError(console, "encode", "--mode must be 0, 1, 2, 4, 5 or 6");
    convert::QwfCoding coding{std::nullopt, static_cast<std::uint16_t>(*mode)};
    if (invocation.has("rate")) {
        const auto rate = ParseNumber(invocation.value("rate"), 0, 65535);
        if (!rate || !qwfc::IsSupportedRate(static_cast<unsigned>(*rate)))
            return UsageError(console, "encode", "--rate must be 8000, 12000 or 16000");
        coding.sampleRate = static_cast<std::uint16_t>(*rate);
    }
    if (!JobsOptionValid(invocation))
        return UsageError(console, "encode", "--jobs takes a number from 1 to 256");
    return RunConversions(invocation, console, Direction::ToQwf, coding);
}

} // namespace quillet::cli
