/*
 * Tests how the recorder's drive is found at start-up: drive descriptors become registry
 * instance-id prefixes, friendly names are matched under those prefixes, and the product number is
 * read from the USB storage service's Enum value list. Each fixture test loads one sample registry
 * export into a RecordedDeviceProbe, adds drives with descriptors, and calls
 * DiscoverRecorderAtStartup or FindRecorder through that probe. The probe records which drive
 * letters were probed, so tests can check where the search stopped. Free functions such as
 * InstanceIdPrefix, ProductNumberOfInstancePath, ReadProductNumber and DriveFromSetting are
 * checked separately with tables of cases.
 */
#include "recorder/Discovery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "recorder/testing/RecordedDeviceProbe.h"

namespace quillet::recorder {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RecordedDeviceProbe;

// The vendor id compared with the VID_ part of instance paths; in the sample export only the "1"
// entry carries it, and that entry gives product 7680.
constexpr std::string_view kVendor = "1A2B";

// A PC with a card reader, the recorder and an older second recorder, as
// "reg export" writes the USB mass-storage keys.
constexpr std::string_view kRegistry = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\USBSTOR]

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\USBSTOR\Disk&Ven_Generic&Prod_Flash_Disk&Rev_8.07]

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\USBSTOR\Disk&Ven_Generic&Prod_Flash_Disk&Rev_8.07\1234ABCD&0]
"DeviceDesc"="@disk.inf,%disk_devdesc%;Disk drive"
"FriendlyName"="Generic Flash Disk USB Device"
"ConfigFlags"=dword:00000000
"HardwareID"=hex(7):55,00,53,00,42,00,53,00,54,00,4f,00,52,00,5c,00,44,00,69,00,\
  73,00,6b,00,00,00,00,00

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\USBSTOR\Disk&Ven_TORVANE&Prod_QUILLET&Rev_1.00]

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\USBSTOR\Disk&Ven_TORVANE&Prod_QUILLET&Rev_1.00\0000000000AB&0]
"FriendlyName"="An earlier name"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\USBSTOR\Disk&Ven_TORVANE&Prod_QUILLET&Rev_1.00\0123456789AB&0]
"FriendlyName"="TORVANE QUILLET USB Device"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\USBSTOR\Disk&Ven_TORVANE&Prod_QUILLET_II&Rev_2.10\9999&0]
"FriendlyName"="TORVANE QUILLET II USB Device"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\USBSTOR\Enum]
"Count"=dword:00000002
"NextInstance"=dword:00000002
"0"="USB\\VID_058F&PID_6387\\1234ABCD"
"1"="USB\\VID_1A2B&PID_7680\\0123456789AB"
)";

DriveDescriptor Descriptor(std::string vendor, std::string product, std::string revision)
{
    // Every descriptor has the same first and last fields, so the drives built here differ only in
    // their vendor, product and revision text.
    return {1, std::move(vendor), std::move(product), std::move(revision), 7};
}

// The padded text is trimmed by InstanceIdPrefix: the product "Flash Disk      " loses its
// trailing spaces and its inner space becomes an underscore, giving
// "Disk&Ven_Generic&Prod_Flash_Disk&Rev_8.07", the card reader's key in the export.
const DriveDescriptor kCardReader = Descriptor("Generic ", "Flash Disk      ", "8.07");
const DriveDescriptor kRecorder = Descriptor("TORVANE ", "QUILLET         ", "1.00");
// The prefix of this second recorder has one instance key, holding only the "II" friendly name, so
// only a search for that name lands on it.
const DriveDescriptor kRecorderTwo = Descriptor("TORVANE ", "QUILLET II      ", "2.10");

class DiscoveryTest : public ::testing::Test {
protected:
    // Each fixture test starts from the sample export; a failed load is reported here rather than
    // showing up later as empty lookups.
    DiscoveryTest() { EXPECT_TRUE(probe.loadRegistryExport(kRegistry)); }

    // Runs start-up discovery against the fixture's probe with the test vendor; the default
    // settings give no drive letter, so the drives are searched.
    RecorderState startUp(DiscoverySettings settings = {})
    {
        return DiscoverRecorderAtStartup(probe, settings, kVendor);
    }

    RecordedDeviceProbe probe;
};

TEST(InstanceIdPrefix, TrailingSpacesGoInnerSpacesBecomeUnderscores)
{
    // Trailing spaces are dropped and inner spaces become underscores, as in "REC_100".
    EXPECT_EQ(InstanceIdPrefix(Descriptor("ACME    ", "REC 100         ", "1.00")),
              "Disk&Ven_ACME&Prod_REC_100&Rev_1.00");
    // Only trailing spaces are trimmed: the leading and inner spaces of " A  B " become "_A__B",
    // the tab in "x\t " is kept, and an empty product leaves a bare "Prod_".
    EXPECT_EQ(InstanceIdPrefix(Descriptor(" A  B ", "", "x\t ")), "Disk&Ven__A__B&Prod_&Rev_x\t");
}

// The cases show the id after PID_ must be exactly four characters followed by a backslash and a
// serial, digits are read up to the first non-digit ("00a1" gives 0, "12a4" gives 12), and the
// first character of the path is skipped unchecked.
TEST(ProductNumberOfInstancePath, ReadsTheProductIdOfTheVendor)
{
    struct Case {
        std::string_view path;
        std::optional<std::int32_t> product;
    };
    const Case cases[] = {
        {R"(USB\VID_1A2B&PID_7680\0123456789AB)", 7680},
        {R"(usb\vid_1a2b&pid_7681\serial)", 7681}, // compared upper-cased
        {R"(USB\VID_1A2B&PID_00a1\serial)", 0},    // only the digits before the letter
        {R"(USB\VID_1A2B&PID_12a4\serial)", 12},
        {R"(USB\VID_1A2B&PID_768\serial)", std::nullopt}, // 16 characters
        {R"(USB\VID_1A2B&PID_76800\serial)", std::nullopt},
        {R"(USB\VID_058F&PID_6387\serial)", std::nullopt}, // another vendor
        {R"(USB\VID_1A2B&PID_7680)", std::nullopt},        // the id is cut off as the serial
        {R"(\serial)", std::nullopt},
        {"no backslash", std::nullopt},
        {R"(XVID_1A2B&PID_7680\serial)", 7680}, // no folder part: the first character is skipped
    };
    // Streaming the path into the failure message shows which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(ProductNumberOfInstancePath(c.path, kVendor), c.product) << c.path;
}

// Matching is exact and case-sensitive over the whole name, and any instance key under the prefix
// counts, so the recorder's older instance name matches as well; another device's prefix or an
// unknown one gives false.
TEST_F(DiscoveryTest, FriendlyNameMustMatchExactlyUnderThePrefix)
{
    const std::string prefix = InstanceIdPrefix(kRecorder);
    EXPECT_TRUE(MatchFriendlyName(probe, prefix, "TORVANE QUILLET USB Device"));
    EXPECT_TRUE(MatchFriendlyName(probe, prefix, "An earlier name"));
    EXPECT_FALSE(MatchFriendlyName(probe, prefix, "torvane quillet usb device"));
    EXPECT_FALSE(MatchFriendlyName(probe, prefix, "TORVANE QUILLET USB"));
    EXPECT_FALSE(MatchFriendlyName(probe, InstanceIdPrefix(kCardReader), "TORVANE QUILLET USB Device"));
    EXPECT_FALSE(MatchFriendlyName(probe, "Disk&Ven_None&Prod_&Rev_", "TORVANE QUILLET USB Device"));
}

// The first run has no drives at all; the second adds a card reader and a drive added with
// addOtherDrive, and both runs keep the defaults.
TEST_F(DiscoveryTest, NoRecorderLeavesTheDefaults)
{
    RecorderState state = startUp();
    EXPECT_EQ(state.drive, kNoDrive);
    EXPECT_EQ(state.productNumber, 0);

    probe.addDrive('D', kCardReader);
    probe.addOtherDrive('C');
    state = startUp();
    EXPECT_EQ(state.drive, kNoDrive);
    EXPECT_EQ(state.productNumber, 0);
    // Only D was probed, so the drive added with addOtherDrive is passed over without a probe, and
    // the card reader's probe found no match.
    EXPECT_THAT(probe.probedDrives(), ElementsAre('D'));
}

TEST_F(DiscoveryTest, TheRecorderIsFoundPastACardReader)
{
    probe.addDrive('D', kCardReader);
    probe.addDrive('E', kRecorder);
    const RecorderState state = startUp();
    EXPECT_EQ(state.drive, 'E');
    // 7680 comes from the "1" entry of the Enum value list, the only entry whose VID matches
    // kVendor.
    EXPECT_EQ(state.productNumber, 7680);
    EXPECT_EQ(state.friendlyName, kBuiltInFriendlyName);
}

// Drives are searched in letter order, not the order they were added: G was added first, yet F is
// probed and wins, and G is never probed because the search stops at the first match.
TEST_F(DiscoveryTest, OfTwoRecordersTheLowerLetterWins)
{
    probe.addDrive('G', kRecorder);
    probe.addDrive('F', kRecorder);
    EXPECT_EQ(startUp().drive, 'F');
    EXPECT_THAT(probe.probedDrives(), ElementsAre('F'));
}

TEST_F(DiscoveryTest, ADriveWhoseProbeFailsIsPassedOver)
{
    // A nullopt descriptor makes that drive's probe fail; the search goes on to H instead of
    // ending there.
    probe.addDrive('E', std::nullopt);
    probe.addDrive('H', kRecorder);
    EXPECT_EQ(startUp().drive, 'H');
}

TEST_F(DiscoveryTest, ADriveSettingSkipsDiscovery)
{
    probe.addDrive('F', kRecorder);
    // Setting 4 becomes drive 'E' through DriveFromSetting, where 0 is 'A'; no drive is probed, so
    // the recorder on F is ignored and productNumber stays 0.
    const RecorderState state = startUp({.drive = 4, .friendlyName = std::nullopt});
    EXPECT_EQ(state.drive, 'E');
    EXPECT_EQ(state.productNumber, 0);
    EXPECT_THAT(probe.probedDrives(), IsEmpty());
}

// The setting's name makes the start-up search pick F, the drive whose instance holds that name.
// The returned state still keeps the built-in name, so a later FindRecorder with
// state.friendlyName finds E.
TEST_F(DiscoveryTest, AFriendlyNameSettingIsUsedForTheStartUpSearchOnly)
{
    probe.addDrive('E', kRecorder);
    probe.addDrive('F', kRecorderTwo);
    const RecorderState state = startUp({.friendlyName = "TORVANE QUILLET II USB Device"});
    EXPECT_EQ(state.drive, 'F');
    EXPECT_EQ(state.friendlyName, kBuiltInFriendlyName);
    // A later search with the name the state keeps finds the first recorder.
    const auto later = FindRecorder(probe, state.friendlyName, kVendor);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->drive, 'E');
}

TEST_F(DiscoveryTest, ARecorderWithoutAVendorEntryKeepsProductNumberZero)
{
    probe.addDrive('E', kRecorder);
    // This vendor has no entry in the Enum list, so the drive is still found by its name, but no
    // product number is read: the state turns that into 0 and FindRecorder's match leaves it
    // empty.
    const RecorderState state = DiscoverRecorderAtStartup(probe, {}, "9999");
    EXPECT_EQ(state.drive, 'E');
    EXPECT_EQ(state.productNumber, 0);
    const auto match = FindRecorder(probe, kBuiltInFriendlyName, "9999");
    ASSERT_TRUE(match);
    EXPECT_FALSE(match->productNumber);
}

// Count is 0xc, so entry names "0" to "b" are read as hex. "1" is skipped because its PID has
// three characters, "9" is skipped because it is not a string, and "b" gives 7780. "10" would be
// hex 16, beyond the count, so it is never read. Vendor "0000" matches no entry.
TEST(ReadProductNumber, UnreadableEntriesAreSkippedAndNamesAreHex)
{
    RecordedDeviceProbe probe;
    ASSERT_TRUE(probe.loadRegistryExport(R"(
[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\USBSTOR\Enum]
"Count"=dword:0000000c
"1"="USB\\VID_1A2B&PID_768\\short"
"9"=dword:00000001
"b"="USB\\VID_1A2B&PID_7780\\serial"
"10"="USB\\VID_1A2B&PID_7681\\decimal name, not read"
)"));
    EXPECT_EQ(ReadProductNumber(probe, kVendor), 7780);
    EXPECT_EQ(ReadProductNumber(probe, "0000"), std::nullopt);

    // Without a Count value no entry is read, not even a well-formed "0"; an empty probe has no
    // key at all.
    RecordedDeviceProbe noCount;
    ASSERT_TRUE(noCount.loadRegistryExport(R"(
[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\USBSTOR\Enum]
"0"="USB\\VID_1A2B&PID_7680\\serial"
)"));
    EXPECT_EQ(ReadProductNumber(noCount, kVendor), std::nullopt);
    RecordedDeviceProbe empty;
    EXPECT_EQ(ReadProductNumber(empty, kVendor), std::nullopt);
}

// The cases show the low byte of the setting is kept, offset from 'A', and read as a signed char.
// So -1 gives '@', 0x104 keeps 4 and gives 'E', 62 gives 65 + 62 = 127, and 63 wraps to -128.
// IsDrive is true for the result of 62 and false for those of 63 and -1.
TEST(DriveFromSetting, LowByteAsASignedLetter)
{
    const std::pair<std::int32_t, int> cases[] = {
        {-1, '@'}, {0, 'A'}, {4, 'E'}, {25, 'Z'}, {0x104, 'E'}, {62, 127}, {63, -128},
    };
    for (auto [setting, letter] : cases)
        EXPECT_EQ(static_cast<signed char>(DriveFromSetting(setting)), letter) << setting;
    EXPECT_TRUE(IsDrive(DriveFromSetting(62)));
    EXPECT_FALSE(IsDrive(DriveFromSetting(63)));
    EXPECT_FALSE(IsDrive(DriveFromSetting(-1)));
}

// The loader rejects a value before any key, a key under HKEY_CURRENT_USER, and a dword that is
// not hex.
TEST(RecordedDeviceProbe, RefusesWhatIsNotARegistryExport)
{
    RecordedDeviceProbe probe;
    EXPECT_FALSE(probe.loadRegistryExport("\"Count\"=dword:1\n")); // value before any key
    EXPECT_FALSE(probe.loadRegistryExport("[HKEY_CURRENT_USER\\Software]\n"));
    EXPECT_FALSE(probe.loadRegistryExport("[HKEY_LOCAL_MACHINE\\A]\n\"Count\"=dword:xyz\n"));
    EXPECT_TRUE(probe.loadRegistryExport("[HKEY_LOCAL_MACHINE\\A\\B]\n\"V\"=\"x\"\n"));
    // Keys are stored without the HKEY_LOCAL_MACHINE root, and key paths and value names are
    // looked up regardless of case.
    EXPECT_THAT(*probe.subkeyNames("a"), ElementsAre("B"));
    EXPECT_EQ(probe.readString("A\\b", "v"), "x");
}

} // namespace
} // namespace quillet::recorder
