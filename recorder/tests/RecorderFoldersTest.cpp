/*
 * Tests the recorder folder helpers on real temporary folders: which folders CreateRecorderFolders
 * makes and reports, how ListRecorderFolder filters a folder's entries, which staging files
 * RemoveStaleStagingFiles deletes, and how LastRecordingNumber reads numbers from recording names.
 * Each test builds a RecorderLayout over a fresh TempFolder.
 */
#include "recorder/RecorderFolders.h"

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace quillet::recorder {
namespace {

using testing::TempFolder;

// Products 7679 and 0 get Voice and its A to D folders only, while 7680 adds the music folder as a
// sixth entry. Voice is always reported first and D fifth.
TEST(CreateRecorderFolders, MusicOnlyFromTheFirstMusicModel)
{
    auto fs = platform::MakeNativeFileSystem();
    for (auto [product, withMusic] : {std::pair{7679, false}, std::pair{7680, true}, std::pair{0, false}}) {
        SCOPED_TRACE(product);
        // A fresh temporary drive for each product keeps the music folder of one round from
        // affecting the next round's check.
        TempFolder drive;
        const RecorderLayout recorder(drive.root());
        const auto created = CreateRecorderFolders(*fs, recorder, product);
        ASSERT_EQ(created.size(), withMusic ? 6u : 5u);
        EXPECT_EQ(created[0].path, recorder.voiceRoot());
        EXPECT_EQ(created[4].path, recorder.voiceFolder('D'));
        for (const FolderCreation& folder : created) {
            EXPECT_FALSE(folder.error) << folder.path;
            EXPECT_TRUE(std::filesystem::is_directory(folder.path)) << folder.path;
        }
        EXPECT_EQ(std::filesystem::exists(recorder.musicFolder()), withMusic);
    }
}

// Writing the file at B's path makes the Voice folder, so creating Voice reports an error, and so
// does B; the remaining folders, including D and music, are still created.
TEST(CreateRecorderFolders, AFailureDoesNotStopTheOthers)
{
    auto fs = platform::MakeNativeFileSystem();
    TempFolder drive;
    const RecorderLayout recorder(drive.root());
    // Voice is there already, and a file stands where folder B belongs.
    testing::WriteAll(recorder.voiceFolder('B'), "a file");
    const auto created = CreateRecorderFolders(*fs, recorder, 7680);
    for (const FolderCreation& folder : created) {
        const bool blocked = folder.path == recorder.voiceRoot() || folder.path == recorder.voiceFolder('B');
        EXPECT_EQ(static_cast<bool>(folder.error), blocked) << folder.path;
    }
    EXPECT_TRUE(std::filesystem::is_directory(recorder.voiceFolder('D')));
    EXPECT_TRUE(std::filesystem::is_directory(recorder.musicFolder()));
}

// Only the regular recorder file is listed: the "~"-prefixed temporary file and the SUB folder are
// left out, and the size comes from the entry's status. A layout over a missing root gives a
// failed result.
TEST(ListRecorderFolder, ListsTheRecordersFilesOnly)
{
    auto fs = platform::MakeNativeFileSystem();
    TempFolder drive;
    const RecorderLayout recorder(drive.root());
    CreateRecorderFolders(*fs, recorder, 7680);
    testing::WriteAll(recorder.filePath(0, "IC_A0001.QWF"), "12345");
    testing::WriteAll(recorder.filePath(0, "~IC_A0002.QWF.tmp"), "an upload's temporary file");
    std::filesystem::create_directories(recorder.filePath(0, "SUB"));
    const auto listed = ListRecorderFolder(*fs, recorder, 0);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed.value.size(), 1u);
    EXPECT_EQ(listed.value[0].name, "IC_A0001.QWF");
    EXPECT_EQ(listed.value[0].status.size, 5u);
    EXPECT_FALSE(ListRecorderFolder(*fs, RecorderLayout(drive.path("none")), 4));
}

// The cases show that only files named with a leading "~" and ending in ".tmp" count as staging
// files, and only if last written before the cutoff. The one-hour-old files fall before the
// ten-minute cutoff and the fresh one does not, while a ".tmp" name without "~" and a folder named
// like a staging file are kept.
TEST(RemoveStaleStagingFiles, RemovesOnlyTemporaryFilesWrittenBeforeTheGivenTime)
{
    auto fs = platform::MakeNativeFileSystem();
    TempFolder drive;
    const RecorderLayout recorder(drive.root());
    CreateRecorderFolders(*fs, recorder, 7680);
    const auto now = std::filesystem::file_time_type::clock::now();
    const struct {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {"~IC_A0004.QWF.tmp", true, true},   {"~IC_A0005.QWF.2.tmp", true, true},
        {"~IC_A0006.QWF.tmp", false, false}, // another program may be writing it
        {"IC_A0003.tmp", true, false},       // a recording parked by a move
        {"IC_A0001.QWF", true, false},
    };
    for (const auto& c : cases) {
        testing::WriteAll(recorder.filePath(0, c.name), "bytes");
        // Each file is either backdated by an hour or stamped with the current time.
        std::filesystem::last_write_time(recorder.filePath(0, c.name), c.old ? now - std::chrono::hours(1) : now);
    }
    std::filesystem::create_directories(recorder.filePath(0, "~SUB.tmp"));

    RemoveStaleStagingFiles(*fs, recorder, 0, std::chrono::system_clock::now() - std::chrono::minutes(10));
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(recorder.filePath(0, c.name)), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(recorder.filePath(0, "~SUB.tmp")));
}

// The cases show a name counts when it is "IC_", the folder's letter and exactly four digits, in
// any case and with or without an extension. The result is the highest such number, or 0 when none
// is found.
TEST(LastRecordingNumber, IsTheHighestNumberOfTheFoldersOwnRecordings)
{
    // Builds entries with an empty status from the names alone.
    const auto files = [](std::initializer_list<const char*> names) {
        std::vector<platform::FolderEntry> entries;
        for (const char* name : names)
            entries.push_back({name, {}});
        return entries;
    };
    const struct {
        std::vector<platform::FolderEntry> files;
        int last;
    } cases[] = {
        {files({}), 0},
        {files({"IC_A0001.QWF", "IC_A0002.MP3", "IC_A0003.QWF"}), 3},
        {files({"IC_A0001.QWF", "ic_a0004.qwf"}), 4},                     // a gap; any case
        {files({"IC_A0002.QWF", "Grabaci\xC3\xB3n.QWF", "MEMO.QWF"}), 2}, // other names take no number
        {files({"IC_A0001.QWF", "IC_B0007.QWF", "IC_A00099.QWF"}), 1},    // another letter; five digits
        {files({"IC_A0099.QWF", "IC_A0100.QWF"}), 99},
        {files({"IC_A0007"}), 7},
    };
    for (const auto& c : cases) {
        // The case's first name labels any failure.
        SCOPED_TRACE(c.files.empty() ? "" : c.files[0].name);
        EXPECT_EQ(LastRecordingNumber(c.files, 'A'), c.last);
    }
}

} // namespace
} // namespace quillet::recorder
