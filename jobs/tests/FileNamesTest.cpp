/*
 * Checks that extensions come from the last dot, and that only dot-only names or names with a
 * separator are refused, not names that merely contain dots.
 */
#include "jobs/FileNames.h"

#include <gtest/gtest.h>

namespace quillet::jobs {
namespace {

TEST(FileNames, ExtensionIsFromTheLastDot)
{
    EXPECT_EQ(ExtensionOf("IC_A0001.QWF"), ".QWF");
    EXPECT_EQ(ExtensionOf("a.b.mp3"), ".mp3");
    EXPECT_EQ(ExtensionOf("README"), "");
    EXPECT_EQ(ToUpper("song.mp3"), "SONG.MP3");
}

TEST(FileNames, PlainNamesStayInTheirFolder)
{
    // "..QWF" and "a..b" pass: only whole "." and ".." names are refused.
    for (const char* name : {"IC_A0001.QWF", "..QWF", "a..b", ".hidden", "~memo.wav.tmp"})
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    for (const char* name : {"", ".", "..", "../B/IC_B0001.QWF", "..\\..\\x", "sub/x", "/etc/passwd", "A\\x"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
}

} // namespace
} // namespace quillet::jobs
