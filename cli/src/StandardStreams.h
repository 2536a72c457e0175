#pragma once
// Standard input and output as the files a conversion reads and writes: the
// conversions work on named files, so a stream goes through a scratch folder
// of the tool's own that is removed, whatever happens, when the run ends.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/FileSystem.h"

namespace quillet::cli {

// The operand that names standard input or output.
inline constexpr std::string_view kStandardStream = "-";

inline bool IsStandardStream(std::string_view operand) { return operand == kStandardStream; }

// A folder of its own under the system's temporary folder; removed with
// everything in it when destroyed.
class ScratchFolder {
public:
    // Nothing when no folder could be made (`error` says why).
    static std::optional<ScratchFolder> Create(std::error_code& error);
    ScratchFolder(ScratchFolder&& other) noexcept;
    // Takes the other's folder; the other removes this one's.
    ScratchFolder& operator=(ScratchFolder&& other) noexcept;
    ~ScratchFolder();

    // A path inside the folder.
    std::string path(std::string_view name) const { return platform::JoinPath(root_, std::string(name)); }

private:
    explicit ScratchFolder(std::string root) : root_(std::move(root)) {}

    std::string root_; // empty once moved from
};

// Copies all of standard input into a new file `path`.
std::error_code CopyStandardInput(platform::FileSystem& files, const std::string& path);

// Why a copy to standard output failed.
struct CopyFailure {
    bool output = false; // standard output failed, not the file
    std::error_code error;
};

// Copies the file `path` to standard output; nothing when all of it arrived.
std::optional<CopyFailure> CopyToStandardOutput(platform::FileSystem& files, const std::string& path);

} // namespace quillet::cli
