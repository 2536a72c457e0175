#pragma once
// The native file services, except that reads fail on demand beyond a point
// of a file and writes once a number of bytes went through, to drive the error
// paths of whoever copies or plays files.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileSystem.h"

namespace quillet::platform::testing {

class FaultyFileSystem final : public FileSystem {
public:
    FaultyFileSystem();

    // Files opened from now on fail to read beyond `bytes` (errc::io_error).
    void failReadsAfter(std::uint64_t bytes);
    // Only `path`, opened from now on, fails to read beyond `bytes`.
    void failReadsOf(const std::string& path, std::uint64_t bytes);
    // `path`, opened from now on, ends after `bytes` without an error, as a
    // file cut short by another program while it is read.
    void shrinkReadsOf(const std::string& path, std::uint64_t bytes);
    // Files created from now on take `bytes` and then fail as a full disk
    // does: the write that overflows stores what fits and reports
    // errc::no_space_on_device.
    void failWritesAfter(std::uint64_t bytes);
    // Files created from now on fail to flush (errc::io_error), as a disk
    // pulled out before the data reached it.
    void failFlushes() { flushFails_ = true; }
    // Times are refused from now on (errc::operation_not_permitted), as by a
    // drive mounted for another user.
    void refuseTimes() { timesRefused_ = true; }
    // Files opened or created from now on work again, and times are taken.
    void clearFaults();

    Result<std::vector<FolderEntry>> listFolder(const std::string& folder) override;
    Result<FileStatus> status(const std::string& path) override;
    Result<std::unique_ptr<InputFile>> openRead(const std::string& path) override;
    Result<std::unique_ptr<OutputFile>> create(const std::string& path, CreateMode mode) override;
    std::error_code rename(const std::string& from, const std::string& to) override;
    std::error_code renameReplacing(const std::string& from, const std::string& to) override;
    Result<FileIdentity> identity(const std::string& path) override;
    std::error_code remove(const std::string& path) override;
    std::error_code makeFolder(const std::string& path) override;
    Result<VolumeSpace> space(const std::string& path) override;
    std::error_code setLastWrite(const std::string& path, FileTime time) override;

private:
    struct ReadFault {
        std::optional<std::string> onlyPath; // every file when unset
        std::uint64_t after = 0;
        bool ends = false; // the file ends there instead of failing
    };

    std::unique_ptr<FileSystem> native_;
    std::optional<ReadFault> readFault_;
    std::optional<std::uint64_t> writeFailsAfter_;
    bool flushFails_ = false;
    bool timesRefused_ = false;
};

} // namespace quillet::platform::testing
