#pragma once
// Windows hands a program its command line in UTF-16; the tool and the
// engine speak UTF-8. The line is converted once, here, and wildcards are
// expanded as Windows tools do, since the Windows shell leaves that to them.

#include <string>
#include <vector>

namespace quillet::cli {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);

// Each argument whose last part holds '*' or '?' replaced by the names of the
// files it matches, in name order; kept as it is when it matches none.
std::vector<std::string> ExpandWildcards(const std::vector<std::string>& arguments);

} // namespace quillet::cli
