#pragma once
// Small helpers to lay out and inspect the files of a test's temporary folder.
// Paths and names are UTF-8, as the engine's are, whatever the code page.

#include <filesystem>
#include <set>
#include <string>

#include "platform/testing/TempFolder.h"

namespace quillet::recorder::testing {

using platform::testing::TempFolder;

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& content);
// The file names (not folders) of a folder.
std::set<std::string> FileNames(const std::string& folder);
// `size` bytes of a pattern that differs for every `seed`.
std::string PatternBytes(std::size_t size, unsigned seed);

} // namespace quillet::recorder::testing
