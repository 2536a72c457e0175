/*
 * Compares the units needed with the whole free units. For example, 10 units against 100,000 free
 * bytes (3 units) falls short by 229,376 bytes.
 */
#include "recorder/FreeSpace.h"

#include "recorder/SizeText.h"
#include "recorder/Storage.h"

namespace quillet::recorder {

SpaceComparison CompareWithFreeSpace(std::uint64_t units, std::uint64_t freeBytes)
{
    const std::uint64_t freeUnits = freeBytes / kUnitBytes;
    if (units > freeUnits)
        return {true, SizeText((units - freeUnits) * kUnitBytes)};
    return {false, SizeText((freeUnits - units) * kUnitBytes)};
}

} // namespace quillet::recorder
