/*
 * Keeps each file as a shared File record in a path-keyed map and hands out input and output
 * handles that share that record and a counter of open files. A Handle raises the file's handle
 * count and the shared counter for as long as it lives, and create, move and remove check those
 * counts to refuse work on open files. Renaming moves the same record to a new key, so open
 * handles and identity follow the file. Read and write budgets are captured when a file is opened
 * or created.
 */
#include "platform/testing/MemoryFileSystem.h"

#include <algorithm>

namespace quillet::platform::testing {
namespace {

std::error_code ErrorOf(std::errc code) { return std::make_error_code(code); }

// Keeps the file's handle count and the file system's open count while a handle lives.
class Handle {
public:
    Handle(std::shared_ptr<MemoryFileSystem::File> file, std::shared_ptr<int> openFiles)
        : file_(std::move(file)), openFiles_(std::move(openFiles))
    {
        ++file_->handles;
        ++*openFiles_;
    }
    // Copying is deleted because each Handle must decrement the counts exactly once.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { release(); }

    // Idempotent: the reset file_ marks the handle as released, so close followed by the
    // destructor decrements the counts only once.
    void release()
    {
        if (!file_)
            return;
        --file_->handles;
        --*openFiles_;
        file_.reset();
    }
    MemoryFileSystem::File* file() const { return file_.get(); }

private:
    std::shared_ptr<MemoryFileSystem::File> file_;
    // Held by shared pointer, so the counter stays valid even if a handle outlives the file
    // system.
    std::shared_ptr<int> openFiles_;
};

class MemoryInputFile final : public InputFile {
public:
    MemoryInputFile(std::shared_ptr<MemoryFileSystem::File> file, std::shared_ptr<int> openFiles,
                    std::optional<std::uint64_t> budget)
        : handle_(std::move(file), std::move(openFiles)), budget_(budget)
    {}

    std::size_t read(std::span<std::byte> buffer, std::error_code& error) override
    {
        error.clear();
        const Bytes& content = handle_.file()->content;
        // content.size() - position_ cannot underflow: seek clamps position_ to the size, reads
        // advance it only by bytes copied, and content only grows.
        std::size_t count = std::min(buffer.size(), content.size() - position_);
        // A read fails only once position_ reaches the budget while content remains; at the end of
        // the file it returns 0 with no error. For example, budget 100, position 96 and 64 bytes
        // wanted give 4 bytes, and the next read gives io_error.
        if (budget_ && count > 0) {
            if (position_ >= *budget_) {
                error = ErrorOf(std::errc::io_error);
                return 0;
            }
            count = static_cast<std::size_t>(std::min<std::uint64_t>(count, *budget_ - position_));
        }
        std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer.begin());
        position_ += count;
        return count;
    }

    std::error_code seek(std::uint64_t offset) override
    {
        // Seeking beyond the end clamps to the end and never fails.
        position_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, handle_.file()->content.size()));
        return {};
    }

private:
    Handle handle_;
    std::optional<std::uint64_t> budget_;
    std::size_t position_ = 0;
};

class MemoryOutputFile final : public OutputFile {
public:
    MemoryOutputFile(std::shared_ptr<MemoryFileSystem::File> file, std::shared_ptr<int> openFiles,
                     std::optional<std::uint64_t> budget)
        : handle_(std::move(file), std::move(openFiles)), budget_(budget)
    {}

    std::error_code write(std::span<const std::byte> data) override
    {
        if (error_)
            return error_;
        MemoryFileSystem::File* file = handle_.file();
        // After close has released the handle, file() is null, so a write latches
        // bad_file_descriptor.
        if (!file)
            return error_ = ErrorOf(std::errc::bad_file_descriptor);
        std::size_t fits = data.size();
        if (budget_)
            fits = static_cast<std::size_t>(std::min<std::uint64_t>(fits, *budget_ - written_));
        file->content.insert(file->content.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(fits));
        file->lastWrite = std::chrono::system_clock::now();
        written_ += fits;
        if (fits < data.size())
            error_ = ErrorOf(std::errc::no_space_on_device);
        return error_;
    }

    std::error_code flush() override { return handle_.file() ? error_ : ErrorOf(std::errc::bad_file_descriptor); }

    std::error_code close() override
    {
        // Releasing first lets the path be renamed or removed at once; any latched write error is
        // still reported.
        handle_.release();
        return error_;
    }

private:
    Handle handle_;
    std::optional<std::uint64_t> budget_;
    std::uint64_t written_ = 0;
    std::error_code error_;
};

} // namespace

void MemoryFileSystem::put(const std::string& path, Bytes content)
{
    auto file = std::make_shared<File>();
    file->content = std::move(content);
    // Replaces any record at path. A handle still open keeps the old record and its count, so
    // isOpen on path reads false afterwards.
    files_[path] = std::move(file);
}

const Bytes* MemoryFileSystem::find(const std::string& path) const
{
    const auto found = files_.find(path);
    return found == files_.end() ? nullptr : &found->second->content;
}

std::vector<std::string> MemoryFileSystem::filePaths() const
{
    std::vector<std::string> paths;
    for (const auto& [path, file] : files_)
        paths.push_back(path);
    return paths;
}

bool MemoryFileSystem::isOpen(const std::string& path) const
{
    const auto found = files_.find(path);
    return found != files_.end() && found->second->handles > 0;
}

Result<std::vector<FolderEntry>> MemoryFileSystem::listFolder(const std::string&)
{
    // Folders are not modeled, so listing always fails with operation_not_supported.
    return {{}, ErrorOf(std::errc::operation_not_supported)};
}

Result<FileStatus> MemoryFileSystem::status(const std::string& path)
{
    Result<FileStatus> result;
    const auto found = files_.find(path);
    if (found == files_.end()) {
        result.error = ErrorOf(std::errc::no_such_file_or_directory);
        return result;
    }
    result.value.size = found->second->content.size();
    result.value.lastWrite = found->second->lastWrite;
    return result;
}

Result<std::unique_ptr<InputFile>> MemoryFileSystem::openRead(const std::string& path)
{
    Result<std::unique_ptr<InputFile>> result;
    const auto found = files_.find(path);
    if (found == files_.end())
        result.error = ErrorOf(std::errc::no_such_file_or_directory);
    else
        result.value = std::make_unique<MemoryInputFile>(found->second, openFiles_, readBudget_);
    return result;
}

Result<std::unique_ptr<OutputFile>> MemoryFileSystem::create(const std::string& path, CreateMode mode)
{
    Result<std::unique_ptr<OutputFile>> result;
    // A path held open cannot be recreated. Otherwise a fresh empty File replaces any existing
    // record, so the new file starts empty.
    if (isOpen(path))
        result.error = ErrorOf(std::errc::permission_denied);
    else if (files_.contains(path) && mode == CreateMode::Exclusive)
        result.error = ErrorOf(std::errc::file_exists);
    if (result.error)
        return result;
    auto file = std::make_shared<File>();
    files_[path] = file;
    result.value = std::make_unique<MemoryOutputFile>(file, openFiles_, writeBudget_);
    return result;
}

std::error_code MemoryFileSystem::rename(const std::string& from, const std::string& to)
{
    return move(from, to, false);
}

std::error_code MemoryFileSystem::renameReplacing(const std::string& from, const std::string& to)
{
    return move(from, to, true);
}

Result<FileIdentity> MemoryFileSystem::identity(const std::string& path)
{
    Result<FileIdentity> result;
    const auto found = files_.find(path);
    if (found == files_.end())
        result.error = ErrorOf(std::errc::no_such_file_or_directory);
    else
        result.value.index = reinterpret_cast<std::uintptr_t>(found->second.get());
    return result;
}

std::error_code MemoryFileSystem::move(const std::string& from, const std::string& to, bool replace)
{
    const auto found = files_.find(from);
    if (found == files_.end())
        return ErrorOf(std::errc::no_such_file_or_directory);
    if (files_.contains(to) && !replace)
        return ErrorOf(std::errc::file_exists);
    // Checked after the existence tests, so a missing source reports no_such_file_or_directory
    // even when the target is open.
    if (found->second->handles > 0 || isOpen(to))
        return ErrorOf(std::errc::permission_denied);
    // The shared_ptr is copied out before erase, because erasing invalidates found and drops the
    // map's reference.
    auto file = found->second;
    files_.erase(found);
    files_[to] = std::move(file);
    return {};
}

std::error_code MemoryFileSystem::remove(const std::string& path)
{
    const auto found = files_.find(path);
    if (found == files_.end())
        return ErrorOf(std::errc::no_such_file_or_directory);
    if (found->second->handles > 0)
        return ErrorOf(std::errc::permission_denied);
    files_.erase(found);
    return {};
}

std::error_code MemoryFileSystem::makeFolder(const std::string&) { return ErrorOf(std::errc::operation_not_supported); }

Result<VolumeSpace> MemoryFileSystem::space(const std::string&)
{
    // Room enough for anything in memory; full disks come from failWritesAfter.
    constexpr std::uint64_t kVolumeBytes = std::uint64_t{1} << 40;
    return {{kVolumeBytes, kVolumeBytes}, {}};
}

std::error_code MemoryFileSystem::setLastWrite(const std::string& path, FileTime time)
{
    const auto found = files_.find(path);
    if (found == files_.end())
        return ErrorOf(std::errc::no_such_file_or_directory);
    // Only the stored time changes; the next write through an open handle overwrites it with the
    // current clock.
    found->second->lastWrite = time;
    return {};
}

} // namespace quillet::platform::testing
