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

} // namespace
} // namespace quillet::jobs
