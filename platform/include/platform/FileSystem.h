#pragma once
// The file services the portable core needs, one interface with a POSIX and a
// Win32 implementation. Paths are UTF-8 strings of any length; the Win32 side
// widens them and adds the long-path prefix itself, so callers never do.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace quillet::platform {

// The separator the native file system prefers; the core joins paths with it.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Failures of our own that the system has no code for.
enum class FileError {
    NotRegularFile = 1, // a pipe, socket or device where a file was expected
    Shrunk,             // a file ended before the size it had when it was opened
    NotPlainName,       // a name given for a folder's file holds a path
};
const std::error_category& FileErrorCategory();
std::error_code make_error_code(FileError error);

using FileTime = std::chrono::system_clock::time_point;

struct FileStatus {
    bool isFolder = false;
    std::uint64_t size = 0;
    FileTime lastWrite{};
};

struct FolderEntry {
    std::string name; // name only, no folder part
    FileStatus status;
};

// Which file a path names: two paths of one file (links, other spellings of
// the same folder) have equal identities.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct VolumeSpace {
    std::uint64_t freeBytes = 0; // available to the calling user
    std::uint64_t totalBytes = 0;
};

// A file opened for reading; closed when destroyed.
class InputFile {
public:
    virtual ~InputFile() = default;
    // Reads up to buffer.size() bytes: the count read, 0 at the end of the
    // file, or an error.
    virtual std::size_t read(std::span<std::byte> buffer, std::error_code& error) = 0;
    // Moves to `offset` bytes from the start, where the next read begins; reads
    // from beyond the end of the file find its end.
    virtual std::error_code seek(std::uint64_t offset) = 0;
};

// A file opened for writing; closed when destroyed. A write error is sticky:
// close() reports it too, so a caller may check only once at the end.
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual std::error_code write(std::span<const std::byte> data) = 0;
    // Makes what was written reach the disk itself, so a file reported
    // complete survives the recorder being pulled out right after.
    virtual std::error_code flush() = 0;
    // Closes; further writes fail.
    virtual std::error_code close() = 0;
};

enum class CreateMode {
    Exclusive, // fails when the file exists
    Replace,   // creates or truncates
};

template <typename T>
struct Result {
    T value{};
    std::error_code error;
    explicit operator bool() const { return !error; }
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The entries of a folder (files and sub-folders, without "." and ".."),
    // in the order the file system gives them.
    virtual Result<std::vector<FolderEntry>> listFolder(const std::string& folder) = 0;
    virtual Result<FileStatus> status(const std::string& path) = 0;
    // Regular files only: a folder fails with errc::is_a_directory, a pipe or
    // device with FileError::NotRegularFile, without waiting on either.
    virtual Result<std::unique_ptr<InputFile>> openRead(const std::string& path) = 0;
    virtual Result<std::unique_ptr<OutputFile>> create(const std::string& path, CreateMode mode) = 0;
    // Never replaces: fails when `to` exists.
    virtual std::error_code rename(const std::string& from, const std::string& to) = 0;
    // Replaces `to` when it exists, in one step: whoever looks finds the old
    // file or the new one, never neither.
    virtual std::error_code renameReplacing(const std::string& from, const std::string& to) = 0;
    virtual Result<FileIdentity> identity(const std::string& path) = 0;
    // Removes a file (not a folder).
    virtual std::error_code remove(const std::string& path) = 0;
    // Creates one folder; its parent must exist.
    virtual std::error_code makeFolder(const std::string& path) = 0;
    // Space of the volume that holds `path`.
    virtual Result<VolumeSpace> space(const std::string& path) = 0;
    // Sets when a file was last written, leaving its other times; the file
    // system keeps it as precisely as it can (FAT to 2 seconds).
    virtual std::error_code setLastWrite(const std::string& path, FileTime time) = 0;
};

// True when both paths exist and name one file.
bool IsSameFile(FileSystem& fs, const std::string& first, const std::string& second);

// The implementation for the system the program was built for. It keeps no
// state of its own, so threads may share one.
std::unique_ptr<FileSystem> MakeNativeFileSystem();

// `folder` joined with `name` by one separator.
std::string JoinPath(const std::string& folder, const std::string& name);

// A path cut after its last separator (either slash): the folder keeps its
// separator, and is empty for a bare name.
struct PathParts {
    std::string folder;
    std::string name;
};
PathParts SplitPath(const std::string& path);

} // namespace quillet::platform

template <>
struct std::is_error_code_enum<quillet::platform::FileError> : std::true_type {};
