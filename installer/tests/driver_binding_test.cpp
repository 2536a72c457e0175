/*
 * Runs the driver-binding flow of Components against a FakeSetupSystem and checks the exact
 * SetupAPI calls it makes. InstallDriver9x is expected to read the INF's class, open a set of
 * present devices of that class, and find the requested device's record. It then rewrites the
 * record's install parameters and scans the compatible-driver list for a hardware ID equal to the
 * device's, ignoring case. It selects that driver if one is found and installs. Once the set is
 * open, it destroys the driver list and the set whichever step ends the run. InstallDriverNT is
 * expected to pass the whole job to UpdateDriverForPlugAndPlayDevicesA and to refuse on the
 * Windows 98 family.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "components.h"

namespace nexinst::testing {
namespace {

// The failure code these tests plant; AttachedRecorder gives it a message, so traced failure lines
// carry text after the hex code.
constexpr DWORD kDenied = ERROR_ACCESS_DENIED;

// The recorder attached beside a device of another class; the INF offers two drivers.
FakeSetupSystem AttachedRecorder(std::vector<FakeDriver> drivers)
{
    FakeSetupSystem system;
    // The recorder is devices[1], so the fake reports it as dev=2 (DevInst is index plus one); the
    // first device is in another class and stays out of the class-filtered set.
    system.devices = {DeviceWithIds({"PCI\\VEN_8086&DEV_7112"}, kOtherClass), Recorder()};
    system.infClass = kUsbClass;
    // A driver's position in this list is its enumeration index; each entry pairs a hardware ID
    // with an optional error for its detail size query.
    system.compatibleDrivers = std::move(drivers);
    system.messages[kDenied] = "Access is denied.";
    return system;
}

std::vector<std::string> DriverCalls(const FakeSetupSystem& system)
{
    // Keeps only these functions' entries, in the order they were made, so unrelated calls such as
    // FormatMessageA do not disturb the comparisons.
    return system.Calls({"SetupDiGetINFClassA", "SetupDiGetClassDevsA", "SetupDiGetDeviceInstallParamsA",
                         "SetupDiSetDeviceInstallParamsA", "SetupDiSetSelectedDevice", "SetupDiBuildDriverInfoList",
                         "SetupDiEnumDriverInfoA", "SetupDiGetDriverInfoDetailA", "SetupDiSetSelectedDriverA",
                         "SetupDiInstallDevice", "SetupDiDestroyDriverInfoList", "SetupDiDestroyDeviceInfoList"});
}

TEST(InstallDriver9x, SelectsTheInfsDriverForTheDeviceAndInstallsIt)
{
    // Driver 0 carries another ID and driver 1 carries the device's ID in lower case, so the match
    // must ignore case.
    FakeSetupSystem system = AttachedRecorder({{"USB\\VID_9999&PID_0001", {}}, {"usb\\vid_1234&pid_5678", {}}});
    Components parts(system, PLATFORM_WIN98);

    EXPECT_TRUE(parts.flow.InstallDriver9x(kDeviceId, kInfPath, nullptr));
    // Each detail is read twice: first with size 0 to learn the size, then with that size. 821 is
    // 800 plus the 21 characters of either hardware ID in the fake. The scan stops at the match,
    // so index 2 is never asked for.
    const std::vector<std::string> expected = {
        "SetupDiGetINFClassA C:\\Package\\Driver\\recorder.inf",
        "SetupDiGetClassDevsA class flags=0x2",
        "SetupDiGetDeviceInstallParamsA dev=2",
        // The flags read are replaced, the rest of the record is handed back as read.
        "SetupDiSetDeviceInstallParamsA dev=2 flags=0x1010000 path=C:\\Package\\Driver\\recorder.inf kept",
        "SetupDiSetSelectedDevice dev=2",
        "SetupDiBuildDriverInfoList dev=2 type=2",
        "SetupDiEnumDriverInfoA 0",
        "SetupDiGetDriverInfoDetailA 0 size=0",
        "SetupDiGetDriverInfoDetailA 0 size=821",
        "SetupDiEnumDriverInfoA 1",
        "SetupDiGetDriverInfoDetailA 1 size=0",
        "SetupDiGetDriverInfoDetailA 1 size=821",
        "SetupDiSetSelectedDriverA 1",
        "SetupDiInstallDevice dev=2",
        "SetupDiDestroyDriverInfoList dev=2 type=2",
        "SetupDiDestroyDeviceInfoList",
    };
    EXPECT_EQ(DriverCalls(system), expected);
    EXPECT_TRUE(system.Traced("SetupDiEnumDriverInfo FAILURE: (0x00000000)\n"));
    EXPECT_EQ(system.LastError(), ERROR_SUCCESS);
    // Every set, INF, key and queue context the flow opened must have been released.
    EXPECT_EQ(system.OpenHandles(), 0u);
}

TEST(InstallDriver9x, WithoutAMatchingDriverWindowsChoosesAndTheLastErrorDecides)
{
    // Neither driver matches, so no driver is selected, yet SetupDiInstallDevice is still called
    // exactly once.
    FakeSetupSystem system = AttachedRecorder({{"USB\\VID_9999&PID_0001", {}}, {kRevisionId, {}}});
    Components parts(system, PLATFORM_WINME);
    EXPECT_TRUE(parts.flow.InstallDriver9x(kDeviceId, kInfPath, nullptr));
    EXPECT_TRUE(system.Calls({"SetupDiSetSelectedDriverA"}).empty());
    EXPECT_EQ(system.Calls({"SetupDiInstallDevice"}).size(), 1u);

    // With an empty driver list the install step alone decides: its planted error becomes both the
    // result and the last error.
    FakeSetupSystem refused = AttachedRecorder({});
    refused.failures["SetupDiInstallDevice"] = kDenied;
    Components refusedParts(refused, PLATFORM_WINME);
    EXPECT_FALSE(refusedParts.flow.InstallDriver9x(kDeviceId, kInfPath, nullptr));
    EXPECT_EQ(refused.LastError(), kDenied);
}

TEST(InstallDriver9x, ADriverThatCannotBeSizedIsPassedOver)
{
    // Both drivers carry the device's ID, but the first answers its size query with access denied
    // rather than insufficient buffer, so it is never read in full and driver 1 is selected.
    FakeSetupSystem system = AttachedRecorder({{kDeviceId, kDenied}, {kDeviceId, {}}});
    Components parts(system, PLATFORM_WIN98);
    EXPECT_TRUE(parts.flow.InstallDriver9x(kDeviceId, kInfPath, nullptr));
    EXPECT_EQ(system.Calls({"SetupDiGetDriverInfoDetailA", "SetupDiSetSelectedDriverA"}),
              (std::vector<std::string>{"SetupDiGetDriverInfoDetailA 0 size=0", "SetupDiGetDriverInfoDetailA 1 size=0",
                                        "SetupDiGetDriverInfoDetailA 1 size=821", "SetupDiSetSelectedDriverA 1"}));
}

// One parametrized case: the fake call made to fail, the label its failure is traced under, and
// the call that must then never appear.
struct FailedStep {
    const char* call;
    const char* label;
    const char* notReached; // the next step, which must not run; none after the last
};

class InstallDriver9xStepTest : public ::testing::TestWithParam<FailedStep> {};

TEST_P(InstallDriver9xStepTest, LeavesTheStepsErrorAndCleansUp)
{
    const FailedStep& step = GetParam();
    // A single matching driver, so every step down to SetupDiInstallDevice is reached unless the
    // planted failure stops it.
    FakeSetupSystem system = AttachedRecorder({{kDeviceId, {}}});
    // The fake honours a planted SetupDiGetDriverInfoDetailA failure only on the sized read, so
    // that case fails after a size query that went as usual.
    system.failures[step.call] = kDenied;
    Components parts(system, PLATFORM_WIN98);

    EXPECT_FALSE(parts.flow.InstallDriver9x(kDeviceId, kInfPath, nullptr));
    EXPECT_EQ(system.LastError(), kDenied);
    // 0x00000005 is ERROR_ACCESS_DENIED in hex, followed by the message AttachedRecorder planted.
    EXPECT_TRUE(system.Traced(std::string(step.label) + " FAILURE: (0x00000005)Access is denied.\n"));
    if (step.notReached) {
        EXPECT_TRUE(system.Calls({step.notReached}).empty());
    }
    const std::vector<std::string> calls = DriverCalls(system);
    // Whichever step failed, the driver list and then the device set must be the last two calls.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "SetupDiDestroyDriverInfoList dev=2 type=2");
    EXPECT_EQ(calls.back(), "SetupDiDestroyDeviceInfoList");
    EXPECT_EQ(system.OpenHandles(), 0u);
}

// Each case is named after its failed call, so a failing test names its step.
INSTANTIATE_TEST_SUITE_P(
    Steps, InstallDriver9xStepTest,
    ::testing::Values(
        FailedStep{"SetupDiGetDeviceInstallParamsA", "SetupDiGetDeviceInstallParams", "SetupDiSetDeviceInstallParamsA"},
        FailedStep{"SetupDiSetDeviceInstallParamsA", "SetupDiGetDeviceInstallParams2", "SetupDiSetSelectedDevice"},
        FailedStep{"SetupDiSetSelectedDevice", "SetupDiSelectedDevice", "SetupDiBuildDriverInfoList"},
        FailedStep{"SetupDiBuildDriverInfoList", "SetupDiBuildDriverInfoList", "SetupDiEnumDriverInfoA"},
        FailedStep{"SetupDiGetDriverInfoDetailA", "SetupDiGetDriverInfoDetail", "SetupDiInstallDevice"},
        FailedStep{"SetupDiSetSelectedDriverA", "SetupDiSetSelectedDriver", "SetupDiInstallDevice"},
        FailedStep{"SetupDiInstallDevice", "SetupDiInstallDevice", nullptr}),
    [](const auto& info) { return std::string(info.param.call); });

TEST(InstallDriver9x, AnInfWithoutClassOrAClassWithoutDevicesEndsAtOnce)
{
    FakeSetupSystem noClass = AttachedRecorder({});
    // Without an INF class the fake's SetupDiGetINFClassA fails with ERROR_FILE_NOT_FOUND, and no
    // device set may be requested.
    noClass.infClass.reset();
    Components noClassParts(noClass, PLATFORM_WIN98);
    EXPECT_FALSE(noClassParts.flow.InstallDriver9x(kDeviceId, kInfPath, nullptr));
    EXPECT_EQ(noClass.LastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(noClass.TracedFailure("GetINFClass"));
    EXPECT_TRUE(noClass.Calls({"SetupDiGetClassDevsA"}).empty());

    FakeSetupSystem noSet = AttachedRecorder({});
    // If the set cannot be opened there is nothing to destroy, yet no handle may be left open.
    noSet.failures["SetupDiGetClassDevsA"] = kDenied;
    Components noSetParts(noSet, PLATFORM_WIN98);
    EXPECT_FALSE(noSetParts.flow.InstallDriver9x(kDeviceId, kInfPath, nullptr));
    EXPECT_TRUE(noSet.Traced("GetClassDevs(All Present USB Devices) FAILURE: (0x00000005)Access is denied.\n"));
    EXPECT_EQ(noSet.OpenHandles(), 0u);
}

TEST(InstallDriver9x, ADeviceMissingFromTheInfsClassFailsOnItsEmptyRecord)
{
    FakeSetupSystem system = AttachedRecorder({{kDeviceId, {}}});
    // Moving the recorder out of the INF's class leaves the set empty. The flow then goes on with
    // a blank record (DevInst 0, logged as dev=0), which the fake rejects with
    // ERROR_INVALID_PARAMETER, so nothing is written or installed.
    system.devices[1].classGuid = kOtherClass;
    Components parts(system, PLATFORM_WIN98);

    EXPECT_FALSE(parts.flow.InstallDriver9x(kDeviceId, kInfPath, nullptr));
    EXPECT_EQ(system.LastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(system.Calls({"SetupDiGetDeviceInstallParamsA"}),
              std::vector<std::string>{"SetupDiGetDeviceInstallParamsA dev=0"});
    EXPECT_TRUE(system.Calls({"SetupDiSetDeviceInstallParamsA", "SetupDiInstallDevice"}).empty());
}

TEST(InstallDriver9x, AnInfPathTooLongForTheParameterRecordIsRefusedNotCut)
{
    for (const std::size_t length : {259u, 260u, 400u}) {
        SCOPED_TRACE(length);
        // 3 characters of drive prefix, length minus 7 letters and 4 of extension give exactly
        // length characters.
        const std::string infPath = "C:\\" + std::string(length - 7, 'd') + ".inf";
        ASSERT_EQ(infPath.size(), length);
        FakeSetupSystem system = AttachedRecorder({{kDeviceId, {}}});
        Components parts(system, PLATFORM_WIN98);

        // MAX_PATH is 260, so only 259 leaves room for the terminator. Paths of 260 and 400 must
        // fail with ERROR_FILENAME_EXCED_RANGE before the parameters are written, rather than
        // being cut.
        const bool fits = length < MAX_PATH;
        EXPECT_EQ(parts.flow.InstallDriver9x(kDeviceId, infPath, nullptr), fits);
        EXPECT_EQ(system.Calls({"SetupDiSetDeviceInstallParamsA"}).size(), fits ? 1u : 0u);
        EXPECT_EQ(system.LastError(), fits ? ERROR_SUCCESS : ERROR_FILENAME_EXCED_RANGE);
    }
}

// lookup sets how the fake resolves the update function, updated is what that call returns when
// reached, and result is what InstallDriverNT must return.
struct UpdateCase {
    const char* name;
    Lookup lookup;
    BOOL updated;
    bool result;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const UpdateCase& scenario, std::ostream* out) { *out << scenario.name; }

class InstallDriverNtTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(InstallDriverNtTest, FollowsTheDriverUpdate)
{
    FakeSetupSystem system = AttachedRecorder({});
    system.newdevLookup = GetParam().lookup;
    system.updateResult = GetParam().updated;
    // Only matters when the update returns FALSE; the fake then leaves this as the last error.
    system.updateError = kDenied;
    Components parts(system, PLATFORM_WIN2000);

    EXPECT_EQ(parts.flow.InstallDriverNT(kDeviceId, kInfPath, nullptr), GetParam().result);
    // The fake records the attempt even when the library or function is missing, so this first
    // entry exists in every case; the flags passed are zero.
    EXPECT_EQ(system.Log().front(),
              "UpdateDriverForPlugAndPlayDevicesA USB\\VID_1234&PID_5678 C:\\Package\\Driver\\recorder.inf flags=0x0");
    if (GetParam().lookup == Lookup::Called && !GetParam().updated) {
        EXPECT_EQ(system.LastError(), kDenied);
        EXPECT_TRUE(system.Traced("UpdateDriverForPlugAndPlayDevices FAILURE: (0x00000005)Access is denied.\n"));
    }
    // A missing library must leave ERROR_MOD_NOT_FOUND as the last error; for a missing function
    // only the false result is checked.
    if (GetParam().lookup == Lookup::LibraryMissing) {
        EXPECT_EQ(system.LastError(), ERROR_MOD_NOT_FOUND);
    }
}

INSTANTIATE_TEST_SUITE_P(Lookups, InstallDriverNtTest,
                         ::testing::Values(UpdateCase{"Updated", Lookup::Called, TRUE, true},
                                           UpdateCase{"NotUpdated", Lookup::Called, FALSE, false},
                                           UpdateCase{"NoNewdevLibrary", Lookup::LibraryMissing, FALSE, false},
                                           UpdateCase{"NoUpdateFunction", Lookup::ProcedureMissing, FALSE, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// On the 98 family InstallDriverNT must fail before making any recorded call.
TEST(InstallDriverNt, RefusesOnTheWindows98Family)
{
    for (DWORD platform : {PLATFORM_WIN98, PLATFORM_WINME}) {
        FakeSetupSystem system = AttachedRecorder({});
        Components parts(system, platform);
        EXPECT_FALSE(parts.flow.InstallDriverNT(kDeviceId, kInfPath, nullptr));
        EXPECT_TRUE(system.Log().empty());
    }
}

} // namespace
} // namespace nexinst::testing
