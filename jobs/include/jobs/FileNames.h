#pragma once
// The file-name helpers both engines use: names compare without letter case
// on the recorder and on the PC alike, and file kinds go by extension.

#include <string>
#include <string_view>

namespace quillet::jobs {

// The text from the last '.' of a file name, empty when there is none.
std::string ExtensionOf(std::string_view name);
std::string ToUpper(std::string_view text);

// True for the name of a file in a folder: not empty, not "." or "..", no
// separator of either kind. A name given for a folder's file is checked with
// it, so it cannot reach outside that folder.
bool IsPlainFileName(std::string_view name);

} // namespace quillet::jobs
