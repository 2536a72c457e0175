// The install logic's own Windows constants and records against the Windows headers. The
// portable values are captured before <windows.h> turns the same names into macros.
#include "nexinst/win_constants.h"

#include <cstddef>

namespace {

// Pairs each constant's name, used in failure messages, with its value widened to long long, so
// constants of different types compare in one table.
struct NamedValue {
    const char* name;
    long long value;
};

// NEXINST_WINDOWS_CONSTANTS expands the entry macro once per constant; here each name is qualified
// with nexinst:: while the names are not yet Windows macros.
#define NEXINST_PORTABLE_ENTRY(type, name, value) NamedValue{#name, static_cast<long long>(nexinst::name)},
constexpr NamedValue kPortable[] = {NEXINST_WINDOWS_CONSTANTS(NEXINST_PORTABLE_ENTRY)};
#undef NEXINST_PORTABLE_ENTRY

// Kept as a pointer so it can be compared with the Windows HKEY_LOCAL_MACHINE once the header is
// included.
const void* const kPortableLocalMachine = nexinst::HKEY_LOCAL_MACHINE;

// Sizes and offsets are captured while the portable record names still refer to nexinst types.
constexpr std::size_t kPortableDevnodeSize = sizeof(nexinst::DEV_BROADCAST_DEVNODE);
constexpr std::size_t kPortableDevnodeOffset = offsetof(nexinst::DEV_BROADCAST_DEVNODE, dbcd_devnode);
constexpr std::size_t kPortableHeaderSize = sizeof(nexinst::DEV_BROADCAST_HDR);
constexpr std::size_t kPortableTypeOffset = offsetof(nexinst::DEV_BROADCAST_HDR, dbch_devicetype);

} // namespace

#include <windows.h>
// After windows.h:
#include <cfgmgr32.h>
#include <dbt.h>
#include <setupapi.h>

#include <gtest/gtest.h>

namespace {

// Expands the same list without qualification, so each name now resolves to the Windows value.
#define NEXINST_WINDOWS_ENTRY(type, name, value) NamedValue{#name, static_cast<long long>(name)},
constexpr NamedValue kWindows[] = {NEXINST_WINDOWS_CONSTANTS(NEXINST_WINDOWS_ENTRY)};
#undef NEXINST_WINDOWS_ENTRY

TEST(WindowsConstants, HaveTheValuesOfTheWindowsHeaders)
{
    // Both tables expand the same list in the same order, so entries at the same index name the
    // same constant.
    static_assert(std::size(kPortable) == std::size(kWindows));
    for (std::size_t index = 0; index < std::size(kPortable); ++index) {
        EXPECT_EQ(kPortable[index].value, kWindows[index].value) << kPortable[index].name;
    }
    EXPECT_EQ(kPortableLocalMachine, static_cast<const void*>(HKEY_LOCAL_MACHINE));
}

TEST(WindowsRecords, TheDeviceRecordsKeepTheWindowsLayout)
{
    EXPECT_EQ(kPortableDevnodeSize, sizeof(DEV_BROADCAST_DEVNODE));
    EXPECT_EQ(kPortableDevnodeOffset, offsetof(DEV_BROADCAST_DEVNODE, dbcd_devnode));
    EXPECT_EQ(kPortableHeaderSize, sizeof(DEV_BROADCAST_HDR));
    EXPECT_EQ(kPortableTypeOffset, offsetof(DEV_BROADCAST_HDR, dbch_devicetype));
}

} // namespace
