#pragma once
// The folder of the running program's file, where the files it ships beside itself are.
#include <string>

namespace fw {

// With a trailing backslash.
std::string ProgramFolder();

} // namespace fw
