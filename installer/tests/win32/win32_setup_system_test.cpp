// The Win32 binding against the Windows it runs on.
#include "win32_setup_system.h"

#include <gtest/gtest.h>

#include <string>

#include "nexinst/device_property.h"
#include "nexinst/device_search.h"
#include "nexinst/handles.h"
#include "nexinst/win_constants.h"

namespace nexinst {
namespace {

TEST(Win32SetupSystem, ReadsTheVersionAndTheWindowsDirectory)
{
    Win32SetupSystem system;
    OsVersion version;
    // The version must report the NT platform with a major version of at least 5.
    ASSERT_TRUE(system.GetVersionExA(version));
    EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_GE(version.dwMajorVersion, 5u);

    const auto windows = system.GetWindowsDirectoryA();
    ASSERT_TRUE(windows);
    // Equal lengths show the string was cut to the length Windows reported, with no nulls left
    // over from sizing the buffer.
    EXPECT_EQ(windows->size(), std::string(windows->c_str()).size());
    // Positions 1 and 2 follow the drive letter.
    EXPECT_EQ(windows->substr(1, 2), ":\\");
}

// Checks the last-error round trip, and that FormatMessageA gives text for a known code and
// nothing for a code the test expects Windows not to know.
TEST(Win32SetupSystem, KeepsAndDescribesTheLastError)
{
    Win32SetupSystem system;
    system.SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(system.GetLastError(), ERROR_ACCESS_DENIED);
    const auto text = system.FormatMessageA(ERROR_ACCESS_DENIED);
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->empty());
    EXPECT_FALSE(system.FormatMessageA(0x2BADF00D));
}

TEST(Win32SetupSystem, OpensAndWalksTheEnumerationKey)
{
    Win32SetupSystem system;
    HKEY key = nullptr;
    ASSERT_EQ(
        system.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Enum", 0, KEY_ENUMERATE_SUB_KEYS, key),
        static_cast<LONG>(ERROR_SUCCESS));
    const RegistryKey owned(system, key);
    std::string first;
    EXPECT_EQ(system.RegEnumKeyA(key, 0, first), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_FALSE(first.empty());

    // Opening a missing key must return ERROR_FILE_NOT_FOUND and leave the out handle null, since
    // RegOpenKeyExA clears it on any failure.
    HKEY missing = nullptr;
    EXPECT_EQ(system.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_FFFE&PID_FFFD", 0,
                                   KEY_READ, missing),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(missing, nullptr);
}

// Follows the size-query protocol: an empty span returns the size, a one-byte buffer gets
// ERROR_MORE_DATA, and a buffer of the reported size succeeds with REG_SZ.
TEST(Win32SetupSystem, ReadsAStringValueBySize)
{
    Win32SetupSystem system;
    HKEY key = nullptr;
    ASSERT_EQ(
        system.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0, KEY_READ, key),
        static_cast<LONG>(ERROR_SUCCESS));
    const RegistryKey owned(system, key);
    DWORD size = 0;
    // The empty span passes a null data pointer, so Windows only writes the needed size.
    ASSERT_EQ(system.RegQueryValueExA(key, "CurrentVersion", nullptr, {}, size), static_cast<LONG>(ERROR_SUCCESS));
    ASSERT_GT(size, 1u);
    std::vector<BYTE> tooSmall(1);
    DWORD smallSize = 1;
    EXPECT_EQ(system.RegQueryValueExA(key, "CurrentVersion", nullptr, tooSmall, smallSize),
              static_cast<LONG>(ERROR_MORE_DATA));
    std::vector<BYTE> data(size);
    DWORD type = 0;
    EXPECT_EQ(system.RegQueryValueExA(key, "CurrentVersion", &type, data, size), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(type, REG_SZ);
}

// Takes the first hardware id of the first present device that has one; searching by that id must
// succeed, and the same id with a suffix must fail.
TEST(Win32SetupSystem, FindsAPresentDeviceByItsOwnHardwareId)
{
    Win32SetupSystem system;
    const Tracer tracer(system);
    const Platform platform(system);
    const DeviceSearch search(system, tracer, platform);
    const DeviceInfoList set = search.GetAllPresentDevices();
    ASSERT_TRUE(set);

    std::string firstId;
    // The loop stops once an id is found, or when enumeration fails past the last device.
    for (DWORD index = 0; firstId.empty(); ++index) {
        SP_DEVINFO_DATA device;
        device.cbSize = sizeof device;
        if (!system.SetupDiEnumDeviceInfo(set.get(), index, device))
            break;
        const DeviceProperty ids = ReadDeviceProperty(system, tracer, set.get(), device, SPDRP_HARDWAREID);
        const auto strings = SplitMultiString({reinterpret_cast<const char*>(ids.data.data()), ids.data.size()});
        if (!strings.empty())
            firstId = strings.front();
    }
    if (firstId.empty())
        GTEST_SKIP() << "no present device has hardware ids here";
    EXPECT_TRUE(search.FindExistingDevice(firstId)) << firstId;
    EXPECT_FALSE(search.FindExistingDevice(firstId + "&NOT_THERE"));

    SP_DEVINFO_DATA beyond;
    beyond.cbSize = sizeof beyond;
    // An index the test expects no device set to reach must end with ERROR_NO_MORE_ITEMS.
    EXPECT_FALSE(system.SetupDiEnumDeviceInfo(set.get(), 100000, beyond));
    EXPECT_EQ(system.GetLastError(), ERROR_NO_MORE_ITEMS);
}

// MAX_PATH characters plus a terminator cannot fit the record's MAX_PATH array. The size check
// refuses the path before SetupAPI is called, so null handles are enough here.
TEST(Win32SetupSystem, RefusesADriverPathTheParameterRecordCannotHold)
{
    Win32SetupSystem system;
    DeviceInstallParams params;
    params.DriverPath = std::string(MAX_PATH, 'x');
    EXPECT_FALSE(system.SetupDiSetDeviceInstallParamsA(nullptr, nullptr, params));
    EXPECT_EQ(system.GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

// Only the library has to load; ProcedureMissing is accepted.
TEST(Win32SetupSystem, LooksUpTheRunTimeFunctions)
{
    Win32SetupSystem system;
    const RuntimeCall<DWORD> wait = system.CMP_WaitNoPendingInstallEvents(0);
    EXPECT_NE(wait.lookup, Lookup::LibraryMissing);
}

TEST(Win32SetupSystem, SplitsDoubleByteTextByTheAnsiCodePage)
{
    Win32SetupSystem system;
    // ASCII characters, which the test expects never to start a two-byte character.
    EXPECT_FALSE(system.IsDBCSLeadByte('A'));
    EXPECT_FALSE(system.IsDBCSLeadByte('\\'));
}

} // namespace
} // namespace nexinst
