#pragma once
// File services held in memory, so a fuzz target or a test runs a job many
// thousand times a second and sees every file it left. Reads and writes fail
// at a chosen byte count. Like Windows, it refuses to remove, rename or
// replace a file that is still open, so a job that forgets to close one is
// caught. Files only: every folder exists, and folders are not listed or made.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace quillet::platform::testing {

using Bytes = std::vector<std::byte>;

// Raw bytes, such as a fuzzer's input, as a file's content.
inline Bytes ToBytes(std::span<const std::uint8_t> data)
{
    const auto bytes = std::as_bytes(data);
    return Bytes(bytes.begin(), bytes.end());
}

class MemoryFileSystem final : public FileSystem {
public:
    void put(const std::string& path, Bytes content);
    // The file's content, or nullptr when there is none.
    const Bytes* find(const std::string& path) const;
    std::vector<std::string> filePaths() const;
    // Files opened or created and not yet closed.
    int openFiles() const { return *openFiles_; }

    // Files opened from now on fail to read beyond `bytes` (errc::io_error).
    void failReadsAfter(std::uint64_t bytes) { readBudget_ = bytes; }
    // Files created from now on take `bytes` and then fail as a full disk does.
    void failWritesAfter(std::uint64_t bytes) { writeBudget_ = bytes; }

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

    // What one file holds, when it was last written and how many handles are open on it.
    struct File {
        Bytes content;
        FileTime lastWrite = std::chrono::system_clock::now();
        int handles = 0;
    };

private:
    bool isOpen(const std::string& path) const;
    std::error_code move(const std::string& from, const std::string& to, bool replace);

    std::map<std::string, std::shared_ptr<File>> files_;
    std::shared_ptr<int> openFiles_ = std::make_shared<int>(0);
    std::optional<std::uint64_t> readBudget_;
    std::optional<std::uint64_t> writeBudget_;
};

} // namespace quillet::platform::testing
