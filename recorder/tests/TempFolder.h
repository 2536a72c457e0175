#pragma once
// A temporary folder for tests, removed with everything in it at the end, and
// small helpers to lay out and inspect files in it.

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "platform/FileSystem.h"

namespace quillet::recorder::testing {

class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("quillet-rec-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::string path() const { return path_.string(); }
    std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

private:
    std::filesystem::path path_;
};

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& content);
// The file names (not folders) of a folder.
std::set<std::string> FileNames(const std::string& folder);
// `size` bytes of a pattern that differs for every `seed`.
std::string PatternBytes(std::size_t size, unsigned seed);

} // namespace quillet::recorder::testing
