// Win32 implementation of the file services over the wide-character API.
// Paths arrive as UTF-8; long ones get the "\\?\" prefix so no length limit
// applies.

#include "platform/FileSystem.h"
#include "platform/Win32FileTime.h"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace quillet::platform {
namespace {

// Maps the common Win32 errors onto the portable conditions, so callers can
// compare with std::errc on both systems; the rest keep their system code.
std::error_code ToErrorCode(DWORD code)
{
    // Only these codes are translated; both existence codes become file_exists, as
    // CreateDirectoryW on an existing name and CREATE_NEW on an existing file report different
    // ones.
    switch (code) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(std::errc::file_exists);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_DIRECTORY:
        return std::make_error_code(std::errc::not_a_directory);
    default:
        // Any other code keeps its Win32 value in the system category.
        return {static_cast<int>(code), std::system_category()};
    }
}

// GetLastError is read at once, so this must run straight after the failing call, before another
// API call replaces the thread's last error.
std::error_code LastError() { return ToErrorCode(::GetLastError()); }

std::wstring Widen(const std::string& text)
{
    // An empty string returns at once, since a conversion of zero bytes fails and returns 0.
    if (text.empty())
        return {};
    // The first call only measures the UTF-16 length; the second fills a string of exactly that
    // size, with no terminator since the input length is given.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(const wchar_t* text)
{
    // With -1 as the length the count includes the terminating null, so 1 is an empty name and 0 a
    // failure; both give an empty string, and pop_back drops the null after conversion.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();
    return utf8;
}

// Short paths pass unchanged (relative ones keep their meaning); long ones are
// made absolute and given the prefix that lifts the MAX_PATH limit.
std::wstring SystemPath(const std::string& path)
{
    constexpr std::size_t kShortLimit = 240; // leaves room for "\*" and 8.3 names
    std::wstring wide = Widen(path);
    // Paths that are short, or already carry the prefix, are returned widened and otherwise
    // untouched.
    if (wide.size() < kShortLimit || wide.starts_with(L"\\\\?\\"))
        return wide;
    // The prefix turns off the system's path rewriting, so forward slashes must become backslashes
    // here.
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    // Asked with a zero-size buffer, GetFullPathNameW returns the size needed including the
    // terminating null; the second call returns the length without it, which the resize keeps.
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    // When the path cannot be made absolute it goes on unprefixed, and the call that uses it meets
    // the usual length limit.
    if (needed == 0)
        return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    full.resize(length);
    // A network path keeps its server and share behind the UNC form: \\server\share\a becomes
    // \\?\UNC\server\share\a, while C:\a becomes \\?\C:\a.
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

FileStatus ToStatus(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& lastWrite)
{
    FileStatus status;
    status.isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The size's two 32-bit halves are joined, e.g. high 1 and low 16 give 4294967312; folders
    // report 0.
    status.size = status.isFolder ? 0 : (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
    status.lastWrite = ToFileTime(lastWrite);
    return status;
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    HANDLE get() const { return handle_; }
    // INVALID_HANDLE_VALUE, which CreateFileW returns on failure, marks no handle; reset and
    // release leave it behind so nothing is closed twice.
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
    bool reset()
    {
        bool ok = true;
        if (valid())
            ok = ::CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE handle_;
};

// Search handles are closed with FindClose, not CloseHandle, so they get an owner of their own.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::FindClose(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

class Win32InputFile final : public InputFile {
public:
    explicit Win32InputFile(HANDLE handle) : handle_(handle) {}
    std::size_t read(std::span<std::byte> buffer, std::error_code& error) override
    {
        // ReadFile takes a DWORD count; capping each call at 1 GiB keeps the cast from cutting a
        // larger buffer's size, and the caller reads again for the rest.
        constexpr std::size_t kMaxRead = 1u << 30;
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(buffer.size(), kMaxRead));
        if (!::ReadFile(handle_.get(), buffer.data(), wanted, &got, nullptr)) {
            error = LastError();
            return 0;
        }
        error.clear();
        // A successful read of 0 bytes is the end of the file.
        return got;
    }
    std::error_code seek(std::uint64_t offset) override
    {
        // SetFilePointerEx takes a signed 64-bit distance, so offsets above its largest value are
        // refused rather than turning negative.
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max()))
            return std::make_error_code(std::errc::invalid_argument);
        LARGE_INTEGER distance;
        distance.QuadPart = static_cast<LONGLONG>(offset);
        if (!::SetFilePointerEx(handle_.get(), distance, nullptr, FILE_BEGIN))
            return LastError();
        return {};
    }

private:
    Handle handle_;
};

class Win32OutputFile final : public OutputFile {
public:
    explicit Win32OutputFile(HANDLE handle) : handle_(handle) {}
    std::error_code write(std::span<const std::byte> data) override
    {
        // Once an operation has failed, later writes, flushes and closes return that first error.
        if (error_)
            return error_;
        // After close() the handle is invalid; ERROR_INVALID_HANDLE has no portable mapping and
        // stays a system-category code.
        if (!handle_.valid())
            return error_ = ToErrorCode(ERROR_INVALID_HANDLE);
        while (!data.empty()) {
            constexpr std::size_t kMaxWrite = 1u << 30;
            DWORD put = 0;
            // Each WriteFile writes at most 1 GiB so the DWORD count is exact; the span advances
            // by what was written until nothing is left.
            const DWORD wanted = static_cast<DWORD>(std::min(data.size(), kMaxWrite));
            if (!::WriteFile(handle_.get(), data.data(), wanted, &put, nullptr))
                return error_ = LastError();
            data = data.subspan(put);
        }
        return {};
    }
    std::error_code flush() override
    {
        if (error_)
            return error_;
        if (!handle_.valid())
            return error_ = ToErrorCode(ERROR_INVALID_HANDLE);
        // FlushFileBuffers pushes the file's buffered data out to the device.
        if (!::FlushFileBuffers(handle_.get()))
            return error_ = LastError();
        return {};
    }
    std::error_code close() override
    {
        // The close error is kept only when none came before, so close() reports the first
        // failure; a repeated close returns the same error.
        if (handle_.valid() && !handle_.reset() && !error_)
            error_ = LastError();
        return error_;
    }

private:
    Handle handle_;
    std::error_code error_;
};

class Win32FileSystem final : public FileSystem {
public:
    Result<std::vector<FolderEntry>> listFolder(const std::string& folder) override
    {
        Result<std::vector<FolderEntry>> result;
        WIN32_FIND_DATAW data{};
        // The search mask is the folder joined with "*", prefixed when long, so every entry
        // matches.
        const std::wstring mask = SystemPath(JoinPath(folder, "*"));
        // FindExInfoBasic leaves out the short 8.3 names, which the listing never uses.
        FindHandle find(::FindFirstFileExW(mask.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
        if (find.get() == INVALID_HANDLE_VALUE) {
            // The code is taken at once; ERROR_FILE_NOT_FOUND means the folder matched nothing,
            // which gives an empty list with no error.
            const DWORD code = ::GetLastError();
            // An existing empty folder has no entries (a drive root may lack even ".").
            if (code != ERROR_FILE_NOT_FOUND)
                result.error = ToErrorCode(code);
            return result;
        }
        do {
            const std::string name = Narrow(data.cFileName);
            // continue in a do-while jumps to the condition, so FindNextFileW still advances past
            // "." and "..".
            if (name == "." || name == "..")
                continue;
            result.value.push_back(
                {name, ToStatus(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime)});
        } while (::FindNextFileW(find.get(), &data));
        // The loop ends when FindNextFileW fails; only ERROR_NO_MORE_FILES is the normal end,
        // anything else is reported beside the entries gathered so far.
        if (::GetLastError() != ERROR_NO_MORE_FILES)
            result.error = LastError();
        return result;
    }

    Result<FileStatus> status(const std::string& path) override
    {
        Result<FileStatus> result;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        // GetFileAttributesExW reads attributes, size and times by path without opening the file.
        if (!::GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data))
            result.error = LastError();
        else
            result.value = ToStatus(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
        return result;
    }

    Result<std::unique_ptr<InputFile>> openRead(const std::string& path) override
    {
        Result<std::unique_ptr<InputFile>> result;
        // FILE_SHARE_READ lets other readers in but refuses writers and deleters while this file
        // is open; the sequential-scan flag tells the cache the file is read front to back.
        Handle handle(::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!handle.valid())
            result.error = LastError();
        else if (::GetFileType(handle.get()) != FILE_TYPE_DISK) // a pipe or a device would wait for ever
            result.error = FileError::NotRegularFile;
        else
            result.value = std::make_unique<Win32InputFile>(handle.release());
        return result;
    }

    Result<std::unique_ptr<OutputFile>> create(const std::string& path, CreateMode mode) override
    {
        Result<std::unique_ptr<OutputFile>> result;
        // CREATE_NEW fails with ERROR_FILE_EXISTS, mapped to file_exists, when the name exists;
        // CREATE_ALWAYS truncates an existing file to 0 bytes.
        const DWORD disposition = mode == CreateMode::Exclusive ? CREATE_NEW : CREATE_ALWAYS;
        // Sharing read only: others may read the file while it is written, but not write or delete
        // it.
        HANDLE handle = ::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            result.error = LastError();
        else
            result.value = std::make_unique<Win32OutputFile>(handle);
        return result;
    }

    std::error_code rename(const std::string& from, const std::string& to) override
    {
        // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing target.
        return move(from, to, 0);
    }

    std::error_code renameReplacing(const std::string& from, const std::string& to) override
    {
        // MOVEFILE_REPLACE_EXISTING lets the move replace an existing target.
        return move(from, to, MOVEFILE_REPLACE_EXISTING);
    }

    Result<FileIdentity> identity(const std::string& path) override
    {
        Result<FileIdentity> result;
        // No access asked for: even a file another program holds open can be identified; the
        // backup flag lets folders be opened too.
        const Handle handle(::CreateFileW(SystemPath(path).c_str(), 0,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &info)) {
            result.error = LastError();
            return result;
        }
        // The volume serial number stands for the device and the 64-bit file index for the file;
        // together they name one file on that volume.
        result.value.device = info.dwVolumeSerialNumber;
        result.value.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        return result;
    }

    std::error_code remove(const std::string& path) override
    {
        return ::DeleteFileW(SystemPath(path).c_str()) ? std::error_code{} : LastError();
    }

    std::error_code makeFolder(const std::string& path) override
    {
        // CreateDirectoryW makes one folder; a missing parent fails with ERROR_PATH_NOT_FOUND,
        // mapped to no_such_file_or_directory, and an existing name with ERROR_ALREADY_EXISTS,
        // mapped to file_exists.
        return ::CreateDirectoryW(SystemPath(path).c_str(), nullptr) ? std::error_code{} : LastError();
    }

    Result<VolumeSpace> space(const std::string& path) override
    {
        Result<VolumeSpace> result;
        ULARGE_INTEGER available{}, total{};
        // available counts the bytes this user may still use, under any disk quota, while total is
        // the volume's size; the third, unrestricted free count is not asked for.
        if (!::GetDiskFreeSpaceExW(SystemPath(path).c_str(), &available, &total, nullptr)) {
            result.error = LastError();
            return result;
        }
        result.value.freeBytes = available.QuadPart;
        result.value.totalBytes = total.QuadPart;
        return result;
    }

    std::error_code setLastWrite(const std::string& path, FileTime time) override
    {
        // Only the right to change attributes: a reader of the file does not stand in the way.
        const Handle handle(::CreateFileW(SystemPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // The time is converted to 100 ns ticks from 1601 before it is set.
        const FILETIME written = ToSystemFileTime(time);
        // The null creation and access times leave those times as they were; only the last write
        // changes.
        if (!handle.valid() || !::SetFileTime(handle.get(), nullptr, nullptr, &written))
            return LastError();
        return {};
    }

private:
    // Write-through: the move is on the disk before it is reported done.
    static std::error_code move(const std::string& from, const std::string& to, DWORD flags)
    {
        // MOVEFILE_WRITE_THROUGH makes the call return only once the move is on the disk; both
        // paths get the long-path treatment separately.
        const bool moved =
            ::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), flags | MOVEFILE_WRITE_THROUGH);
        return moved ? std::error_code{} : LastError();
    }
};

} // namespace

// The Windows build's factory; Win32FileSystem has no members of its own.
std::unique_ptr<FileSystem> MakeNativeFileSystem() { return std::make_unique<Win32FileSystem>(); }

} // namespace quillet::platform
