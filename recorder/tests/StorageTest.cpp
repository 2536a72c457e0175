/*
 * Pins the path and name rules of the recorder tree. The tests cover where a recording or a file
 * of a folder index lives, and how paths are built for any root and separator. They also cover
 * which indexes are voice folders, how sizes round up to units, and which file names count as
 * recordings of which letter and number.
 */
#include "recorder/Storage.h"

#include <gtest/gtest.h>

namespace quillet::recorder {
namespace {

TEST(RecorderPaths, DriveFormsFollowTheRecorderTree)
{
    // A recording path is the drive, Voice, the folder letter, then IC_, the letter, the number
    // padded to four digits, and the extension as given.
    EXPECT_EQ(RecordingPath('E', 'A', 1, ".QWF"), "E:\\Voice\\A\\IC_A0001.QWF");
    EXPECT_EQ(RecordingPath('E', 'A', 99, ".QWF"), "E:\\Voice\\A\\IC_A0099.QWF");
    EXPECT_EQ(RecordingPath('F', 'C', 7, ".tmp"), "F:\\Voice\\C\\IC_C0007.tmp");
    // The mask keeps the folder exactly as passed and ends in a wildcard extension, so it catches
    // number 12 under any extension.
    EXPECT_EQ(RenumberMask("E:\\Voice\\D\\", 'D', 12), "E:\\Voice\\D\\IC_D0012.*");
    // Index 1 is folder B.
    EXPECT_EQ(RecorderFilePath('E', 1, "IC_B0003.QWF"), "E:\\Voice\\B\\IC_B0003.QWF");
    // Every index outside 0..3 addresses MUSIC.
    for (int index : {4, 5, -1, 1000})
        EXPECT_EQ(RecorderFilePath('E', index, "SONG.MP3"), "E:\\MUSIC\\SONG.MP3") << index;
}

TEST(RecorderPaths, AnyRootWorksWithItsSeparator)
{
    // The layout joins parts with the given separator. The last check shows that a trailing
    // separator on the root is not doubled.
    const RecorderLayout layout("/mnt/rec", '/');
    EXPECT_EQ(layout.recordingPath('B', 6, ".QWF"), "/mnt/rec/Voice/B/IC_B0006.QWF");
    EXPECT_EQ(layout.filePath(kMusicFolder, "A.WMA"), "/mnt/rec/MUSIC/A.WMA");
    EXPECT_EQ(RecorderLayout("/mnt/rec/", '/').voiceRoot(), "/mnt/rec/Voice");
}

TEST(RecorderFolders, IndexesAndDrives)
{
    EXPECT_TRUE(IsVoiceFolder(0));
    EXPECT_TRUE(IsVoiceFolder(3));
    EXPECT_FALSE(IsVoiceFolder(4));
    EXPECT_FALSE(IsVoiceFolder(-1));
    // Index 2 is letter 'C'.
    EXPECT_EQ(FolderLetter(2), 'C');
    EXPECT_TRUE(IsDrive('A'));
    EXPECT_TRUE(IsDrive('Z'));
    EXPECT_FALSE(IsDrive(kNoDrive));
    EXPECT_FALSE(IsDrive(static_cast<char>(0x80))); // 'A' + 63 wraps below 'A'
}

TEST(UnitsOf, RoundsUpToWholeUnits)
{
    // Units are 32,768 bytes, rounded up. So 32,769 bytes need 2 units, 1,100,000 bytes are 33.6
    // units and take 34, and 2^32 + 1 bytes take 131,073.
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, 0}, {1, 1}, {32768, 1}, {32769, 2}, {1'100'000, 34}, {1ull << 30, 32768}, {(1ull << 32) + 1, 131073},
    };
    for (auto [size, units] : cases)
        EXPECT_EQ(UnitsOf(size), units) << size;
}

TEST(RecordingNames, PrefixAcceptsAnyVoiceFolderLetter)
{
    // Only an upper-case IC_ followed by a letter from A to D is needed. What follows the letter
    // is not checked, so IC_B passes while IC_ and IC_E fail.
    for (const char* name : {"IC_A0001.QWF", "IC_D0001.QWF", "IC_B", "IC_C9.MP3"})
        EXPECT_TRUE(HasRecordingPrefix(name)) << name;
    for (const char* name : {"MEMO.QWF", "IC_E0001.QWF", "IC_", "ic_a0001.qwf", "XIC_A0001.QWF"})
        EXPECT_FALSE(HasRecordingPrefix(name)) << name;
}

TEST(RecordingNames, ParseReadsLetterAndNumber)
{
    struct Case {
        const char* name;
        const char* ext;
        std::optional<RecordingId> expected;
    };
    // Parsing accepts either case for the letter and the extension, and keeps the letter as
    // written. The number may have any count of digits. The extension must be .QWF or .MP3 and
    // must equal the one asked for.
    const Case cases[] = {
        {"IC_B0042.QWF", ".QWF", RecordingId{'B', 42}},
        {"IC_A0007.MP3", ".MP3", RecordingId{'A', 7}},
        {"ic_c0003.qwf", ".QWF", RecordingId{'c', 3}},
        {"IC_D12.QWF", ".QWF", RecordingId{'D', 12}},
        {"IC_A0001.WMA", ".WMA", std::nullopt}, // only .QWF and .MP3 are read
        {"IC_A0001.MP3", ".QWF", std::nullopt}, // extension must be the one asked for
        {"IC_AX001.QWF", ".QWF", std::nullopt}, // no number
        {"IC_A.QWF", ".QWF", std::nullopt},
        {"MEMO.QWF", ".QWF", std::nullopt},
        {"IC_A-001.QWF", ".QWF", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRecordingName(c.name, c.ext), c.expected) << c.name;
}

TEST(RecordingNames, NumberMatchIgnoresExtensionAndCase)
{
    // The number must be exactly four digits, ending at a dot or at the end of the name.
    // Everything after the dot is ignored, and the letter matches in either case.
    EXPECT_TRUE(MatchesRecordingNumber("IC_D0012.QWF", 'D', 12));
    EXPECT_TRUE(MatchesRecordingNumber("ic_d0012.mp3", 'D', 12));
    EXPECT_TRUE(MatchesRecordingNumber("IC_D0012", 'D', 12));
    EXPECT_TRUE(MatchesRecordingNumber("IC_D0012.QWF.bak", 'D', 12));
    EXPECT_FALSE(MatchesRecordingNumber("IC_D00123.QWF", 'D', 12));
    EXPECT_FALSE(MatchesRecordingNumber("IC_D0012X.QWF", 'D', 12));
    EXPECT_FALSE(MatchesRecordingNumber("IC_A0012.QWF", 'D', 12));
    EXPECT_FALSE(MatchesRecordingNumber("IC_D0100.QWF", 'D', 10));
}

} // namespace
} // namespace quillet::recorder
