// POSIX implementation of the file services over plain descriptors.

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <limits>
#include <utility>

namespace quillet::platform {
namespace {

// Reads errno at once, so it must be called straight after the failing call, before anything else
// can change errno; the codes land in the generic category and so compare equal to std::errc
// values.
std::error_code LastError() { return {errno, std::generic_category()}; }

// Owns one descriptor and closes it on destruction; -1 marks none, so a released or reset owner
// never closes twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    // Hands the descriptor to a new owner and leaves -1 behind, so this owner's destructor no
    // longer closes it.
    int release() { return std::exchange(fd_, -1); }
    // Closes now; the result tells whether the close succeeded.
    bool reset()
    {
        bool ok = true;
        if (fd_ >= 0)
            ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Folders report size 0 whatever st_size holds; the modification time's seconds and nanoseconds
// are added up and converted to the clock's own tick.
FileStatus ToStatus(const struct stat& st)
{
    FileStatus status;
    status.isFolder = S_ISDIR(st.st_mode);
    status.size = status.isFolder ? 0 : static_cast<std::uint64_t>(st.st_size);
    const auto since = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    status.lastWrite = FileTime(std::chrono::duration_cast<FileTime::duration>(since));
    return status;
}

class PosixInputFile final : public InputFile {
public:
    explicit PosixInputFile(int fd) : fd_(fd) {}
    std::size_t read(std::span<std::byte> buffer, std::error_code& error) override
    {
        // A read interrupted by a signal (EINTR) is simply repeated; any other failure returns 0
        // together with the error, so 0 alone does not mean the end of the file.
        for (;;) {
            const ssize_t got = ::read(fd_.get(), buffer.data(), buffer.size());
            if (got >= 0) {
                error.clear();
                return static_cast<std::size_t>(got);
            }
            if (errno != EINTR) {
                error = LastError();
                return 0;
            }
        }
    }
    std::error_code seek(std::uint64_t offset) override
    {
        // An offset above off_t's largest value would turn negative when cast, so it is refused
        // with invalid_argument instead.
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
            return std::make_error_code(std::errc::invalid_argument);
        if (::lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) < 0)
            return LastError();
        return {};
    }

private:
    Descriptor fd_;
};

class PosixOutputFile final : public OutputFile {
public:
    explicit PosixOutputFile(int fd) : fd_(fd) {}
    std::error_code write(std::span<const std::byte> data) override
    {
        // Once a write, flush or close has failed, every later call returns that first error
        // without touching the file.
        if (error_)
            return error_;
        // After close() the descriptor is -1; a write then fails with bad_file_descriptor, and
        // that too becomes the sticky error.
        if (fd_.get() < 0)
            return error_ = std::make_error_code(std::errc::bad_file_descriptor);
        // The kernel may take fewer bytes than asked; the loop moves past what was written and
        // writes the rest, e.g. 10000 bytes of which 4096 are taken at first go on with the
        // remaining 5904.
        while (!data.empty()) {
            const ssize_t put = ::write(fd_.get(), data.data(), data.size());
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return error_ = LastError();
            }
            data = data.subspan(static_cast<std::size_t>(put));
        }
        return {};
    }
    std::error_code flush() override
    {
        if (error_)
            return error_;
        if (fd_.get() < 0)
            return error_ = std::make_error_code(std::errc::bad_file_descriptor);
        while (::fsync(fd_.get()) != 0) {
            if (errno != EINTR)
                return error_ = LastError();
        }
        return {};
    }
    std::error_code close() override
    {
        // The close result counts only when no earlier error is held, so close() reports the first
        // failure; a second close() closes nothing and returns the same error.
        if (fd_.get() >= 0 && !fd_.reset() && !error_)
            error_ = LastError();
        return error_;
    }

private:
    Descriptor fd_;
    std::error_code error_;
};

// A rename lives in the folder's entries: it is on the disk once the folder
// is flushed. Best effort only: the rename has happened by then, and calling
// it failed would make a caller undo or redo a move that was done.
void SyncFolderOf(const std::string& path)
{
    const std::string folder = SplitPath(path).folder;
    // A bare name has an empty folder part, which means the current directory, hence ".".
    const Descriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

class PosixFileSystem final : public FileSystem {
public:
    Result<std::vector<FolderEntry>> listFolder(const std::string& folder) override
    {
        Result<std::vector<FolderEntry>> result;
        std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
        if (!dir) {
            result.error = LastError();
            return result;
        }
        // readdir returns null both at the end and on failure; errno, zeroed before each call, is
        // the only way to tell the two apart.
        errno = 0;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            // fstatat with flag 0 follows symbolic links, so a link is listed with the status of
            // what it points to, and a dangling one fails the stat and is left out.
            struct stat st {};
            // An entry that vanished between the read and the stat is skipped.
            if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) == 0)
                result.value.push_back({name, ToStatus(st)});
            // fstatat may set errno for a skipped entry; it is zeroed again so that failure is not
            // taken for a readdir error.
            errno = 0;
        }
        if (errno != 0)
            result.error = LastError();
        return result;
    }

    Result<FileStatus> status(const std::string& path) override
    {
        Result<FileStatus> result;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            result.error = LastError();
        else
            result.value = ToStatus(st);
        return result;
    }

    Result<std::unique_ptr<InputFile>> openRead(const std::string& path) override
    {
        Result<std::unique_ptr<InputFile>> result;
        // Without O_NONBLOCK opening a pipe waits for a writer, for ever.
        Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        struct stat st {};
        // A failed open or fstat both report errno; the Descriptor closes whatever was opened.
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
            result.error = LastError();
            return result;
        }
        // A regular file gets O_NONBLOCK cleared again, so its reads block as usual; folders and
        // other kinds are refused while still open, without blocking.
        if (S_ISDIR(st.st_mode))
            result.error = std::make_error_code(std::errc::is_a_directory);
        else if (!S_ISREG(st.st_mode))
            result.error = FileError::NotRegularFile;
        else if (const int flags = ::fcntl(fd.get(), F_GETFL);
                 flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
            result.error = LastError();
        // The descriptor passes to the reader only on success; on any error the local Descriptor
        // closes it when the method returns.
        if (!result.error)
            result.value = std::make_unique<PosixInputFile>(fd.release());
        return result;
    }

    Result<std::unique_ptr<OutputFile>> create(const std::string& path, CreateMode mode) override
    {
        Result<std::unique_ptr<OutputFile>> result;
        // O_EXCL with O_CREAT fails with EEXIST when the name exists, even as a symbolic link;
        // O_TRUNC empties an existing file to length 0.
        const int how = mode == CreateMode::Exclusive ? O_EXCL : O_TRUNC;
        // 0666 is narrowed by the process umask: with 022 the file is created 0644.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | how, 0666);
        if (fd < 0)
            result.error = LastError();
        else
            result.value = std::make_unique<PosixOutputFile>(fd);
        return result;
    }

    std::error_code rename(const std::string& from, const std::string& to) override
    {
        // RENAME_NOREPLACE refuses an existing target with EEXIST in the same step as the move; on
        // success the target's folder is flushed so the new entry is on the disk.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            SyncFolderOf(to);
            return {};
        }
        // Only the errors saying the flag is unsupported lead to the fallback; EEXIST and every
        // other failure go back to the caller as they are.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return LastError();
        // File systems without the no-replace flag: a hard link fails on an
        // existing name just as atomically.
        if (::link(from.c_str(), to.c_str()) != 0)
            return LastError();
        // After link succeeds the file has two names; if the old one cannot be removed, the new
        // one is removed again and the first error returned.
        if (::unlink(from.c_str()) != 0) {
            const std::error_code error = LastError();
            ::unlink(to.c_str());
            return error;
        }
        SyncFolderOf(to);
        return {};
    }

    std::error_code renameReplacing(const std::string& from, const std::string& to) override
    {
        // POSIX rename replaces an existing target atomically within one file system.
        if (::rename(from.c_str(), to.c_str()) != 0)
            return LastError();
        SyncFolderOf(to);
        return {};
    }

    Result<FileIdentity> identity(const std::string& path) override
    {
        Result<FileIdentity> result;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            result.error = LastError();
        else
            result.value = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        return result;
    }

    std::error_code remove(const std::string& path) override
    {
        return ::unlink(path.c_str()) == 0 ? std::error_code{} : LastError();
    }

    std::error_code makeFolder(const std::string& path) override
    {
        return ::mkdir(path.c_str(), 0777) == 0 ? std::error_code{} : LastError();
    }

    Result<VolumeSpace> space(const std::string& path) override
    {
        Result<VolumeSpace> result;
        struct statvfs vfs {};
        if (::statvfs(path.c_str(), &vfs) != 0) {
            result.error = LastError();
            return result;
        }
        // Free space counts the blocks available to unprivileged users, without the root reserve;
        // both counts are in fragment units, e.g. 1000 blocks of 4096 bytes give 4096000.
        result.value.freeBytes = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
        result.value.totalBytes = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
        return result;
    }

    std::error_code setLastWrite(const std::string& path, FileTime time) override
    {
        const auto since = time.time_since_epoch();
        // floor, not truncation, keeps the nanosecond part between 0 and 999999999 for times
        // before 1970: -1.5 s becomes -2 s plus 500000000 ns.
        const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
        const timespec times[2] = {
            {0, UTIME_OMIT}, // the time of the last access stays
            {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())},
        };
        // Flag 0 follows a symbolic link and changes the time of the file it points to.
        return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? std::error_code{} : LastError();
    }
};

} // namespace

std::unique_ptr<FileSystem> MakeNativeFileSystem() { return std::make_unique<PosixFileSystem>(); }

} // namespace quillet::platform
