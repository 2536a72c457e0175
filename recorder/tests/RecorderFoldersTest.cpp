#include "recorder/RecorderFolders.h"

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace quillet::recorder {
namespace {

using testing::TempFolder;

TEST(CreateRecorderFolders, MusicOnlyFromTheFirstMusicModel)
{
    auto fs = platform::MakeNativeFileSystem();
    for (auto [product, withMusic] : {std::pair{7679, false}, std::pair{7680, true}, std::pair{0, false}}) {
        SCOPED_TRACE(product);
        TempFolder drive;
        const RecorderLayout recorder(drive.path());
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

TEST(CreateRecorderFolders, AFailureDoesNotStopTheOthers)
{
    auto fs = platform::MakeNativeFileSystem();
    TempFolder drive;
    const RecorderLayout recorder(drive.path());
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

TEST(ListRecorderFolder, ListsFilesOnly)
{
    auto fs = platform::MakeNativeFileSystem();
    TempFolder drive;
    const RecorderLayout recorder(drive.path());
    CreateRecorderFolders(*fs, recorder, 7680);
    testing::WriteAll(recorder.filePath(0, "IC_A0001.QWF"), "12345");
    std::filesystem::create_directories(recorder.filePath(0, "SUB"));
    const auto listed = ListRecorderFolder(*fs, recorder, 0);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed.value.size(), 1u);
    EXPECT_EQ(listed.value[0].name, "IC_A0001.QWF");
    EXPECT_EQ(listed.value[0].status.size, 5u);
    EXPECT_FALSE(ListRecorderFolder(*fs, RecorderLayout(drive / "none"), 4));
}

} // namespace
} // namespace quillet::recorder
