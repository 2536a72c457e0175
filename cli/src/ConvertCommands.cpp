// qwf info, decode and encode.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "Commands.h"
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

// Works out the conversions: an IN OUT pair, or every operand an input whose
// target is named beside it. Questions about existing targets come here, one by one.
std::vector<ConversionPaths> PlanTasks(platform::FileSystem& files, const Invocation& invocation, Console& console,
                                       Direction direction, int& status)
{
    const auto& operands = invocation.operands();
    const std::string outputExtension = direction == Direction::ToWave ? ".WAV" : ".QWF";
    std::vector<ConversionPaths> wanted;
    if (operands.size() == 2 && jobs::ToUpper(jobs::ExtensionOf(operands[1])) == outputExtension) {
        wanted.push_back({operands[0], operands[1]});
    } else {
        for (const std::string& input : operands) {
            const std::string name = platform::SplitPath(input).name;
            const auto target = convert::TargetNameFor(name, direction);
            if (!target) {
                console.message(input + ": " + std::string(jobs::TextOf(text::kCannotConvert)));
                status = kFailed;
                continue;
            }
            wanted.push_back({input, input.substr(0, input.size() - name.size()) + *target});
        }
    }
    std::set<std::string> targets;
    std::vector<ConversionPaths> tasks;
    for (const ConversionPaths& paths : wanted) {
        if (!targets.insert(paths.target).second) {
            console.message(paths.source + ": another input converts to " + paths.target + " too");
            status = kFailed;
            continue;
        }
        std::error_code ignored;
        const auto source = std::filesystem::u8path(paths.source);
        if (std::filesystem::equivalent(source, std::filesystem::u8path(paths.target), ignored)) {
            console.message(paths.target + ": the output would replace its own input");
            status = kFailed;
            continue;
        }
        ConsolePrompt prompt(console);
        if (!convert::ConfirmReplace(files, prompt, paths.target)) {
            status = kFailed;
            continue;
        }
        tasks.push_back(paths);
    }
    return tasks;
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
    auto files = platform::MakeNativeFileSystem();
    int status = kSuccess;
    const auto tasks = PlanTasks(*files, invocation, console, Direction::ToWave, status);
    if (tasks.empty())
        return status;
    const int ran = RunTasks(*files, tasks, JobCount(invocation, tasks.size()), console, Direction::ToWave);
    return status == kSuccess ? ran : status;
}

int RunEncode(const Invocation& invocation, Console& console)
{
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

    auto files = platform::MakeNativeFileSystem();
    int status = kSuccess;
    const auto tasks = PlanTasks(*files, invocation, console, Direction::ToQwf, status);
    if (tasks.empty())
        return status;
    const int ran = RunTasks(*files, tasks, JobCount(invocation, tasks.size()), console, Direction::ToQwf, coding);
    return status == kSuccess ? ran : status;
}

} // namespace quillet::cli
