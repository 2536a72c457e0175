/*
 * Deletes test folders in reverse of creation order, so children go before parents, and flags each
 * one left behind as a non-fatal test failure.
 */
#include "platform/testing/DeepFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillet::platform::testing {

void RemoveFoldersDeepestFirst(const std::vector<std::string>& folders)
{
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
#ifdef _WIN32
        const std::filesystem::path name = L"\\\\?\\" + std::filesystem::path(*folder).wstring();
#else
        const std::filesystem::path name = *folder;
#endif
        std::error_code error;
        std::filesystem::remove(name, error);
        EXPECT_FALSE(error) << *folder << ": " << error.message();
    }
}

} // namespace quillet::platform::testing
