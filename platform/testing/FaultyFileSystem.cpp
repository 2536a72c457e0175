/*
 * Wraps the native file system and forwards every call, except that openRead and create may wrap
 * the returned handle in a failing decorator and setLastWrite may refuse. Fault settings are read
 * when a file is opened or created, so changing or clearing them leaves handles already open
 * unaffected. FailingInput tracks its own position across reads and seeks to cut a file at a byte
 * offset, either with io_error or as a clean end. FailingOutput counts down a byte allowance and
 * latches the first error it produces.
 */
#include "platform/testing/FaultyFileSystem.h"

#include <algorithm>

namespace quillet::platform::testing {
namespace {

// Fails (or ends) where the file reaches `failAt` bytes from its start.
class FailingInput final : public InputFile {
public:
    FailingInput(std::unique_ptr<InputFile> inner, std::uint64_t failAt, bool ends)
        : inner_(std::move(inner)), failAt_(failAt), ends_(ends)
    {}
    // Once the position reaches failAt_, every further read returns 0. Before that, the request is
    // clipped to the bytes that remain before failAt_: with failAt_ 100, position_ 90 and a
    // 64-byte buffer, at most 10 bytes are read.
    std::size_t read(std::span<std::byte> buffer, std::error_code& error) override
    {
        if (position_ >= failAt_) {
            if (ends_)
                error.clear();
            else
                error = std::make_error_code(std::errc::io_error);
            return 0;
        }
        const std::size_t got =
            inner_->read(buffer.first(std::min<std::uint64_t>(buffer.size(), failAt_ - position_)), error);
        position_ += got;
        return got;
    }
    // The position follows the inner seek only when it succeeds, so a failed seek leaves the
    // cut-off measured from where reads really are.
    std::error_code seek(std::uint64_t offset) override
    {
        const std::error_code error = inner_->seek(offset);
        if (!error)
            position_ = offset;
        return error;
    }

private:
    std::unique_ptr<InputFile> inner_;
    std::uint64_t failAt_;
    bool ends_;
    std::uint64_t position_ = 0;
};

class FailingOutput final : public OutputFile {
public:
    FailingOutput(std::unique_ptr<OutputFile> inner, std::uint64_t failAfter, bool flushFails)
        : inner_(std::move(inner)), left_(failAfter), flushFails_(flushFails)
    {}
    // Sticky as the real files are: flush and close report the full disk too.
    std::error_code write(std::span<const std::byte> data) override
    {
        if (error_)
            return error_;
        // The overflowing write stores what still fits and drops the inner write's own result in
        // favor of the full-disk error. For example, left_ 10 and a 16-byte write store 10 bytes.
        if (data.size() > left_) {
            inner_->write(data.first(left_));
            left_ = 0;
            return error_ = std::make_error_code(std::errc::no_space_on_device);
        }
        left_ -= data.size();
        return inner_->write(data);
    }
    std::error_code flush() override
    {
        // A flush fault is latched into error_, so later writes, flushes and close all report it
        // too.
        if (flushFails_ && !error_)
            error_ = std::make_error_code(std::errc::io_error);
        return error_ ? error_ : inner_->flush();
    }
    std::error_code close() override
    {
        // The inner file is closed even after a fault, so the native handle is released before the
        // latched error is returned.
        const std::error_code closed = inner_->close();
        return error_ ? error_ : closed;
    }

private:
    std::unique_ptr<OutputFile> inner_;
    std::uint64_t left_;
    bool flushFails_;
    std::error_code error_;
};

} // namespace

FaultyFileSystem::FaultyFileSystem() : native_(MakeNativeFileSystem()) {}

void FaultyFileSystem::failReadsAfter(std::uint64_t bytes) { readFault_ = ReadFault{std::nullopt, bytes}; }

void FaultyFileSystem::failReadsOf(const std::string& path, std::uint64_t bytes)
{
    readFault_ = ReadFault{path, bytes};
}

void FaultyFileSystem::shrinkReadsOf(const std::string& path, std::uint64_t bytes)
{
    readFault_ = ReadFault{path, bytes, true};
}

void FaultyFileSystem::failWritesAfter(std::uint64_t bytes) { writeFailsAfter_ = bytes; }

void FaultyFileSystem::clearFaults()
{
    // Handles opened or created before this call keep their failing wrappers.
    readFault_.reset();
    writeFailsAfter_.reset();
    flushFails_ = false;
    timesRefused_ = false;
}

Result<std::vector<FolderEntry>> FaultyFileSystem::listFolder(const std::string& folder)
{
    return native_->listFolder(folder);
}

Result<FileStatus> FaultyFileSystem::status(const std::string& path) { return native_->status(path); }

Result<std::unique_ptr<InputFile>> FaultyFileSystem::openRead(const std::string& path)
{
    auto opened = native_->openRead(path);
    // An unset onlyPath matches every path; otherwise the path must equal it exactly as a string.
    if (opened && readFault_ && (!readFault_->onlyPath || *readFault_->onlyPath == path))
        opened.value = std::make_unique<FailingInput>(std::move(opened.value), readFault_->after, readFault_->ends);
    return opened;
}

Result<std::unique_ptr<OutputFile>> FaultyFileSystem::create(const std::string& path, CreateMode mode)
{
    auto created = native_->create(path, mode);
    if (created && (writeFailsAfter_ || flushFails_)) {
        // With only failFlushes set, the allowance is the largest uint64, so writes never run out
        // of room.
        const std::uint64_t fits = writeFailsAfter_.value_or(UINT64_MAX);
        created.value = std::make_unique<FailingOutput>(std::move(created.value), fits, flushFails_);
    }
    return created;
}

std::error_code FaultyFileSystem::rename(const std::string& from, const std::string& to)
{
    return native_->rename(from, to);
}

std::error_code FaultyFileSystem::renameReplacing(const std::string& from, const std::string& to)
{
    return native_->renameReplacing(from, to);
}

Result<FileIdentity> FaultyFileSystem::identity(const std::string& path) { return native_->identity(path); }

std::error_code FaultyFileSystem::remove(const std::string& path) { return native_->remove(path); }

std::error_code FaultyFileSystem::makeFolder(const std::string& path) { return native_->makeFolder(path); }

Result<VolumeSpace> FaultyFileSystem::space(const std::string& path) { return native_->space(path); }

std::error_code FaultyFileSystem::setLastWrite(const std::string& path, FileTime time)
{
    return timesRefused_ ? std::make_error_code(std::errc::operation_not_permitted) : native_->setLastWrite(path, time);
}

} // namespace quillet::platform::testing
