#pragma once
// The PC's drives as the window lists them, and the one the system lives on.
#include <string>
#include <vector>

namespace quillet {

// The roots of the PC's drives ("C:\\"), as the system lists them.
std::vector<std::string> LogicalDriveRoots();

// True when `letter` is the recorder's drive; `recorder` is the document's drive letter.
bool IsRecorderDrive(char letter, signed char recorder);

// The root of the drive Windows runs from ("C:\\").
std::string SystemDriveRoot();

} // namespace quillet
