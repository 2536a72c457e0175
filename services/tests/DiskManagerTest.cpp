/*
 * Tests CDiskManager in three ways: ScriptedDisks overrides its three device queries so
 * GetDriveDescriptor and describeDrive can be driven through each scripted answer, DescriptorText
 * is fed a hand-built buffer, and a fixture writes real keys under the machine registry for the
 * registry readers and MatchFriendlyName. The scripted queries record each disk asked about and
 * whether the device number was asked for, so the tests check both the result and the order in
 * which the fallbacks are tried. The registry and removable-drive tests run against the real
 * machine.
 */
#include "services/DiskManager.h"
#include "fw/Unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using quillet::CDiskManager;

// Replays recorded answers of the three device queries and records the calls made.
class ScriptedDisks : public CDiskManager {
public:
    // Each field scripts one answer; the defaults are an extent query that succeeds with no disks
    // and a device number query that fails.
    bool extentsOk = true;
    DWORD extentsError = 0;
    std::vector<DWORD> extents;
    std::optional<DWORD> deviceNumber;
    std::map<DWORD, std::string> vendors; // the disks that answer, by number
    // Disk numbers in the order QueryStorageDescriptor was called, to show where the search
    // stopped.
    std::vector<DWORD> queried;
    bool deviceNumberAsked = false;

    bool GetVolumeDiskExtents(char, std::vector<DWORD>& disks, DWORD& error) override
    {
        if (!extentsOk) {
            error = extentsError;
            return false;
        }
        disks = extents;
        return true;
    }
    bool GetStorageDeviceNumber(char, STORAGE_DEVICE_NUMBER& number) override
    {
        deviceNumberAsked = true;
        // An empty optional makes the query fail.
        if (!deviceNumber)
            return false;
        number.DeviceNumber = *deviceNumber;
        return true;
    }
    bool QueryStorageDescriptor(DWORD disk, std::string& vendor, std::string& product, std::string& revision,
                                DWORD& busType) override
    {
        queried.push_back(disk);
        // Disks not in vendors fail the query; every other disk answers with the same product,
        // revision and bus type.
        const auto found = vendors.find(disk);
        if (found == vendors.end())
            return false;
        vendor = found->second;
        product = "REC 100         ";
        revision = "1.00";
        busType = 7;
        return true;
    }
};

// Disk 3 fails and disk 5 answers, so 6 is never queried and queried holds {3, 5}; with extents
// available the device number is not asked for.
TEST(DriveDescriptorTest, TheFirstExtentWhoseDiskAnswersGivesTheDescriptor)
{
    ScriptedDisks disks;
    disks.extents = {3, 5, 6};
    disks.vendors = {{5, "ACME    "}, {6, "OTHER   "}};
    quillet::recorder::DriveDescriptor descriptor;
    ASSERT_TRUE(disks.GetDriveDescriptor('F', descriptor));
    EXPECT_EQ(descriptor.diskNumber, 5u);
    EXPECT_EQ(descriptor.vendor, "ACME    ");
    EXPECT_EQ(descriptor.busType, 7u);
    EXPECT_EQ(disks.queried, (std::vector<DWORD>{3, 5}));
    EXPECT_FALSE(disks.deviceNumberAsked);
}

// The device number is tried only after the extent query fails with ERROR_NOT_SUPPORTED; any other
// error, an empty extent list, or extents whose disks do not answer all end the search with false.
TEST(DriveDescriptorTest, TheDeviceNumberStandsInOnlyWhereExtentsAreNotSupported)
{
    const struct {
        const char* what;
        bool extentsOk;
        DWORD error;
        std::vector<DWORD> extents;
        std::optional<DWORD> deviceNumber;
        bool found;
        bool deviceNumberAsked;
    } cases[] = {
        {"not supported: device number", false, ERROR_NOT_SUPPORTED, {}, 2, true, true},
        {"not supported, no device number", false, ERROR_NOT_SUPPORTED, {}, std::nullopt, false, true},
        {"other error", false, ERROR_INVALID_FUNCTION, {}, 2, false, false},
        {"no extents", true, 0, {}, 2, false, false},
        {"no extent answers", true, 0, {7}, 2, false, false},
    };
    for (const auto& c : cases) {
        ScriptedDisks disks;
        disks.extentsOk = c.extentsOk;
        disks.extentsError = c.error;
        disks.extents = c.extents;
        disks.deviceNumber = c.deviceNumber;
        disks.vendors = {{2, "TORVANE "}};
        quillet::recorder::DriveDescriptor descriptor;
        // Preset values show what a failure changes: busType is reset to 0 while diskNumber keeps
        // 42.
        descriptor.busType = 99;
        descriptor.diskNumber = 42;
        EXPECT_EQ(disks.GetDriveDescriptor('F', descriptor), c.found) << c.what;
        EXPECT_EQ(disks.deviceNumberAsked, c.deviceNumberAsked) << c.what;
        if (c.found) {
            EXPECT_EQ(descriptor.diskNumber, 2u) << c.what;
            EXPECT_EQ(descriptor.vendor, "TORVANE ") << c.what;
        } else {
            EXPECT_EQ(descriptor.busType, 0u) << c.what;
            EXPECT_EQ(descriptor.diskNumber, 42u) << c.what << ": left untouched";
            // describeDrive gives no value on the same answers.
            EXPECT_EQ(disks.describeDrive('F'), std::nullopt) << c.what;
        }
    }
}

// The 32-byte answer holds the vendor text with its terminator at offset 8 and unterminated 'x'
// bytes from 24 to the end; an offset of 0 counts as no field, and offsets at or past 32 lie
// outside the answer.
TEST(DescriptorTextTest, TextsAreReadOnlyWithinTheAnswer)
{
    std::vector<BYTE> answer(32, 0);
    const char vendor[] = "ACME    ";
    std::copy(vendor, vendor + sizeof vendor, answer.begin() + 8);
    std::fill(answer.begin() + 24, answer.end(), 'x'); // runs to the end without a terminator
    EXPECT_EQ(quillet::DescriptorText(answer, 8), "ACME    ");
    EXPECT_EQ(quillet::DescriptorText(answer, 0), std::nullopt) << "no such field";
    EXPECT_EQ(quillet::DescriptorText(answer, 24), std::nullopt) << "unterminated";
    EXPECT_EQ(quillet::DescriptorText(answer, 32), std::nullopt) << "past the end";
    EXPECT_EQ(quillet::DescriptorText(answer, 4000), std::nullopt);
}

// The registry side runs against the real registry: a device instance of our own below the
// USB mass-storage enumeration key, removed afterwards.
class DiskManagerRegistry : public ::testing::Test {
protected:
    // Key() joins the USB storage enumeration key with kPrefix; both instances below it get the
    // same Number, but only second&0 carries the friendly name that is searched for.
    static constexpr const char* kPrefix = "Disk&Ven_QTEST&Prod_GUI_ADAPTER&Rev_0.01";
    std::string Key() const { return std::string(quillet::recorder::kUsbStorageEnumKey) + kPrefix; }
    void SetUp() override
    {
        // Removes any key left by an earlier run that did not reach TearDown, so the keys are
        // created from nothing.
        TearDown();
        for (const char* instance : {"first&0", "second&0"}) {
            HKEY key = nullptr;
            // Needs write access to HKEY_LOCAL_MACHINE; without it the fixture stops here.
            ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, fw::Utf16(Key() + "\\" + instance).c_str(), 0, nullptr, 0,
                                        KEY_WRITE, nullptr, &key, nullptr),
                      ERROR_SUCCESS);
            const std::wstring name = std::string(instance) == "second&0" ? L"TORVANE QUILLET USB Device" : L"Other";
            ::RegSetValueExW(key, L"FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                             static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
            const DWORD number = 7680;
            ::RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
            ::RegCloseKey(key);
        }
    }
    void TearDown() override { ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, fw::Utf16(Key()).c_str()); }
};

TEST_F(DiskManagerRegistry, KeysAndValuesAreReadFromTheMachineRegistry)
{
    CDiskManager disks;
    const auto names = disks.subkeyNames(Key());
    ASSERT_TRUE(names.has_value());
    // Subkeys come back in the order first&0, second&0.
    EXPECT_EQ(*names, (std::vector<std::string>{"first&0", "second&0"}));
    EXPECT_EQ(disks.readString(Key() + "\\second&0", "FriendlyName"), "TORVANE QUILLET USB Device");
    EXPECT_EQ(disks.readDword(Key() + "\\second&0", "Number"), 7680u);
    // A value of the other registry type reads as no value rather than being converted.
    EXPECT_EQ(disks.readDword(Key() + "\\second&0", "FriendlyName"), std::nullopt) << "wrong kind";
    EXPECT_EQ(disks.readString(Key() + "\\second&0", "Number"), std::nullopt) << "wrong kind";
    EXPECT_EQ(disks.readString(Key() + "\\third&0", "FriendlyName"), std::nullopt);
    EXPECT_EQ(disks.subkeyNames(Key() + "\\missing"), std::nullopt);

    // Only the whole friendly name matches; a shorter leading part of it does not.
    EXPECT_TRUE(quillet::recorder::MatchFriendlyName(disks, kPrefix, "TORVANE QUILLET USB Device"));
    EXPECT_FALSE(quillet::recorder::MatchFriendlyName(disks, kPrefix, "TORVANE QUILLET USB"));
}

// Relies on C: being the system drive.
TEST(DiskManagerTest, TheSystemDriveIsNotRemovable)
{
    CDiskManager disks;
    const auto drives = disks.removableDrives();
    EXPECT_EQ(std::count(drives.begin(), drives.end(), 'C'), 0);
}

} // namespace
