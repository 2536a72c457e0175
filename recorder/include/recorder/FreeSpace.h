#pragma once
// How files compare with the recorder's free space, as the status bar and the upload check both
// tell it: the files' 32 KiB units against the whole units the free space holds, since a file
// cannot use part of a unit.

#include <cstdint>
#include <string>

namespace quillet::recorder {

struct SpaceComparison {
    bool over = false;  // the files do not fit
    std::string amount; // by how much they are over, or what is left free after them
};

SpaceComparison CompareWithFreeSpace(std::uint64_t units, std::uint64_t freeBytes);

} // namespace quillet::recorder
