#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "components.h"

namespace nexinst::testing {
namespace {

// A fresh fake whose message table knows ERROR_FILE_NOT_FOUND, so traced failures of missing
// values carry readable text.
FakeSetupSystem Registry()
{
    FakeSetupSystem system;
    system.messages[ERROR_FILE_NOT_FOUND] = "The file was not found.";
    return system;
}

TEST(MakeEnumKeyPath, FollowsThePlatform)
{
    FakeSetupSystem system = Registry();
    for (DWORD platform : {PLATFORM_WIN98, PLATFORM_WINME, PLATFORM_WIN2000, PLATFORM_WINXP}) {
        // Each platform's path is compared with EnumKeyOf, whose two forms the checks after the
        // loop pin down.
        Components parts(system, platform);
        EXPECT_EQ(parts.previous.MakeEnumKeyPath(kDeviceId), EnumKeyOf(platform));
    }
    EXPECT_EQ(EnumKeyOf(PLATFORM_WIN98), "Enum\\USB\\VID_1234&PID_5678");
    EXPECT_EQ(EnumKeyOf(PLATFORM_WINXP), "SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_1234&PID_5678");
}

// Instances below the device key, set up on the recorded registry.
using Setup = std::function<void(FakeSetupSystem&, const std::string& deviceKey)>;

// installed is the expected result of IsInstalledEx and broken the value expected in its out
// argument.
struct InstalledCase {
    const char* name;
    Setup setup;
    bool installed;
    bool broken;
};

void PrintTo(const InstalledCase& scenario, std::ostream* out) { *out << scenario.name; }

class IsInstalledExTest : public ::testing::TestWithParam<InstalledCase> {};

TEST_P(IsInstalledExTest, ReportsTheKeyAndBrokenInstances)
{
    for (DWORD platform : {PLATFORM_WIN98, PLATFORM_WINME, PLATFORM_WIN2000, PLATFORM_WINXP}) {
        SCOPED_TRACE(platform);
        FakeSetupSystem system = Registry();
        GetParam().setup(system, EnumKeyOf(platform));
        Components parts(system, platform);

        // broken starts as the opposite of the expected value, so the check below fails unless
        // IsInstalledEx writes it.
        bool broken = !GetParam().broken;
        EXPECT_EQ(parts.previous.IsInstalledEx(kDeviceId, broken), GetParam().installed);
        EXPECT_EQ(broken, GetParam().broken);
        // Handles must be closed on every path, including failed opens and reads.
        EXPECT_EQ(system.OpenHandles(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Instances, IsInstalledExTest,
    ::testing::Values(
        InstalledCase{"NoKey", [](FakeSetupSystem&, const std::string&) {}, false, false},
        InstalledCase{"KeyOfAnotherDevice",
                      [](FakeSetupSystem& system, const std::string&) {
                          // Instances under a different product id, on both key layouts, must not
                          // be taken for this device.
                          AddInstance(system, "SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_1234&PID_9999", "1",
                                      "Unknown");
                          AddInstance(system, "Enum\\USB\\VID_1234&PID_9999", "1", "Unknown");
                      },
                      false, false},
        InstalledCase{"KeyWithoutInstances",
                      [](FakeSetupSystem& system, const std::string& key) { system.AddKey(key); }, true, false},
        InstalledCase{"CompleteInstance",
                      [](FakeSetupSystem& system, const std::string& key) { AddInstance(system, key, "5&1"); }, true,
                      false},
        InstalledCase{"ClassInAnyCase",
                      [](FakeSetupSystem& system, const std::string& key) { AddInstance(system, key, "5&1", "usb"); },
                      true, false},
        InstalledCase{"UnknownBesideComplete",
                      [](FakeSetupSystem& system, const std::string& key) {
                          // An Unknown class marks the result broken whether it comes before or
                          // after a complete instance, so the walk goes on after the first
                          // instance.
                          AddInstance(system, key, "5&1", "Unknown");
                          AddInstance(system, key, "5&2");
                      },
                      true, true},
        InstalledCase{"CompleteBesideUnknown",
                      [](FakeSetupSystem& system, const std::string& key) {
                          // With the broken instance last, the result proves every instance is
                          // read, not only the first.
                          AddInstance(system, key, "5&1");
                          AddInstance(system, key, "5&2", "Unknown");
                      },
                      true, true},
        InstalledCase{"NoClass",
                      [](FakeSetupSystem& system, const std::string& key) {
                          // Without Class the instance counts as broken, as it does without Driver
                          // in the next case.
                          system.SetString(key + "\\5&1", "Driver", "x");
                          system.SetDword(key + "\\5&1", "ConfigFlags", 0);
                      },
                      true, true},
        InstalledCase{"NoDriver",
                      [](FakeSetupSystem& system, const std::string& key) {
                          system.SetString(key + "\\5&1", "Class", "USB");
                          system.SetDword(key + "\\5&1", "ConfigFlags", 0);
                      },
                      true, true},
        InstalledCase{"ClassLongerThanABuffer",
                      [](FakeSetupSystem& system, const std::string& key) {
                          // A 300-character class does not fit the read, and a class that cannot
                          // be read counts as broken.
                          AddInstance(system, key, "5&1", std::string(300, 'U'));
                      },
                      true, true},
        InstalledCase{"UnopenableInstance",
                      [](FakeSetupSystem& system, const std::string& key) {
                          AddInstance(system, key, "5&1", "Unknown");
                          // The failure key has the same form as the fake's log entry, so opening
                          // this Unknown instance fails and it is passed over; the complete
                          // instance after it is still read, and the result is not broken.
                          system.failures["RegOpenKeyExA " + key + "\\5&1"] = ERROR_ACCESS_DENIED;
                          AddInstance(system, key, "5&2");
                      },
                      true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FixPrevInstall, NamesTheValueThatCouldNotBeRead)
{
    FakeSetupSystem system = Registry();
    const std::string key = EnumKeyOf(PLATFORM_WINXP);
    // Instance 1 lacks Class and instance 2 lacks Driver, so each failed read is traced under its
    // own label.
    system.SetString(key + "\\1", "Driver", "x");
    system.SetString(key + "\\2", "Class", "USB");
    Components parts(system, PLATFORM_WINXP);
    // A failed registry read leaves the thread's last error alone, so the trace shows the one before.
    system.SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(parts.previous.FixPrevInstall(kDeviceId, "USB"));
    EXPECT_TRUE(system.Traced("RegQueryValueEx - class FAILURE: (0x00000002)The file was not found.\n"));
    EXPECT_TRUE(system.Traced("RegQueryValueEx - driver FAILURE: (0x00000002)The file was not found.\n"));
}

TEST(FixPrevInstall, OpensKeysWithThePlatformsAccessRights)
{
    // 0xf003f is KEY_ALL_ACCESS, 0x8 KEY_ENUMERATE_SUB_KEYS and 0x20019 KEY_READ, so on NT codes
    // the device key is only enumerated and each instance key only read, while 9x codes ask for
    // all access on both.
    const std::vector<std::pair<DWORD, std::vector<std::string>>> expected = {
        {PLATFORM_WIN98,
         {"RegOpenKeyExA Enum\\USB\\VID_1234&PID_5678 access=0xf003f",
          "RegOpenKeyExA Enum\\USB\\VID_1234&PID_5678\\5&1 access=0xf003f"}},
        {PLATFORM_WINXP,
         {"RegOpenKeyExA SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_1234&PID_5678 access=0x8",
          "RegOpenKeyExA SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_1234&PID_5678\\5&1 access=0x20019"}},
    };
    for (const auto& [platform, opens] : expected) {
        FakeSetupSystem system = Registry();
        AddInstance(system, EnumKeyOf(platform), "5&1");
        Components parts(system, platform);
        // A complete instance is not broken, so FALSE is expected while the opens are still
        // recorded.
        EXPECT_FALSE(parts.previous.FixPrevInstall(kDeviceId, "USB"));
        EXPECT_EQ(system.Calls({"RegOpenKeyExA"}), opens);
    }
}

// flags is the ConfigFlags set before the call (none when absent), broken the expected result,
// flagsAfter the value expected afterwards, failingWrite a logged call made to fail with
// ERROR_ACCESS_DENIED, and tracedFailure a label expected in a failure trace.
struct FlagsCase {
    const char* name;
    DWORD platform;
    std::optional<DWORD> flags;
    bool broken;
    std::optional<DWORD> flagsAfter;
    const char* failingWrite;
    const char* tracedFailure;
};

void PrintTo(const FlagsCase& scenario, std::ostream* out) { *out << scenario.name; }

class ConfigFlagsTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(ConfigFlagsTest, AreClearedWhereWindowsMeLeftThemStuck)
{
    const FlagsCase& scenario = GetParam();
    FakeSetupSystem system = Registry();
    const std::string instance = EnumKeyOf(scenario.platform) + "\\5&1";
    system.SetString(instance, "Class", "USB");
    system.SetString(instance, "Driver", "x");
    if (scenario.flags)
        system.SetDword(instance, "ConfigFlags", *scenario.flags);
    if (scenario.failingWrite)
        system.failures[scenario.failingWrite] = ERROR_ACCESS_DENIED;
    Components parts(system, scenario.platform);

    EXPECT_EQ(parts.previous.FixPrevInstall(kDeviceId, "USB"), scenario.broken);
    EXPECT_EQ(system.Dword(instance, "ConfigFlags"), scenario.flagsAfter);
    // Only on the Me code is ConfigFlags expected to be the last value queried; other codes never
    // read it.
    const bool read = scenario.platform == PLATFORM_WINME;
    EXPECT_EQ(system.Calls({"RegQueryValueExA"}).back() == "RegQueryValueExA ConfigFlags", read);
    if (scenario.tracedFailure) {
        EXPECT_TRUE(system.TracedFailure(scenario.tracedFailure));
    }
}

// Only this exact value counts as stuck; with any other bit beside it the value is left alone and
// not reported.
constexpr DWORD kStuck = 0x00020000;

// On Me a stuck value is cleared to 0 and reported broken; a failed write keeps the value and is
// traced, yet still reports broken; a missing value is traced and reported broken; 98, 2000 and XP
// leave even a stuck value as it is.
INSTANTIATE_TEST_SUITE_P(
    Platforms, ConfigFlagsTest,
    ::testing::Values(FlagsCase{"Me_Stuck", PLATFORM_WINME, kStuck, true, 0, nullptr, nullptr},
                      FlagsCase{"Me_StuckAndUnwritable", PLATFORM_WINME, kStuck, true, kStuck,
                                "RegSetValueExA ConfigFlags", "RegSetValueEx - ConfigFlags"},
                      FlagsCase{"Me_OtherFlags", PLATFORM_WINME, kStuck | 1, false, kStuck | 1, nullptr, nullptr},
                      FlagsCase{"Me_Clear", PLATFORM_WINME, 0, false, 0, nullptr, nullptr},
                      FlagsCase{"Me_NoFlags", PLATFORM_WINME, std::nullopt, true, std::nullopt, nullptr,
                                "RegQueryValueEx - ConfigFlags"},
                      FlagsCase{"W98_Stuck", PLATFORM_WIN98, kStuck, false, kStuck, nullptr, nullptr},
                      FlagsCase{"W98_NoFlags", PLATFORM_WIN98, std::nullopt, false, std::nullopt, nullptr, nullptr},
                      FlagsCase{"W2000_Stuck", PLATFORM_WIN2000, kStuck, false, kStuck, nullptr, nullptr},
                      FlagsCase{"Xp_Stuck", PLATFORM_WINXP, kStuck, false, kStuck, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigFlags, TheStuckValueIsWrittenBackAsADwordZero)
{
    FakeSetupSystem system = Registry();
    const std::string instance = EnumKeyOf(PLATFORM_WINME) + "\\5&1";
    AddInstance(system, EnumKeyOf(PLATFORM_WINME), "5&1");
    // AddInstance writes ConfigFlags 0, which this stuck value overwrites.
    system.SetDword(instance, "ConfigFlags", kStuck);
    Components parts(system, PLATFORM_WINME);
    EXPECT_TRUE(parts.previous.FixPrevInstall(kDeviceId, "USB"));
    // Type 4 is REG_DWORD, so the zero goes back as a DWORD rather than as a string or binary
    // value.
    EXPECT_EQ(system.Calls({"RegSetValueExA"}),
              std::vector<std::string>{"RegSetValueExA ConfigFlags type=4 value=0x0"});
}

// --- flagged devices of the older driver ---

FakeDevice OlderDriverDevice(const std::string& description, std::optional<DWORD> flags)
{
    // Every device made here carries the same older hardware id and differs only in description
    // and an optional ConfigFlags.
    FakeDevice device = DeviceWithIds({"USB\\VID_0ACE&PID_0001"});
    device.description = description;
    device.configFlags = flags;
    return device;
}

TEST(FixAllPrevInstall, RemovesTheFirstFlaggedDeviceOnly)
{
    FakeSetupSystem system = Registry();
    // The first has flags but not the word, the second has the word in lower case but zero flags,
    // so only the third and fourth qualify; the fake numbers devices from 1, hence dev=3.
    system.devices = {OlderDriverDevice("Mass storage", 1), OlderDriverDevice("Torvane zezezed recorder", 0),
                      OlderDriverDevice("ZezeZed Voice", 0x400), OlderDriverDevice("old ZEZEZED", 0x400)};
    Components parts(system, PLATFORM_WIN98);

    EXPECT_TRUE(parts.previous.FixAllPrevInstall());
    EXPECT_EQ(system.Calls({"SetupDiRemoveDevice"}), std::vector<std::string>{"SetupDiRemoveDevice dev=3"});
    EXPECT_TRUE(system.devices[2].removed);
    // The walk ends after the first successful removal.
    EXPECT_FALSE(system.devices[3].removed);
    EXPECT_EQ(system.OpenHandles(), 0u);
}

TEST(FixAllPrevInstall, AFailedRemovalLetsTheNextFlaggedDeviceGo)
{
    FakeSetupSystem system = Registry();
    system.devices = {OlderDriverDevice("ZEZEZED 1", 1), OlderDriverDevice("ZEZEZED 2", 1),
                      OlderDriverDevice("ZEZEZED 3", 1)};
    // The first removal is tried and fails, the second succeeds, and the third is never tried.
    system.devices[0].removalFails = true;
    Components parts(system, PLATFORM_WINME);

    EXPECT_TRUE(parts.previous.FixAllPrevInstall());
    EXPECT_EQ(system.Calls({"SetupDiRemoveDevice"}),
              (std::vector<std::string>{"SetupDiRemoveDevice dev=1", "SetupDiRemoveDevice dev=2"}));
}

TEST(FixAllPrevInstall, DevicesWithoutDescriptionOrFlagsArePassedOver)
{
    FakeSetupSystem system = Registry();
    FakeDevice undescribed = DeviceWithIds({"ROOT\\X"});
    // A device without description, one without ConfigFlags, and one with flags 8; only the last
    // qualifies.
    system.devices = {undescribed, OlderDriverDevice("ZEZEZED", std::nullopt), OlderDriverDevice("ZEZEZED", 8)};
    Components parts(system, PLATFORM_WIN98);
    EXPECT_TRUE(parts.previous.FixAllPrevInstall());
    EXPECT_TRUE(system.devices[2].removed);
}

TEST(FixAllPrevInstall, AnUnreadableDescriptionEndsTheWalk)
{
    FakeSetupSystem system = Registry();
    FakeDevice unreadable = OlderDriverDevice("ZEZEZED", 1);
    // A description read error on the first device makes the whole call return false before any
    // removal, although the second device qualifies.
    unreadable.readError = ERROR_ACCESS_DENIED;
    system.devices = {unreadable, OlderDriverDevice("ZEZEZED", 1)};
    Components parts(system, PLATFORM_WIN98);
    EXPECT_FALSE(parts.previous.FixAllPrevInstall());
    EXPECT_TRUE(system.Calls({"SetupDiRemoveDevice"}).empty());
    EXPECT_EQ(system.OpenHandles(), 0u);
}

TEST(FixAllPrevInstall, DoesNothingOnWindows2000AndLater)
{
    for (DWORD platform : {PLATFORM_WIN2000, PLATFORM_WINXP}) {
        FakeSetupSystem system = Registry();
        system.devices = {OlderDriverDevice("ZEZEZED", 1)};
        Components parts(system, platform);
        // NT codes give false without making any system call.
        EXPECT_FALSE(parts.previous.FixAllPrevInstall());
        EXPECT_TRUE(system.Log().empty());
    }
}

TEST(FixAllPrevInstall, ReadsTheWordInDoubleByteDescriptionsByCharacter)
{
    FakeSetupSystem system = Registry();
    // These ranges make the fake treat bytes 0x81 to 0x9F and 0xE0 to 0xFC as the first byte of a
    // two-byte character.
    system.leadByteRanges = {{0x81, 0x9F}, {0xE0, 0xFC}};
    // 0x82 0x7A is one character; the letters that follow spell no ZEZEZED on their own.
    system.devices = {OlderDriverDevice("\x82zezezed", 1), OlderDriverDevice("\x82\x41zezezed", 1)};
    Components parts(system, PLATFORM_WIN98);
    EXPECT_TRUE(parts.previous.FixAllPrevInstall());
    EXPECT_FALSE(system.devices[0].removed);
    // The second description holds the word on character boundaries, so it is the first that
    // qualifies.
    EXPECT_TRUE(system.devices[1].removed);
}

} // namespace
} // namespace nexinst::testing
