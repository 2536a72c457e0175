/*
 * Creates a randomly named folder under the system temp directory for one test and removes it,
 * with all its contents, on destruction, ignoring any removal error. path joins a relative name
 * onto that root.
 */
#include "platform/testing/TempFolder.h"

#include <filesystem>
#include <random>

#include "platform/FileSystem.h"

namespace quillet::platform::testing {

TempFolder::TempFolder()
{
    std::random_device random;
    const auto folder = std::filesystem::temp_directory_path() / ("quillet-test-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    root_ = folder.string();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TempFolder::path(const std::string& relative) const { return JoinPath(root_, relative); }

} // namespace quillet::platform::testing
