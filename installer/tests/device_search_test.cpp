/*
 * Tests DeviceSearch through Components over a FakeSetupSystem: each test sets the fake's devices,
 * failures, enumerators or device nodes, then checks the answer, the calls logged, the trace lines
 * and that no handle is left open. The tests cover matching of whole hardware IDs, the record
 * FindDeviceAt writes, how trouble reading another device's IDs affects a search, the limit to
 * present devices, removal of a device with its driver key, re-enumeration of the USB root hubs,
 * and recognition of device-change messages on each platform.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "components.h"

namespace nexinst::testing {
namespace {

// With the text for ERROR_ACCESS_DENIED registered, a traced failure reads "(0x00000005)Access is
// denied.".
FakeSetupSystem WithDevices(std::vector<FakeDevice> devices)
{
    FakeSetupSystem system;
    system.devices = std::move(devices);
    system.messages[ERROR_ACCESS_DENIED] = "Access is denied.";
    return system;
}

struct IdCase {
    const char* searched;
    bool found;
};

class HardwareIdTest : public ::testing::TestWithParam<IdCase> {};

// Lower-case spellings match, while a bare prefix and a shortened or lengthened revision do not,
// so only a whole ID matches in any case; the empty ID finds nothing.
TEST_P(HardwareIdTest, MatchesWholeIdsInAnyCase)
{
    FakeSetupSystem system = WithDevices({DeviceWithIds({"PCI\\VEN_8086&DEV_7112"}, kOtherClass), Recorder()});
    Components parts(system, PLATFORM_WINXP);
    EXPECT_EQ(parts.search.FindExistingDevice(GetParam().searched), GetParam().found);
    // No open handles means the device set the search made was released.
    EXPECT_EQ(system.OpenHandles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ids, HardwareIdTest,
                         ::testing::Values(IdCase{kRevisionId, true}, IdCase{kDeviceId, true},
                                           IdCase{"usb\\vid_1234&pid_5678&rev_0100", true},
                                           IdCase{"usb\\vid_1234&pid_5678", true}, IdCase{"USB\\VID_1234", false},
                                           IdCase{"USB\\VID_1234&PID_5678&REV_01", false},
                                           IdCase{"USB\\VID_1234&PID_5678&REV_01000", false},
                                           IdCase{"PCI\\VEN_8086&DEV_7112", true}, IdCase{"", false}));

// A miss leaves the caller's record exactly as it was. A hit fills in the size, class and node of
// the recorder, which is second in the list and reported as node 2.
TEST(FindDeviceAt, WritesTheRecordOfTheMatchingDeviceOnly)
{
    FakeSetupSystem system = WithDevices({DeviceWithIds({"PCI\\VEN_8086&DEV_7112"}, kOtherClass), Recorder()});
    Components parts(system, PLATFORM_WINXP);
    const DeviceInfoList set = parts.search.GetAllPresentDevices();

    SP_DEVINFO_DATA untouched;
    untouched.DevInst = 77;
    SP_DEVINFO_DATA device = untouched;
    EXPECT_FALSE(parts.search.FindDeviceAt(set.get(), "USB\\VID_1234", &device));
    EXPECT_EQ(device, untouched);

    EXPECT_TRUE(parts.search.FindDeviceAt(set.get(), kDeviceId, &device));
    EXPECT_EQ(device.DevInst, 2u);
    EXPECT_EQ(device.cbSize, sizeof(SP_DEVINFO_DATA));
    EXPECT_EQ(device.ClassGuid, kUsbClass);
}

// Each of a null set, a null ID and a null record is refused before any system call, as the empty
// log shows.
TEST(FindDeviceAt, RefusesMissingArgumentsWithoutAsking)
{
    FakeSetupSystem system = WithDevices({Recorder()});
    Components parts(system, PLATFORM_WINXP);
    const DeviceInfoList set = parts.search.GetAllPresentDevices();
    system.ForgetCalls();
    SP_DEVINFO_DATA device;
    EXPECT_FALSE(parts.search.FindDeviceAt(nullptr, kDeviceId, &device));
    EXPECT_FALSE(parts.search.FindDeviceAt(set.get(), nullptr, &device));
    EXPECT_FALSE(parts.search.FindDeviceAt(set.get(), kDeviceId, nullptr));
    EXPECT_TRUE(system.Log().empty());
}

// What a device ahead of the recorder does to the search.
struct PropertyCase {
    const char* name;
    FakeDevice ahead;
    bool found;
    // The trace line the case must produce, or null when no trace is checked.
    const char* traced;
};

void PrintTo(const PropertyCase& scenario, std::ostream* out) { *out << scenario.name; }

class HardwareIdPropertyTest : public ::testing::TestWithParam<PropertyCase> {};

// The recorder always comes after the device ahead, so whether it is found shows if trouble with
// the first device ends the search.
TEST_P(HardwareIdPropertyTest, ReadsOrPassesOverTheDeviceAhead)
{
    const PropertyCase& scenario = GetParam();
    FakeSetupSystem system = WithDevices({scenario.ahead, Recorder()});
    Components parts(system, PLATFORM_WINXP);

    EXPECT_EQ(parts.search.FindExistingDevice(kDeviceId), scenario.found);
    if (scenario.traced) {
        EXPECT_TRUE(system.Traced(scenario.traced)) << ::testing::PrintToString(system.DebugLines());
    }
    EXPECT_EQ(system.OpenHandles(), 0u);
}

// The two error codes make the fake fail the size query or the read of the hardware IDs;
// understatedSizes is handed to the fake for the case where the IDs outgrow the size first
// reported.
FakeDevice Ahead(std::optional<std::string> ids, std::optional<DWORD> sizeQueryError = {},
                 std::optional<DWORD> readError = {}, unsigned understatedSizes = 0)
{
    FakeDevice device;
    device.hardwareIds = std::move(ids);
    device.sizeQueryError = sizeQueryError;
    device.readError = readError;
    device.understatedSizes = understatedSizes;
    return device;
}

const std::string kOther = MultiString({"HID\\VID_0001"});

// Only a failed read of IDs whose size is known ends the search. Missing, unsizable, growing,
// unterminated and empty lists are passed over, and the search goes on to the recorder.
INSTANTIATE_TEST_SUITE_P(
    Properties, HardwareIdPropertyTest,
    ::testing::Values(PropertyCase{"NoHardwareIds", Ahead(std::nullopt), true, nullptr},
                      PropertyCase{"UnsizableIds", Ahead(kOther, ERROR_ACCESS_DENIED), true,
                                   "Debugging1 FAILURE: (0x00000005)Access is denied.\n"},
                      PropertyCase{"IdsOutgrowTheirSize", Ahead(kOther, {}, {}, 3), true, nullptr},
                      PropertyCase{"ListWithoutTerminators", Ahead(std::string("HID\\VID_0001")), true, nullptr},
                      PropertyCase{"EmptyList", Ahead(std::string()), true, nullptr},
                      PropertyCase{"UnreadableIds", Ahead(kOther, {}, ERROR_ACCESS_DENIED), false,
                                   "GetDeviceRegistryProperty FAILURE: (0x00000005)Access is denied.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The only device's IDs lack any terminator, yet the whole device ID still matches, while the
// longer revision ID is not matched against the cut-off text.
TEST(FindDeviceAt, AnIdCutOffByTheEndOfItsBlockIsComparedAsFarAsItGoes)
{
    FakeSetupSystem system = WithDevices({Ahead(std::string(kDeviceId))});
    Components parts(system, PLATFORM_WINXP);
    EXPECT_TRUE(parts.search.FindExistingDevice(kDeviceId));
    EXPECT_FALSE(parts.search.FindExistingDevice(kRevisionId));
}

TEST(FindExistingDevice, SeesOnlyPresentDevices)
{
    FakeDevice unplugged = Recorder();
    unplugged.present = false;
    FakeSetupSystem system = WithDevices({unplugged});
    Components parts(system, PLATFORM_WINXP);
    EXPECT_FALSE(parts.search.FindExistingDevice(kDeviceId));
    // The flags are 0x6, that is DIGCF_PRESENT together with DIGCF_ALLCLASSES, so unplugged
    // devices are left out of the set.
    EXPECT_EQ(system.Log().front(), "SetupDiGetClassDevsA flags=0x6");
}

TEST(FindExistingDevice, ASetWindowsRefusesFindsNothing)
{
    FakeSetupSystem system = WithDevices({Recorder()});
    system.failures["SetupDiGetClassDevsA"] = ERROR_ACCESS_DENIED;
    Components parts(system, PLATFORM_WINXP);
    EXPECT_FALSE(parts.search.FindExistingDevice(kDeviceId));
    // When the device set cannot be made, the search reports false and traces the failure under
    // its label.
    EXPECT_TRUE(system.Traced("GetClassDevs(All Present Devices) FAILURE: (0x00000005)Access is denied.\n"));
}

TEST(RemoveUSBDevice, RemovesTheDeviceAndItsDriverKey)
{
    FakeSetupSystem system = WithDevices({DeviceWithIds({"PCI\\VEN_8086&DEV_7112"}, kOtherClass), Recorder()});
    Components parts(system, PLATFORM_WIN98);
    EXPECT_TRUE(parts.search.RemoveUSBDevice(kDeviceId));
    // Scope 1 is DICS_FLAG_GLOBAL and type 2 is DIREG_DRV, so the global driver key of node 2 is
    // deleted right after the removal.
    EXPECT_EQ(system.Calls({"SetupDiRemoveDevice", "SetupDiDeleteDevRegKey"}),
              (std::vector<std::string>{"SetupDiRemoveDevice dev=2",
                                        "SetupDiDeleteDevRegKey dev=2 scope=1 profile=0 type=2"}));
    EXPECT_TRUE(system.devices[1].removed);
    EXPECT_FALSE(system.devices[0].removed);
    EXPECT_EQ(system.OpenHandles(), 0u);
}

TEST(RemoveUSBDevice, AnIdNoPresentDeviceHasRemovesNothing)
{
    FakeSetupSystem system = WithDevices({DeviceWithIds({"PCI\\VEN_8086&DEV_7112"}, kOtherClass), Recorder()});
    Components parts(system, PLATFORM_WIN98);
    EXPECT_FALSE(parts.search.RemoveUSBDevice("USB\\VID_1234&PID_9999"));
    EXPECT_TRUE(system.Calls({"SetupDiRemoveDevice", "SetupDiDeleteDevRegKey"}).empty());
    EXPECT_EQ(system.OpenHandles(), 0u);
}

// A failed deletion of the driver key still counts as success, while a refused removal gives false
// and skips the key deletion.
TEST(RemoveDevice, OnlyTheRemovalDecides)
{
    FakeSetupSystem keyStays = WithDevices({Recorder()});
    keyStays.failures["SetupDiDeleteDevRegKey"] = ERROR_ACCESS_DENIED;
    Components keyStaysParts(keyStays, PLATFORM_WIN98);
    EXPECT_TRUE(keyStaysParts.search.RemoveUSBDevice(kDeviceId));

    FakeDevice stuck = Recorder();
    stuck.removalFails = true;
    FakeSetupSystem refused = WithDevices({stuck});
    Components refusedParts(refused, PLATFORM_WIN98);
    EXPECT_FALSE(refusedParts.search.RemoveUSBDevice(kDeviceId));
    EXPECT_TRUE(refused.Calls({"SetupDiDeleteDevRegKey"}).empty());
}

// The enumerator "usb" sits at index 2 in lower case, and its root-hub list names two hubs, with
// device nodes 11 and 12.
FakeSetupSystem TwoHostControllers()
{
    FakeSetupSystem system;
    system.enumerators = {"ROOT", "PCI", "usb", "HID"};
    system.deviceIdLists["usb\\ROOT_HUB"] = {"USB\\ROOT_HUB\\4&1A", "USB\\ROOT_HUB\\4&2B"};
    system.devNodes = {{"USB\\ROOT_HUB\\4&1A", 11}, {"USB\\ROOT_HUB\\4&2B", 12}};
    return system;
}

std::vector<std::string> HubCalls(const FakeSetupSystem& system)
{
    return system.Calls(
        {"CM_Get_Device_ID_List_SizeA", "CM_Get_Device_ID_ListA", "CM_Locate_DevNodeA", "CM_Reenumerate_DevNode"});
}

TEST(HardwareUpateList, ReenumeratesTheRootHubsOfEveryHostController)
{
    FakeSetupSystem system = TwoHostControllers();
    Components parts(system, PLATFORM_WINXP);
    EXPECT_TRUE(parts.search.HardwareUpateList());
    // The ID list is asked for under the enumerator name as Windows gave it, joined to ROOT_HUB,
    // with flags 1 (CM_GETIDLIST_FILTER_ENUMERATOR); each hub is then located and re-enumerated in
    // list order.
    EXPECT_EQ(HubCalls(system), (std::vector<std::string>{
                                    "CM_Get_Device_ID_List_SizeA usb\\ROOT_HUB flags=1",
                                    "CM_Get_Device_ID_ListA usb\\ROOT_HUB flags=1",
                                    "CM_Locate_DevNodeA USB\\ROOT_HUB\\4&1A flags=0",
                                    "CM_Reenumerate_DevNode 11 flags=0",
                                    "CM_Locate_DevNodeA USB\\ROOT_HUB\\4&2B flags=0",
                                    "CM_Reenumerate_DevNode 12 flags=0",
                                }));
    // The walk ends at the first index Windows has no enumerator for.
    EXPECT_EQ(system.Calls({"CM_Enumerate_EnumeratorsA"}).back(), "CM_Enumerate_EnumeratorsA 4");
}

TEST(HardwareUpateList, AHubThatCannotBeLocatedDoesNotStopTheOthers)
{
    FakeSetupSystem system = TwoHostControllers();
    system.devNodes.erase("USB\\ROOT_HUB\\4&1A");
    Components parts(system, PLATFORM_WINXP);
    EXPECT_TRUE(parts.search.HardwareUpateList());
    // The hub that cannot be located is skipped, and the second hub is still re-enumerated.
    EXPECT_EQ(system.Calls({"CM_Reenumerate_DevNode"}), std::vector<std::string>{"CM_Reenumerate_DevNode 12 flags=0"});
}

TEST(HardwareUpateList, FailedListsAndEnumeratorsAreSkipped)
{
    // The first two fail the ID-list size query and the list read, and the third fails only the
    // enumerator at index 2, which is "usb".
    for (const char* failing :
         {"CM_Get_Device_ID_List_SizeA", "CM_Get_Device_ID_ListA", "CM_Enumerate_EnumeratorsA 2"}) {
        SCOPED_TRACE(failing);
        FakeSetupSystem system = TwoHostControllers();
        system.failures[failing] = 1;
        Components parts(system, PLATFORM_WINXP);
        EXPECT_TRUE(parts.search.HardwareUpateList());
        EXPECT_TRUE(system.Calls({"CM_Reenumerate_DevNode"}).empty());
        // Five enumerator calls, indexes 0 to 4, show the walk runs to its usual end after each
        // failure, and the result stays true.
        EXPECT_EQ(system.Calls({"CM_Enumerate_EnumeratorsA"}).size(), 5u);
    }
}

// --- device arrival ---

struct PluggedCase {
    const char* name;
    DWORD platform;
    UINT message;
    WPARAM event;
    DWORD recordType;
    const char* idPart;
    bool attached;
    bool plugged;
};

void PrintTo(const PluggedCase& scenario, std::ostream* out) { *out << scenario.name; }

class IsDevicePluggedTest : public ::testing::TestWithParam<PluggedCase> {};

TEST_P(IsDevicePluggedTest, RecognisesTheDevice)
{
    const PluggedCase& scenario = GetParam();
    FakeSetupSystem system = WithDevices({});
    if (scenario.attached)
        system.devices.push_back(Recorder());
    // Node 31 answers with a mixed-case instance ID, so the cases show how case is handled.
    system.devNodeIds[31] = "USB\\Vid_1234&Pid_5678\\5&2A7C&0&1";
    Components parts(system, scenario.platform);

    // The record holds its size, its device type, a reserved zero and node 31.
    DEV_BROADCAST_DEVNODE record{sizeof(DEV_BROADCAST_DEVNODE), scenario.recordType, 0, 31};
    const bool plugged = parts.search.IsDevicePlugged(scenario.message, scenario.event,
                                                      reinterpret_cast<LPARAM>(&record), scenario.idPart);
    EXPECT_EQ(plugged, scenario.plugged);
}

// Any message other than WM_DEVICECHANGE must be ignored.
constexpr UINT kPaint = 0x000F;

// On 98 and Me only a devnode arrival counts, and the part must occur in the node's ID. The
// upper-case part matches the mixed-case ID while the lower-case part does not, and attachment
// plays no part. On 2000 and XP any WM_DEVICECHANGE event counts when a present device has the
// whole ID in any case, whatever the record says.
INSTANTIATE_TEST_SUITE_P(
    Events, IsDevicePluggedTest,
    ::testing::Values(PluggedCase{"W98_ArrivalOfTheDevice", PLATFORM_WIN98, WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                                  DBT_DEVTYP_DEVNODE, "VID_1234&PID_5678", false, true},
                      PluggedCase{"Me_ArrivalOfTheDevice", PLATFORM_WINME, WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                                  DBT_DEVTYP_DEVNODE, "USB\\VID_1234", false, true},
                      PluggedCase{"W98_LowerCasePart", PLATFORM_WIN98, WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                                  DBT_DEVTYP_DEVNODE, "vid_1234&pid_5678", true, false},
                      PluggedCase{"W98_OtherDevice", PLATFORM_WIN98, WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                                  DBT_DEVTYP_DEVNODE, "VID_4321", true, false},
                      PluggedCase{"W98_VolumeArrival", PLATFORM_WIN98, WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                                  DBT_DEVTYP_VOLUME, "VID_1234", true, false},
                      PluggedCase{"W98_Removal", PLATFORM_WIN98, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE,
                                  DBT_DEVTYP_DEVNODE, "VID_1234", true, false},
                      PluggedCase{"W98_OtherMessage", PLATFORM_WIN98, kPaint, DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVNODE,
                                  "VID_1234", true, false},
                      PluggedCase{"Xp_RemovalWhileAttached", PLATFORM_WINXP, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE,
                                  DBT_DEVTYP_VOLUME, kDeviceId, true, true},
                      PluggedCase{"Xp_ArrivalOfAbsentDevice", PLATFORM_WINXP, WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                                  DBT_DEVTYP_DEVNODE, kDeviceId, false, false},
                      PluggedCase{"Xp_PartOfAnId", PLATFORM_WINXP, WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                                  DBT_DEVTYP_DEVNODE, "VID_1234&PID_5678", true, false},
                      PluggedCase{"W2000_AnyCase", PLATFORM_WIN2000, WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                                  DBT_DEVTYP_DEVNODE, "usb\\vid_1234&pid_5678", true, true},
                      PluggedCase{"Xp_OtherMessage", PLATFORM_WINXP, kPaint, DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVNODE,
                                  kDeviceId, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A null record yields false without asking for any ID; node 99, which the fake does not know, is
// asked about once and then also yields false.
TEST(IsDevicePlugged, OnWindows98AnArrivalWithoutRecordOrNodeIdIsNotTheDevice)
{
    FakeSetupSystem system = WithDevices({Recorder()});
    Components parts(system, PLATFORM_WIN98);
    EXPECT_FALSE(parts.search.IsDevicePlugged(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0, "VID_1234"));

    DEV_BROADCAST_DEVNODE unknownNode{sizeof(DEV_BROADCAST_DEVNODE), DBT_DEVTYP_DEVNODE, 0, 99};
    EXPECT_FALSE(parts.search.IsDevicePlugged(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                                              reinterpret_cast<LPARAM>(&unknownNode), "VID_1234"));
    EXPECT_EQ(system.Calls({"CM_Get_Device_IDA"}), std::vector<std::string>{"CM_Get_Device_IDA 99"});
}

} // namespace
} // namespace nexinst::testing
