/*
 * Tests AnsiText over a fake system whose lead-byte ranges are those of Shift-JIS, so a byte after
 * a lead byte is read as that character's trail byte even when it equals an ASCII letter or a
 * backslash. The tests cover case folding, comparison, substring search, trailing-backslash
 * detection and path splitting, and they check SplitMultiString on blocks of NUL-separated
 * strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_setup_system.h"
#include "nexinst/ansi_text.h"

namespace nexinst::testing {
namespace {

// Shift-JIS: its trail bytes include the ASCII letters and the backslash.
class AnsiTextTest : public ::testing::Test {
protected:
    AnsiTextTest() { system.leadByteRanges = {{0x81, 0x9F}, {0xE0, 0xFC}}; }
    FakeSetupSystem system;
    AnsiText text{system};
};

TEST_F(AnsiTextTest, UpperCaseLeavesDoubleByteCharactersWhole)
{
    EXPECT_EQ(text.ToUpper("usb\\vid_1234&pid_5678"), "USB\\VID_1234&PID_5678");
    // 0x82 lies in 0x81–0x9F, so "z" is its trail byte and stays lower case, while the "ab" after
    // it is folded.
    EXPECT_EQ(text.ToUpper("\x82zab"), "\x82zAB");
    EXPECT_EQ(text.ToUpper("ab\x82"), "AB\x82"); // a lead byte without its trail byte stays as it is
    // 0xB1 falls between the two lead ranges, so it is a character of its own and the next "t" is
    // upper-cased.
    EXPECT_EQ(text.ToUpper("\xb1t"), "\xb1T");   // a single-byte character, then a letter
}

TEST_F(AnsiTextTest, ComparesWholeStringsInAnyCase)
{
    EXPECT_TRUE(text.EqualsNoCase("USB\\Vid_1234", "usb\\VID_1234"));
    EXPECT_FALSE(text.EqualsNoCase("USB\\VID_1234", "USB\\VID_12345"));
    // The "z" and "Z" here are trail bytes, so they differ, and comparing in any case does not
    // fold them.
    EXPECT_FALSE(text.EqualsNoCase("\x82z", "\x82Z"));
    EXPECT_TRUE(text.EqualsNoCase("", ""));
}

TEST_F(AnsiTextTest, FindsPartsOnlyAtCharacterBoundaries)
{
    EXPECT_TRUE(text.Contains("USB\\VID_1234&PID_5678\\5&1", "VID_1234&PID_5678"));
    // Unlike EqualsNoCase, Contains compares bytes as they are, so case matters.
    EXPECT_FALSE(text.Contains("USB\\VID_1234", "vid_1234"));
    // "Zabc" would start at the trail byte of 0x82, which is no character boundary, while "abc"
    // starts right after that character.
    EXPECT_FALSE(text.Contains("\x82Zabc", "Zabc"));
    EXPECT_TRUE(text.Contains("\x82Zabc", "abc"));
    // A part longer than the text is never found.
    EXPECT_FALSE(text.Contains("VID", "VID_1"));
}

TEST_F(AnsiTextTest, EndsWithBackslashOnlyForABackslashOfItsOwn)
{
    EXPECT_TRUE(text.EndsWithBackslash("C:\\"));
    EXPECT_FALSE(text.EndsWithBackslash("C:\\WINDOWS"));
    // The last byte is 0x5C, but it is the trail of the lead byte 0x95, so the text does not end
    // with a backslash of its own.
    EXPECT_FALSE(text.EndsWithBackslash("C:\\\x95\x5C"));
    EXPECT_TRUE(text.EndsWithBackslash("C:\\\x95\x5C\\"));
    EXPECT_FALSE(text.EndsWithBackslash(""));
}

struct SplitCase {
    const char* path;
    PathParts parts;
};

class SplitPathTest : public AnsiTextTest, public ::testing::WithParamInterface<SplitCase> {};

// The directory keeps its trailing separator, the name runs up to the last dot, and the extension
// keeps its dot.
TEST_P(SplitPathTest, SplitsLikeTheRuntimeLibrary)
{
    const PathParts parts = text.SplitPath(GetParam().path);
    EXPECT_EQ(parts.drive, GetParam().parts.drive);
    EXPECT_EQ(parts.directory, GetParam().parts.directory);
    EXPECT_EQ(parts.name, GetParam().parts.name);
    EXPECT_EQ(parts.extension, GetParam().parts.extension);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SplitPathTest,
    ::testing::Values(SplitCase{"C:\\Package\\Driver\\recorder.inf", {"C:", "\\Package\\Driver\\", "recorder", ".inf"}},
                      SplitCase{"recorder.inf", {"", "", "recorder", ".inf"}},
                      SplitCase{"C:\\drv.v2\\recorder", {"C:", "\\drv.v2\\", "recorder", ""}},
                      SplitCase{"C:\\drv\\rec.old.inf", {"C:", "\\drv\\", "rec.old", ".inf"}},
                      SplitCase{"\\\\server\\share\\rec.inf", {"", "\\\\server\\share\\", "rec", ".inf"}},
                      SplitCase{"D:/setup/rec.inf", {"D:", "/setup/", "rec", ".inf"}},
                      // The trail byte 0x5C of the double-byte character is not a separator.
                      SplitCase{"C:\\\x95\x5Cx.inf", {"C:", "\\", "\x95\x5Cx", ".inf"}},
                      SplitCase{"", {"", "", "", ""}}));

struct MultiStringCase {
    std::string block;
    std::vector<std::string> strings;
};

class SplitMultiStringTest : public ::testing::TestWithParam<MultiStringCase> {};

TEST_P(SplitMultiStringTest, StopsAtTheEmptyStringOrTheEndOfTheBlock)
{
    const std::vector<char> block(GetParam().block.begin(), GetParam().block.end());
    const std::vector<std::string_view> strings = SplitMultiString(block);
    EXPECT_EQ(std::vector<std::string>(strings.begin(), strings.end()), GetParam().strings);
}

INSTANTIATE_TEST_SUITE_P(Blocks, SplitMultiStringTest,
                         ::testing::Values(MultiStringCase{std::string("a\0bc\0\0", 6), {"a", "bc"}},
                                           MultiStringCase{std::string("a\0\0b\0\0", 6), {"a"}},
                                           MultiStringCase{std::string("a\0bc", 4), {"a", "bc"}},
                                           MultiStringCase{std::string("abc", 3), {"abc"}},
                                           MultiStringCase{std::string("\0", 1), {}},
                                           MultiStringCase{std::string(), {}}));

} // namespace
} // namespace nexinst::testing
