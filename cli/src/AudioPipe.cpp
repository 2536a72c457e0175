/*
 * Finds a program that plays raw samples on the PATH, builds its command line, and feeds it 16-bit
 * samples through a write-only pipe to its standard input. The platform branch picks popen/pclose
 * or _popen/_pclose, the PATH separator and the ".exe" suffix. AudioPipe opens the pipe in its
 * constructor, and write turns each block into little-endian bytes in a reused buffer. finish
 * closes the pipe and waits for the command, and the destructor calls it. Callers go
 * FindAudioPlayer, then AudioPlayerCommand, then construct.
 */
#include "AudioPipe.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quillet::cli {
namespace {

#ifdef _WIN32
constexpr char kPathListSeparator = ';';
constexpr const char* kProgramSuffix = ".exe";

// "wb" opens the pipe in binary mode, so Windows does not turn sample bytes equal to '\n' into CR
// LF.
std::FILE* StartWithPipe(const std::string& command) { return ::_popen(command.c_str(), "wb"); }
int WaitForExit(std::FILE* pipe) { return ::_pclose(pipe); }
#else
constexpr char kPathListSeparator = ':';
constexpr const char* kProgramSuffix = "";

std::FILE* StartWithPipe(const std::string& command) { return ::popen(command.c_str(), "w"); }
int WaitForExit(std::FILE* pipe)
{
    const int status = ::pclose(pipe);
    // pclose gives a wait status. Only a normal exit yields its code; a death by signal or a
    // failed pclose becomes -1.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

bool IsProgram(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
#ifdef _WIN32
    return true;
#else
    // On POSIX a regular file counts only when this process may execute it. Windows takes any
    // regular file that has the suffix.
    return ::access(path.c_str(), X_OK) == 0;
#endif
}

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    const std::string_view folders(path);
    std::size_t at = 0;
    // Each pass takes the text up to the next separator or the end. For example, "/usr/bin:/bin"
    // gives "/usr/bin" (at 0, end 8) and then "/bin" (at 9, end 13), after which at is 14 and the
    // loop stops. Empty entries, as in "::" or a trailing ':', are skipped and are not read as the
    // current folder.
    while (at <= folders.size()) {
        const std::size_t end = std::min(folders.find(kPathListSeparator, at), folders.size());
        const std::string_view folder = folders.substr(at, end - at);
        if (!folder.empty() && IsProgram(std::filesystem::path(folder) / (program + kProgramSuffix)))
            return true;
        at = end + 1;
    }
    return false;
}

} // namespace

std::optional<std::string> FindAudioPlayer()
{
    // aplay is tried before paplay, and the first one found wins.
    for (const char* player : {"aplay", "paplay"})
        if (OnPath(player))
            return player;
    return std::nullopt;
}

std::string AudioPlayerCommand(const std::string& player, const playback::AudioFormat& format)
{
    const std::string rate = std::to_string(format.sampleRate);
    const std::string channels = std::to_string(format.channels);
    // Only "paplay" gets long options; any other name gets aplay's syntax. Both state signed
    // 16-bit little-endian samples, the order that write produces.
    if (player == "paplay")
        return "paplay --raw --format=s16le --rate=" + rate + " --channels=" + channels;
    return "aplay -q -t raw -f S16_LE -r " + rate + " -c " + channels;
}

// pipe_ is null when the command could not be started, and started() reports that.
AudioPipe::AudioPipe(const std::string& command) : pipe_(StartWithPipe(command)) {}

AudioPipe::~AudioPipe() { finish(); }

bool AudioPipe::write(std::span<const std::int16_t> samples)
{
    if (pipe_ == nullptr)
        return false;
    // bytes_ is a member so its capacity is kept between blocks rather than allocated for each
    // one.
    bytes_.resize(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The unsigned cast keeps the shifts defined for negative samples. For example, -2 becomes
        // 0xFFFE and is written as 0xFE then 0xFF, low byte first on any host.
        const auto value = static_cast<std::uint16_t>(samples[i]);
        bytes_[2 * i] = static_cast<char>(value & 0xFF);
        bytes_[2 * i + 1] = static_cast<char>(value >> 8);
    }
    return std::fwrite(bytes_.data(), 1, bytes_.size(), pipe_) == bytes_.size();
}

int AudioPipe::finish()
{
    if (pipe_ == nullptr)
        return -1;
    // exchange nulls pipe_ before waiting, so a second finish, such as the one in the destructor,
    // returns -1 instead of closing again.
    return WaitForExit(std::exchange(pipe_, nullptr));
}

} // namespace quillet::cli
