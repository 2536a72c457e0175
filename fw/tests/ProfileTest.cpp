/*
 * Tests fw::Profile against the real registry of the current user. Each test starts and ends by
 * deleting the whole test root tree, so no value carries over from one test to the next. The tests
 * cover defaults for missing entries, round trips of ints and strings in separate sections, and
 * the key path and value type a write leaves. They also cover UTF-8 text beyond the ANSI code
 * page, strings written through the ANSI registry calls, and entries that hold the wrong type.
 */
#include "fw/Profile.h"
#include "fw/Unicode.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Sections become subkeys of this root under HKEY_CURRENT_USER, as the raw registry check in
// ValuesLiveUnderTheRootKeyOfCurrentUser shows.
constexpr const char* kRoot = "Software\\Torvane\\Quillet fw tests";

class ProfileTest : public ::testing::Test {
protected:
    // Deleting the tree here as well clears anything a run that never reached TearDown left
    // behind. The call's result is ignored, so a missing tree does no harm.
    void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, fw::Utf16(kRoot).c_str()); }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, fw::Utf16(kRoot).c_str()); }
    fw::Profile profile{kRoot};
};

TEST_F(ProfileTest, MissingValuesGiveTheDefaults)
{
    // The same missing entry read with two defaults gives each one back, so the first read does
    // not store its default.
    EXPECT_EQ(profile.GetInt("UserForms", "Top", 148), 148);
    EXPECT_EQ(profile.GetInt("UserForms", "Top", -1), -1);
    EXPECT_EQ(profile.GetString("UserSettings", "CB_Filter", "*"), "*");
}

TEST_F(ProfileTest, WrittenValuesAreReadBackUnderTheirSection)
{
    const struct {
        const char* section;
        const char* entry;
        int value;
    } cases[] = {{"UserForms", "Left", 5000},
                 {"UserForms", "FrameSplit", 0},
                 {"UserSettings", "SortCol", -3},
                 {"USB", "drive", 4}};
    for (const auto& c : cases) {
        ASSERT_TRUE(profile.WriteInt(c.section, c.entry, c.value));
        // 12345 differs from every written value, so a read that fell back to the default would
        // fail here.
        EXPECT_EQ(profile.GetInt(c.section, c.entry, 12345), c.value) << c.section << "\\" << c.entry;
    }
    // Left was written only under UserForms, so reading it under UserSettings must give the
    // default 7.
    EXPECT_EQ(profile.GetInt("UserSettings", "Left", 7), 7) << "sections are separate keys";

    ASSERT_TRUE(profile.WriteString("UserSettings", "WorkingDirectory", "C:\\Recordings\\"));
    EXPECT_EQ(profile.GetString("UserSettings", "WorkingDirectory", ""), "C:\\Recordings\\");
    // Writing an empty string must store it rather than delete the entry, so the read gives "" and
    // not "default".
    ASSERT_TRUE(profile.WriteString("UserSettings", "WorkingDirectory", ""));
    EXPECT_EQ(profile.GetString("UserSettings", "WorkingDirectory", "default"), "") << "an empty string is a value";
}

TEST_F(ProfileTest, ValuesLiveUnderTheRootKeyOfCurrentUser)
{
    ASSERT_TRUE(profile.WriteInt("UserForms", "Status", 3));
    HKEY key = nullptr;
    // The value is opened with the wide call and the full path, without going through Profile, to
    // check where WriteInt stored it.
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Torvane\\Quillet fw tests\\UserForms", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD value = 0, size = sizeof value, type = 0;
    EXPECT_EQ(::RegQueryValueExW(key, L"Status", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    // Ints are stored as REG_DWORD. AValueOfAnotherTypeGivesTheDefault depends on this type
    // telling ints and strings apart.
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 3u);
    ::RegCloseKey(key);
}

TEST_F(ProfileTest, TextsOutsideTheAnsiCodePageAndValuesOfEarlierVersionsReadBackTheSame)
{
    // Each path is UTF-8 text with characters the ANSI code page may lack, one of them outside the
    // Basic Multilingual Plane. The read must give back the same bytes.
    for (const char* folder : {"C:\\Users\\José\\Documents\\", "C:\\日本語\\", "C:\\Grabación 😀\\"}) {
        ASSERT_TRUE(profile.WriteString("UserSettings", "WorkingDirectory", folder));
        EXPECT_EQ(profile.GetString("UserSettings", "WorkingDirectory", ""), folder);
    }

    // Earlier versions wrote their strings through the ANSI calls, in the ANSI code page.
    const std::string legacy = fw::AnsiText("C:\\Users\\José\\");
    // A '?' in the converted text means é was lost, and the test stops rather than check a lossy
    // round trip.
    ASSERT_EQ(legacy.find('?'), std::string::npos) << "an ANSI code page that holds é";
    ASSERT_TRUE(profile.WriteInt("UserSettings", "SortCol", 1)); // creates the section
    HKEY key = nullptr;
    ASSERT_EQ(
        ::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Torvane\\Quillet fw tests\\UserSettings", 0, KEY_WRITE, &key),
        ERROR_SUCCESS);
    // The size counts the terminating zero byte of the ANSI string.
    ASSERT_EQ(::RegSetValueExA(key, "WorkingDirectory", 0, REG_SZ, reinterpret_cast<const BYTE*>(legacy.c_str()),
                               static_cast<DWORD>(legacy.size() + 1)),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
    // GetString must turn the ANSI code page bytes into the same UTF-8 text that a UTF-8 write
    // gives.
    EXPECT_EQ(profile.GetString("UserSettings", "WorkingDirectory", ""), "C:\\Users\\José\\");
}

TEST_F(ProfileTest, AValueOfAnotherTypeGivesTheDefault)
{
    ASSERT_TRUE(profile.WriteString("UserForms", "Top", "148"));
    // The string "148" is not parsed as an int, so GetInt gives the default 7.
    EXPECT_EQ(profile.GetInt("UserForms", "Top", 7), 7);
    ASSERT_TRUE(profile.WriteInt("UserSettings", "CB_Filter", 1));
    EXPECT_EQ(profile.GetString("UserSettings", "CB_Filter", "*"), "*");
}

} // namespace
