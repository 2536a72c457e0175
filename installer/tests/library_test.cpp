/*
 * Tests the exported entry points of Library against a FakeSetupSystem that records every call it
 * receives. Each test builds a system with AttachedOn or a subclass, hands it to Library, calls
 * the exports, and then checks the result, the thread's last error kept by the fake, and the
 * fake's call log or open-handle count. Argument checks are expected to fail before any system
 * call is made, so an empty log shows the refusal came first.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "fake_setup_system.h"
#include "nexinst/library.h"
#include "recorded_systems.h"

namespace nexinst::testing {
namespace {

// Builds a fake that reports the given platform's version, lists the recorder as present, has the
// driver package file, and maps devnode 31 to an instance id under the recorder's hardware id; the
// arrival records in these tests carry devnode 31 so they resolve to that instance.
FakeSetupSystem AttachedOn(DWORD platform)
{
    FakeSetupSystem system;
    system.version = VersionOf(platform);
    system.devices = {Recorder()};
    system.files = {kInfPath};
    system.devNodeIds[31] = "USB\\VID_1234&PID_5678\\5&1";
    return system;
}

// One row of the missing-argument table; name becomes the generated test's suffix.
struct InstallArguments {
    const char* name;
    const char* infPath;
    const char* hardwareId;
    const char* section;
};

class MissingArgumentTest : public ::testing::TestWithParam<InstallArguments> {};

TEST_P(MissingArgumentTest, InstallDeviceRefusesWithoutTouchingTheSystem)
{
    FakeSetupSystem system = AttachedOn(PLATFORM_WINXP);
    Library library(system);
    const InstallArguments& arguments = GetParam();
    // Null and empty strings are treated alike: every row expects FALSE, ERROR_INVALID_PARAMETER
    // and no logged call.
    EXPECT_EQ(library.InstallDevice(arguments.infPath, arguments.hardwareId, arguments.section, nullptr), FALSE);
    EXPECT_EQ(system.LastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(system.Log().empty());
}

// The name lambda turns each row's name into the test name, so every name must be a distinct valid
// identifier.
INSTANTIATE_TEST_SUITE_P(Arguments, MissingArgumentTest,
                         ::testing::Values(InstallArguments{"NoInf", nullptr, kDeviceId, kSection},
                                           InstallArguments{"EmptyInf", "", kDeviceId, kSection},
                                           InstallArguments{"NoId", kInfPath, nullptr, kSection},
                                           InstallArguments{"EmptyId", kInfPath, "", kSection},
                                           InstallArguments{"NoSection", kInfPath, kDeviceId, nullptr},
                                           InstallArguments{"EmptySection", kInfPath, kDeviceId, ""},
                                           InstallArguments{"Nothing", nullptr, nullptr, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Library, TheSearchExportsRefuseAMissingId)
{
    FakeSetupSystem system = AttachedOn(PLATFORM_WINXP);
    Library library(system);
    // Fields are size, device type, reserved and devnode 31, the devnode AttachedOn maps, so any
    // refusal here comes from the id alone.
    DEV_BROADCAST_DEVNODE arrival{sizeof(DEV_BROADCAST_DEVNODE), DBT_DEVTYP_DEVNODE, 0, 31};
    const auto record = reinterpret_cast<LPARAM>(&arrival);
    // The static_cast gives the initializer list one element type so that both a null and an empty
    // id are tried.
    for (const char* id : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(library.FindDevice(id), FALSE);
        EXPECT_EQ(library.IsDevicePlugged(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, record, id), FALSE);
    }
    EXPECT_TRUE(system.Log().empty());
    EXPECT_EQ(system.LastError(), ERROR_INVALID_PARAMETER);
}

TEST(Library, FindDeviceSearchesThePresentDevices)
{
    FakeSetupSystem system = AttachedOn(PLATFORM_WINXP);
    Library library(system);
    // The lowercase id equals the recorder's revision id apart from case and is found;
    // USB\VID_1234 is a leading part of both its ids yet is not found, so only a whole id matches.
    EXPECT_EQ(library.FindDevice("usb\\vid_1234&pid_5678&rev_0100"), TRUE);
    EXPECT_EQ(library.FindDevice("USB\\VID_1234"), FALSE);
    // Every device list opened by the searches must be released again.
    EXPECT_EQ(system.OpenHandles(), 0u);
}

TEST(Library, BeforeAnyInstallIsDevicePluggedAsksThePresentDevicesWhateverThePlatform)
{
    for (DWORD platform : {PLATFORM_WIN98, PLATFORM_WINME, PLATFORM_WINXP}) {
        SCOPED_TRACE(platform);
        FakeSetupSystem system = AttachedOn(platform);
        Library library(system);
        // A removal without any record: only the present-device search can answer true.
        EXPECT_EQ(library.IsDevicePlugged(WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0, kDeviceId), TRUE);
        // Without a prior install neither a version query nor a devnode-to-id lookup is expected,
        // on 9x and NT codes alike.
        EXPECT_TRUE(system.Calls({"GetVersionExA", "CM_Get_Device_IDA"}).empty());
    }
}

TEST(Library, AfterAnInstallOnWindows98IsDevicePluggedReadsTheArrival)
{
    FakeSetupSystem system = AttachedOn(PLATFORM_WIN98);
    system.infClass = kUsbClass;
    Library library(system);
    // infClass set to the USB class lets the install succeed, after which PlatformCode reports the
    // Windows 98 code.
    ASSERT_EQ(library.InstallDevice(kInfPath, kDeviceId, kSection, nullptr), TRUE);
    ASSERT_EQ(library.PlatformCode(), PLATFORM_WIN98);

    DEV_BROADCAST_DEVNODE arrival{sizeof(DEV_BROADCAST_DEVNODE), DBT_DEVTYP_DEVNODE, 0, 31};
    // The fragment is looked for inside the instance id that devnode 31 maps to.
    EXPECT_EQ(library.IsDevicePlugged(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&arrival),
                                      "VID_1234&PID_5678"),
              TRUE);
    // The recorder is still listed as present, yet a removal without a record now gives FALSE, so
    // after this install the present-device search is not what answers.
    EXPECT_EQ(library.IsDevicePlugged(WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0, kDeviceId), FALSE);
}

TEST(Library, CopyHIDDriverFilesFromMasterINFDoesNothing)
{
    FakeSetupSystem system = AttachedOn(PLATFORM_WINXP);
    Library library(system);
    int anything = 0;
    // Null and non-null arguments both give 0, and the empty log shows no system call is made.
    EXPECT_EQ(library.CopyHIDDriverFilesFromMasterINF(nullptr, nullptr), 0);
    EXPECT_EQ(library.CopyHIDDriverFilesFromMasterINF(&anything, kInfPath), 0);
    EXPECT_TRUE(system.Log().empty());
}

// Memory running out inside a call must end in FALSE, not in an exception through the export.
class ExhaustedSystem : public FakeSetupSystem {
public:
    // Both overrides throw, so whichever of the two calls an export reaches ends in bad_alloc.
    bool GetVersionExA(OsVersion&) override { throw std::bad_alloc(); }
    HDEVINFO SetupDiGetClassDevsA(const GUID*, const char*, HWND, DWORD) override { throw std::bad_alloc(); }
};

TEST(Library, RunningOutOfMemoryGivesFalse)
{
    ExhaustedSystem system;
    Library library(system);
    EXPECT_EQ(library.InstallDevice(kInfPath, kDeviceId, kSection, nullptr), FALSE);
    EXPECT_EQ(system.LastError(), ERROR_NOT_ENOUGH_MEMORY);
    // Clearing the error shows the second ERROR_NOT_ENOUGH_MEMORY is set by FindDevice, not left
    // over from the install.
    system.SetLastError(0);
    EXPECT_EQ(library.FindDevice(kDeviceId), FALSE);
    EXPECT_EQ(system.LastError(), ERROR_NOT_ENOUGH_MEMORY);
}

} // namespace
} // namespace nexinst::testing
