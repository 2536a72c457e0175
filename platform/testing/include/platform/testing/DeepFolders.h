#pragma once
// Clean-up of folder trees deeper than the old 260-character limit, which the
// standard library cannot walk on Windows.

#include <string>
#include <vector>

namespace quillet::platform::testing {

// Removes `folders`, given in the order they were made, deepest first and one
// by one under their long names; a folder that stays is a test failure.
void RemoveFoldersDeepestFirst(const std::vector<std::string>& folders);

} // namespace quillet::platform::testing
