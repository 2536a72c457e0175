#pragma once
// A file written beside its target under a temporary name and put in place
// only once it is complete: flushed, closed, then renamed over the target. So
// the target is at every moment either as it was or the whole new file, and a
// job that fails, is cancelled or is destroyed half-way leaves nothing behind.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/FileSystem.h"

namespace quillet::platform {

class StagedFile {
    struct Token {}; // lets only Create() construct

public:
    // Creates the temporary file beside `target`. CreateMode::Exclusive
    // refuses a target that exists already (errc::file_exists) and, at commit,
    // one that appeared meanwhile; CreateMode::Replace replaces it at commit.
    static Result<std::unique_ptr<StagedFile>> Create(FileSystem& fs, const std::string& target, CreateMode mode);

    // Whether a file name has the form of the temporary files: those of jobs
    // still writing, or left behind by a crash or a recorder pulled out.
    static bool IsTemporaryName(std::string_view name);

    StagedFile(Token, FileSystem& fs, std::string target, std::string temporary, CreateMode mode,
               std::unique_ptr<OutputFile> file);
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    // Discards the temporary file unless committed.
    ~StagedFile();

    // Sticky like OutputFile::write: commit() reports an earlier failure too.
    std::error_code write(std::span<const std::byte> data);

    // The time of the last write the target is to show, such as its source's,
    // in place of the time it was written: set on the temporary file once
    // closed, so the target appears with it. Only the content decides
    // whether the commit succeeds: where the file system refuses the time
    // (a drive mounted for another user, a date it cannot hold), the file
    // keeps the time it was written.
    void setLastWrite(FileTime time) { lastWrite_ = time; }

    // Flushes, closes and renames the file into place. On failure the
    // temporary file is removed and the target left as it was.
    std::error_code commit();

    // Closes and removes the temporary file; the removal's error, if any.
    std::error_code discard();

    const std::string& target() const { return target_; }
    const std::string& temporaryPath() const { return temporary_; }

private:
    FileSystem& fs_;
    std::string target_;
    std::string temporary_;
    CreateMode mode_;
    std::unique_ptr<OutputFile> file_; // null once committed or discarded
    std::error_code error_;            // the first failed write
    std::optional<FileTime> lastWrite_;
};

} // namespace quillet::platform
