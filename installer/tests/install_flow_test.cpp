/*
 * Runs the library's InstallDevice against a recorded FakeSetupSystem and checks which route each
 * platform and device state produces. SystemFor builds one install's world, and Effects reduces
 * the call log to short words for the calls that change the system. The parameterised suites cover
 * 24 platform, earlier-install and attachment combinations, refusals before any change, and the
 * answers of CheckForInProgressInstallations. The single tests cover re-detecting the platform,
 * failed preparation, the XP driver-update result and the missing wait function. Several tests
 * check that no handle is left open.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "fake_setup_system.h"
#include "nexinst/library.h"
#include "recorded_systems.h"

namespace nexinst::testing {
namespace {

// The recorder's installation before this one: none, a complete one, or a broken one.
enum class Earlier { None, Complete, Broken };

// A recorded system for one install: the platform, the recorder's earlier installation and
// whether it is attached; the driver package is in place and Windows has nothing pending.
FakeSetupSystem SystemFor(DWORD platform, Earlier earlier, bool attached)
{
    FakeSetupSystem system;
    system.version = VersionOf(platform);
    // kInfPath and both bin files exist, so the DeleteFileA calls that Effects names "drvdata" and
    // "drvidx" find their files.
    system.files = {kInfPath, "C:\\WINDOWS\\inf\\drvdata.bin", "C:\\WINDOWS\\inf\\drvidx.bin"};
    system.infClass = kUsbClass;
    // kDeviceId is the second of two compatible drivers, after an unrelated USB id.
    system.compatibleDrivers = {{"USB\\VID_9999&PID_0001", {}}, {kDeviceId, {}}};
    system.updateResult = TRUE;
    system.enumerators = {"Root", "PCI", "USB"};
    // Two root hubs under USB\ROOT_HUB, located as nodes 41 and 42; Effects names their
    // re-enumeration "hub1" and "hub2".
    system.deviceIdLists["USB\\ROOT_HUB"] = {"USB\\ROOT_HUB\\4&1", "USB\\ROOT_HUB\\4&2"};
    system.devNodes = {{"USB\\ROOT_HUB\\4&1", 41}, {"USB\\ROOT_HUB\\4&2", 42}};
    // An unrelated PCI device of another class is always present, ahead of any recorder.
    system.devices.push_back(DeviceWithIds({"PCI\\VEN_8086&DEV_7112"}, kOtherClass));
    if (attached)
        system.devices.push_back(Recorder());
    if (earlier != Earlier::None) {
        // A broken earlier instance is recorded with "Unknown" where a complete one has "USB".
        AddInstance(system, EnumKeyOf(platform), "5&1", earlier == Earlier::Broken ? "Unknown" : "USB");
    }
    return system;
}

// The calls that change the system or bind the driver, in short words.
std::vector<std::string> Effects(const FakeSetupSystem& system)
{
    // Each key is the exact logged text, with its flags, so the same call with any other argument
    // or style yields an unexpected entry.
    static const std::map<std::string, std::string> words = {
        {"SetupCopyOEMInfA C:\\Package\\Driver\\recorder.inf type=1 style=0x8", "oem-inf"},
        {"SetupCopyOEMInfA C:\\Package\\Driver\\recorder.inf type=1 style=0x2", "oem-inf-replace"},
        {"CopyFileA C:\\Package\\Driver\\recorder.inf C:\\WINDOWS\\inf\\recorder.inf replace", "inf"},
        {"SetupInstallFromInfSectionA Recorder.Install flags=0x10 root=C:\\Package\\Driver\\ copy=0x84", "files"},
        {"SetupDiRemoveDevice dev=2", "remove"},
        {"DeleteFileA C:\\WINDOWS\\inf\\drvdata.bin", "drvdata"},
        {"DeleteFileA C:\\WINDOWS\\inf\\drvidx.bin", "drvidx"},
        {"UpdateDriverForPlugAndPlayDevicesA USB\\VID_1234&PID_5678 C:\\Package\\Driver\\recorder.inf flags=0x0",
         "update"},
        {"SetupDiInstallDevice dev=2", "install"},
        {"CM_Reenumerate_DevNode 41 flags=0", "hub1"},
        {"CM_Reenumerate_DevNode 42 flags=0", "hub2"},
    };
    std::vector<std::string> effects;
    // Calls keeps log order, so the vector compares the order of the effects as well as which ones
    // occurred.
    for (const std::string& call : system.Calls(
             {"SetupCopyOEMInfA", "CopyFileA", "SetupInstallFromInfSectionA", "SetupDiRemoveDevice", "DeleteFileA",
              "UpdateDriverForPlugAndPlayDevicesA", "SetupDiInstallDevice", "CM_Reenumerate_DevNode"})) {
        const auto word = words.find(call);
        // An unknown call is kept with its full text rather than dropped, so a failing comparison
        // shows exactly what ran.
        effects.push_back(word == words.end() ? "unexpected: " + call : word->second);
    }
    return effects;
}

// One expected route: the platform, the earlier install, whether the recorder is attached, and the
// effect words in order.
struct FlowCase {
    const char* name;
    DWORD platform;
    Earlier earlier;
    bool attached;
    std::vector<std::string> effects;
};

// gtest prints the parameter through this overload in failure messages, so the name appears
// instead of the struct's bytes.
void PrintTo(const FlowCase& scenario, std::ostream* out) { *out << scenario.name; }

class InstallFlowTest : public ::testing::TestWithParam<FlowCase> {};

// Checks the result, the effects, the platform the library detected, and that every handle opened
// during the install was closed.
TEST_P(InstallFlowTest, TakesTheRouteOfThePlatformAndTheDevicesState)
{
    const FlowCase& flow = GetParam();
    FakeSetupSystem system = SystemFor(flow.platform, flow.earlier, flow.attached);
    Library library(system);

    EXPECT_EQ(library.InstallDevice(kInfPath, kDeviceId, kSection, nullptr), TRUE);
    EXPECT_EQ(Effects(system), flow.effects);
    EXPECT_EQ(library.PlatformCode(), flow.platform);
    EXPECT_EQ(system.OpenHandles(), 0u);
}

// On XP and 2000 the earlier install makes no difference: an absent device gets the files and a
// rescan of both hubs.
const std::vector<std::string> kNtPrepared = {"oem-inf", "files", "hub1", "hub2"};
// An attached device on XP or 2000 is bound with a single driver update after the OEM INF copy.
const std::vector<std::string> kNtBound = {"oem-inf", "update"};

// Each instance is named by the case's name field, so a failing case reads, for example,
// "Platforms/InstallFlowTest.W98_Broken_Attached".
INSTANTIATE_TEST_SUITE_P(
    Platforms, InstallFlowTest,
    ::testing::Values(
        FlowCase{"Xp_New_Absent", PLATFORM_WINXP, Earlier::None, false, kNtPrepared},
        FlowCase{"Xp_New_Attached", PLATFORM_WINXP, Earlier::None, true, kNtBound},
        FlowCase{"Xp_Installed_Absent", PLATFORM_WINXP, Earlier::Complete, false, kNtPrepared},
        FlowCase{"Xp_Installed_Attached", PLATFORM_WINXP, Earlier::Complete, true, kNtBound},
        FlowCase{"Xp_Broken_Absent", PLATFORM_WINXP, Earlier::Broken, false, kNtPrepared},
        FlowCase{"Xp_Broken_Attached", PLATFORM_WINXP, Earlier::Broken, true, kNtBound},
        FlowCase{"W2000_New_Absent", PLATFORM_WIN2000, Earlier::None, false, kNtPrepared},
        FlowCase{"W2000_New_Attached", PLATFORM_WIN2000, Earlier::None, true, kNtBound},
        FlowCase{"W2000_Installed_Absent", PLATFORM_WIN2000, Earlier::Complete, false, kNtPrepared},
        FlowCase{"W2000_Installed_Attached", PLATFORM_WIN2000, Earlier::Complete, true, kNtBound},
        FlowCase{"W2000_Broken_Absent", PLATFORM_WIN2000, Earlier::Broken, false, kNtPrepared},
        FlowCase{"W2000_Broken_Attached", PLATFORM_WIN2000, Earlier::Broken, true, kNtBound},
        FlowCase{"W98_New_Absent",
                 PLATFORM_WIN98,
                 Earlier::None,
                 false,
                 {"inf", "files", "drvdata", "drvidx", "hub1", "hub2"}},
        FlowCase{
            "W98_New_Attached", PLATFORM_WIN98, Earlier::None, true, {"inf", "files", "drvdata", "drvidx", "install"}},
        FlowCase{"W98_Installed_Absent",
                 PLATFORM_WIN98,
                 Earlier::Complete,
                 false,
                 {"inf", "files", "drvdata", "drvidx", "hub1", "hub2"}},
        FlowCase{"W98_Installed_Attached", PLATFORM_WIN98, Earlier::Complete, true, {"inf", "files", "install"}},
        FlowCase{"W98_Broken_Absent",
                 PLATFORM_WIN98,
                 Earlier::Broken,
                 false,
                 {"inf", "files", "drvdata", "drvidx", "hub1", "hub2"}},
        // The removed device is gone until the hubs are re-enumerated.
        FlowCase{"W98_Broken_Attached",
                 PLATFORM_WIN98,
                 Earlier::Broken,
                 true,
                 {"inf", "files", "remove", "drvdata", "drvidx", "hub1", "hub2"}},
        FlowCase{"Me_New_Absent",
                 PLATFORM_WINME,
                 Earlier::None,
                 false,
                 {"inf", "files", "drvdata", "drvidx", "hub1", "hub2"}},
        FlowCase{
            "Me_New_Attached", PLATFORM_WINME, Earlier::None, true, {"inf", "files", "drvdata", "drvidx", "install"}},
        FlowCase{"Me_Installed_Absent", PLATFORM_WINME, Earlier::Complete, false, {"inf", "files", "hub1", "hub2"}},
        FlowCase{"Me_Installed_Attached", PLATFORM_WINME, Earlier::Complete, true, {"inf", "files", "install"}},
        FlowCase{"Me_Broken_Absent",
                 PLATFORM_WINME,
                 Earlier::Broken,
                 false,
                 {"inf", "files", "drvdata", "drvidx", "hub1", "hub2"}},
        FlowCase{"Me_Broken_Attached",
                 PLATFORM_WINME,
                 Earlier::Broken,
                 true,
                 {"inf", "files", "remove", "drvdata", "drvidx", "hub1", "hub2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An install that must stop before any change: the version answered, the wait result, and the full
// expected log.
struct RefusalCase {
    const char* name;
    OsVersion version;
    DWORD pendingWait;
    std::vector<std::string> calls;
};

void PrintTo(const RefusalCase& scenario, std::ostream* out) { *out << scenario.name; }

class InstallRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(InstallRefusalTest, ChangesNothing)
{
    const RefusalCase& refusal = GetParam();
    // Starts from an XP system with an attached device and a complete earlier install, a case that
    // otherwise succeeds, so only the overridden version or wait result causes the refusal.
    FakeSetupSystem system = SystemFor(PLATFORM_WINXP, Earlier::Complete, true);
    system.version = refusal.version;
    system.waitResult = refusal.pendingWait;
    Library library(system);

    EXPECT_EQ(library.InstallDevice(kInfPath, kDeviceId, kSection, nullptr), FALSE);
    // The whole log is compared, so any call beyond the checks, including one that opens a handle,
    // fails the test.
    EXPECT_EQ(system.Log(), refusal.calls);
}

// The log when the wait reports nothing pending and the version is then rejected; the wait runs
// with a zero timeout.
const std::vector<std::string> kVersionChecked = {"CMP_WaitNoPendingInstallEvents 0", "GetVersionExA"};

INSTANTIATE_TEST_SUITE_P(
    Refusals, InstallRefusalTest,
    ::testing::Values(RefusalCase{"InstallationsPending",
                                  VersionOf(PLATFORM_WINXP),
                                  WAIT_TIMEOUT,
                                  {"CMP_WaitNoPendingInstallEvents 0"}},
                      RefusalCase{"Windows95", {4, 0, 950, VER_PLATFORM_WIN32_WINDOWS}, 0, kVersionChecked},
                      RefusalCase{"WindowsNt4", {4, 0, 1381, VER_PLATFORM_WIN32_NT}, 0, kVersionChecked},
                      RefusalCase{"Win32s", {3, 10, 0, VER_PLATFORM_WIN32s}, 0, kVersionChecked}),
    [](const auto& info) { return std::string(info.param.name); });

// With no version recorded, the install stops right after the version query, as it does for an
// unsupported version.
TEST(InstallFlow, AnUnreadableVersionOnTheFirstCallIsRefused)
{
    FakeSetupSystem system = SystemFor(PLATFORM_WINXP, Earlier::None, true);
    system.version.reset();
    Library library(system);
    EXPECT_EQ(library.InstallDevice(kInfPath, kDeviceId, kSection, nullptr), FALSE);
    EXPECT_EQ(system.Log(), kVersionChecked);
}

// PlatformCode follows the latest install: XP, then Me after the version changes, then
// PLATFORM_NONE once a Windows 95 version is refused.
TEST(InstallFlow, ThePlatformIsDetectedAgainOnEveryInstall)
{
    FakeSetupSystem system = SystemFor(PLATFORM_WINXP, Earlier::None, false);
    Library library(system);
    ASSERT_EQ(library.InstallDevice(kInfPath, kDeviceId, kSection, nullptr), TRUE);
    system.version = VersionOf(PLATFORM_WINME);
    ASSERT_EQ(library.InstallDevice(kInfPath, kDeviceId, kSection, nullptr), TRUE);
    EXPECT_EQ(library.PlatformCode(), PLATFORM_WINME);
    system.version = {4, 0, 950, VER_PLATFORM_WIN32_WINDOWS};
    EXPECT_EQ(library.InstallDevice(kInfPath, kDeviceId, kSection, nullptr), FALSE);
    EXPECT_EQ(library.PlatformCode(), PLATFORM_NONE);
}

// Both copy routes are planted to fail, the NT OEM INF copy and the 9x CopyFileA, so each platform
// fails at its first preparing step.
TEST(InstallFlow, FailedPreparationLeavesTheDeviceAlone)
{
    for (DWORD platform : {PLATFORM_WIN98, PLATFORM_WINME, PLATFORM_WIN2000, PLATFORM_WINXP}) {
        SCOPED_TRACE(platform);
        FakeSetupSystem system = SystemFor(platform, Earlier::Broken, true);
        system.failures["SetupCopyOEMInfA"] = ERROR_ACCESS_DENIED;
        system.failures["CopyFileA"] = ERROR_ACCESS_DENIED;
        Library library(system);

        EXPECT_EQ(library.InstallDevice(kInfPath, kDeviceId, kSection, nullptr), FALSE);
        // No registry lookup, removal, install, driver update or hub rescan follows the failed
        // copy, even with a broken earlier install and the device attached.
        EXPECT_TRUE(system
                        .Calls({"RegOpenKeyExA", "SetupDiRemoveDevice", "SetupDiInstallDevice",
                                "UpdateDriverForPlugAndPlayDevicesA", "CM_Reenumerate_DevNode"})
                        .empty());
        EXPECT_EQ(system.OpenHandles(), 0u);
    }
}

// On XP the install's result and the last error come from UpdateDriverForPlugAndPlayDevicesA
// unchanged.
TEST(InstallFlow, OnXpTheResultIsThatOfTheDriverUpdate)
{
    FakeSetupSystem system = SystemFor(PLATFORM_WINXP, Earlier::Complete, true);
    system.updateResult = FALSE;
    system.updateError = 0xE000020B; // no such device installed
    Library library(system);

    EXPECT_EQ(library.InstallDevice(kInfPath, kDeviceId, kSection, nullptr), FALSE);
    EXPECT_EQ(system.LastError(), 0xE000020Bu);
}

// The broken instance alone does not trigger SetupDiRemoveDevice; the W98_Broken_Attached case
// shows that removal needs the attached device.
TEST(InstallFlow, OnWindows98ABrokenInstanceOfAnAbsentDeviceRemovesNothing)
{
    FakeSetupSystem system = SystemFor(PLATFORM_WIN98, Earlier::Broken, false);
    Library library(system);
    ASSERT_EQ(library.InstallDevice(kInfPath, kDeviceId, kSection, nullptr), TRUE);
    EXPECT_TRUE(system.Calls({"SetupDiRemoveDevice"}).empty());
}

// One answer of CheckForInProgressInstallations: how the wait function was looked up, what the
// wait returned, and the expected result.
struct PendingCase {
    const char* name;
    Lookup lookup;
    DWORD waitResult;
    BOOL inProgress;
};

void PrintTo(const PendingCase& scenario, std::ostream* out) { *out << scenario.name; }

class PendingInstallationsTest : public ::testing::TestWithParam<PendingCase> {};

// The wait is called once with a zero timeout, and nothing else is logged.
TEST_P(PendingInstallationsTest, AnswersFromTheWaitWithoutTimeOut)
{
    FakeSetupSystem system;
    system.waitLookup = GetParam().lookup;
    system.waitResult = GetParam().waitResult;
    Library library(system);
    EXPECT_EQ(library.CheckForInProgressInstallations(), GetParam().inProgress);
    EXPECT_EQ(system.Log(), std::vector<std::string>{"CMP_WaitNoPendingInstallEvents 0"});
}

// Only WAIT_TIMEOUT and a missing setup library count as pending; success, a failed wait and a
// missing wait procedure do not.
INSTANTIATE_TEST_SUITE_P(Lookups, PendingInstallationsTest,
                         ::testing::Values(PendingCase{"StillPending", Lookup::Called, WAIT_TIMEOUT, TRUE},
                                           PendingCase{"Done", Lookup::Called, 0, FALSE},
                                           PendingCase{"WaitFailed", Lookup::Called, 0xFFFFFFFF, FALSE},
                                           PendingCase{"NoSetupLibrary", Lookup::LibraryMissing, 0, TRUE},
                                           PendingCase{"NoWaitFunction", Lookup::ProcedureMissing, 0, FALSE}),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing wait procedure counts as nothing pending, so an attached device on XP is still bound
// through the driver update.
TEST(InstallFlow, WithoutTheWaitFunctionTheInstallGoesAhead)
{
    FakeSetupSystem system = SystemFor(PLATFORM_WINXP, Earlier::None, true);
    system.waitLookup = Lookup::ProcedureMissing;
    Library library(system);
    EXPECT_EQ(library.InstallDevice(kInfPath, kDeviceId, kSection, nullptr), TRUE);
    EXPECT_EQ(Effects(system), kNtBound);
}

} // namespace
} // namespace nexinst::testing
