// The jobs beneath folders far deeper than the old 260-character limit. Set-up
// and checks go through the platform interface, which handles such paths on
// every system.

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "jobs/testing/JobDoubles.h"
#include "platform/testing/DeepFolders.h"
#include "recorder/DeleteJob.h"
#include "recorder/RecorderFolders.h"
#include "recorder/Reorder.h"
#include "recorder/Transfer.h"

namespace quillet::recorder {
namespace {

using namespace testing;
using ::testing::ElementsAre;

class LongPathTest : public ::testing::Test {
protected:
    // The tracked folders are removed deepest first, so each one is free of subfolders when its
    // turn comes; the test must already have removed any files it wrote.
    ~LongPathTest() override { platform::testing::RemoveFoldersDeepestFirst(created_); }

    // Each level adds an 80-character name of one repeated letter ('a' for the first level, 'b'
    // for the next), so four levels add 324 characters to the starting folder. Each new folder is
    // tracked for clean-up.
    std::string makeDeepFolder(std::string folder, int levels)
    {
        for (int level = 0; level < levels; ++level) {
            folder = platform::JoinPath(folder, std::string(80, static_cast<char>('a' + level)));
            EXPECT_FALSE(fs->makeFolder(folder));
            created_.push_back(folder);
        }
        return folder;
    }

    // Exclusive mode requires that the file does not exist yet.
    void write(const std::string& path, const std::string& content)
    {
        auto file = fs->create(path, platform::CreateMode::Exclusive);
        ASSERT_TRUE(file) << file.error.message();
        ASSERT_FALSE(file.value->write(std::as_bytes(std::span(content.data(), content.size()))));
        ASSERT_FALSE(file.value->close());
    }

    // Reads once into a 64-byte buffer, which is enough for the short contents used here; read
    // errors are ignored and only the bytes received are kept.
    std::string read(const std::string& path)
    {
        auto file = fs->openRead(path);
        EXPECT_TRUE(file) << file.error.message();
        if (!file)
            return {};
        std::string content(64, '\0');
        std::error_code error;
        content.resize(file.value->read(std::as_writable_bytes(std::span(content)), error));
        return content;
    }

    // Names are sorted so that ElementsAre does not depend on the listing order.
    std::vector<std::string> names(const std::string& folder)
    {
        std::vector<std::string> found;
        for (const auto& entry : fs->listFolder(folder).value)
            found.push_back(entry.name);
        std::ranges::sort(found);
        return found;
    }

    // Registers a folder the test created, for the clean-up.
    void track(const std::string& path) { created_.push_back(path); }

    TempFolder temp;
    std::unique_ptr<platform::FileSystem> fs = platform::MakeNativeFileSystem();
    jobs::testing::RecordingSink sink;
    jobs::testing::ScriptedPrompt prompt;
    jobs::CancelFlag cancel{false};

private:
    std::vector<std::string> created_;
};

// Walks two files through upload, reorder, delete and download on a recorder tree whose root is
// over 320 characters long.
TEST_F(LongPathTest, UploadReorderDeleteAndDownloadWork)
{
    const std::string root = makeDeepFolder(temp.root(), 4);
    ASSERT_GT(root.size(), 320u);
    const RecorderLayout recorder(root);
    // Every folder created for product 7680 is tracked for clean-up.
    for (const FolderCreation& folder : CreateRecorderFolders(*fs, recorder, 7680)) {
        EXPECT_FALSE(folder.error) << folder.path;
        track(folder.path);
    }
    // The PC folder sits one more level below the recorder root, so it is deeper still.
    const std::string pcFolder = makeDeepFolder(root, 1);
    write(platform::JoinPath(pcFolder, "IC_A0001.QWF"), "one");
    write(platform::JoinPath(pcFolder, "IC_B0001.QWF"), "two");

    // Both files go to folder index 0, voice folder A, and are numbered in turn there, so
    // IC_B0001.QWF arrives as IC_A0002.QWF.
    const auto plan =
        PlanUpload(*fs, {recorder, 0, 7680, pcFolder, {"IC_A0001.QWF", "IC_B0001.QWF"}, {}, 1u << 30}, prompt);
    ASSERT_TRUE(plan);
    EXPECT_EQ(Upload(*fs, *plan, sink, cancel, prompt), jobs::EndCode::Done);
    const std::string voiceA = recorder.voiceFolder('A');
    EXPECT_THAT(names(voiceA), ElementsAre("IC_A0001.QWF", "IC_A0002.QWF"));

    // Moving IC_A0002 up swaps it with number 1, so the file holding "two" becomes IC_A0001.QWF.
    EXPECT_EQ(Reorder(*fs, {recorder, 0, "IC_A0002.QWF", MoveDirection::Up}, prompt).outcome, ReorderOutcome::Moved);
    EXPECT_EQ(read(platform::JoinPath(voiceA, "IC_A0001.QWF")), "two");

    // Deleting number 1, the "two" file, renumbers the rest, leaving the "one" file as
    // IC_A0001.QWF again.
    EXPECT_EQ(DeleteAndRenumber(*fs, {recorder, 0, {"IC_A0001.QWF"}}, sink, cancel, prompt), jobs::EndCode::Done);
    EXPECT_THAT(names(voiceA), ElementsAre("IC_A0001.QWF"));

    // The PC copies are removed first, so the download writes the file anew instead of meeting an
    // existing one.
    for (const char* name : {"IC_A0001.QWF", "IC_B0001.QWF"})
        EXPECT_FALSE(fs->remove(platform::JoinPath(pcFolder, name)));
    EXPECT_EQ(Download(*fs, {recorder, 0, {"IC_A0001.QWF"}, pcFolder}, sink, cancel, prompt), jobs::EndCode::Done);
    EXPECT_EQ(read(platform::JoinPath(pcFolder, "IC_A0001.QWF")), "one");
    // None of the four jobs showed a message.
    EXPECT_THAT(prompt.told, ::testing::IsEmpty());

    // Removing the remaining files leaves the tracked folders empty for the destructor.
    EXPECT_FALSE(fs->remove(platform::JoinPath(pcFolder, "IC_A0001.QWF")));
    EXPECT_FALSE(fs->remove(platform::JoinPath(voiceA, "IC_A0001.QWF")));
}

} // namespace
} // namespace quillet::recorder
