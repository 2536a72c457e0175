/*
 * Tests DeleteAndRenumber and ConfirmDelete against real files in the fixture's temporary recorder
 * folders. Each test lays out recordings, deletes some, and checks which names remain and which
 * old contents moved to which new number. It also checks what the progress sink traced and what
 * the prompt told. The cases cover closing gaps, names with paths, kept extensions, numbers out of
 * range, duplicate numbers, music files, cancelling, failing renames and deletes, files already
 * gone and the confirmation question.
 */
#include "recorder/DeleteJob.h"

#include "RecorderFixture.h"
#include "jobs/Strings.h"

namespace quillet::recorder {

namespace text = jobs::text;
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DeleteJobTest : public RecorderFixture {
protected:
    // Runs a job on the given folder with the fixture's shared sink, cancel flag and prompt.
    jobs::EndCode deleteFiles(int folderIndex, std::vector<std::string> names)
    {
        return DeleteAndRenumber(fs, {recorder, folderIndex, std::move(names)}, sink, cancel, prompt);
    }
    std::string voiceFile(char letter, const std::string& name) const
    {
        return ReadAll(platform::JoinPath(voiceFolder(letter), name));
    }
};

TEST_F(DeleteJobTest, GapsCloseInTheOrderOfTheNumbers)
{
    addRecordings('A', 5);
    EXPECT_EQ(deleteFiles(0, {"IC_A0002.QWF", "IC_A0004.QWF"}), jobs::EndCode::Done);
    // Deleting 2 and 4 of 1 to 5 leaves three files; the content checks show the old 3 is now 2
    // and the old 5 is now 3.
    EXPECT_THAT(FileNames(voiceFolder('A')), ElementsAre("IC_A0001.QWF", "IC_A0002.QWF", "IC_A0003.QWF"));
    EXPECT_EQ(voiceFile('A', "IC_A0001.QWF"), contentOf("IC_A0001.QWF"));
    EXPECT_EQ(voiceFile('A', "IC_A0002.QWF"), contentOf("IC_A0003.QWF"));
    EXPECT_EQ(voiceFile('A', "IC_A0003.QWF"), contentOf("IC_A0005.QWF"));
    // Two deletes give one start, a progress step for each and one end report.
    EXPECT_EQ(sink.trace(), "S2 P0 P1 E0");
    EXPECT_THAT(prompt.told, IsEmpty());
}

TEST_F(DeleteJobTest, NamesWithAPathDeleteNothing)
{
    addRecordings('A', 2);
    addRecordings('B', 1);
    WriteAll(temp.path("outside"), "kept");
    // Each name leads outside folder A or is "..": the whole job must fail before anything is
    // deleted, even the plain first name.
    for (const char* name : {"../B/IC_B0001.QWF", "../../../outside", ".."}) {
        SCOPED_TRACE(name);
        jobs::testing::ScriptedPrompt told;
        // The sink and the prompt are fresh for each name, so each trace and failure list stands
        // alone.
        sink.reports.clear();
        EXPECT_EQ(DeleteAndRenumber(fs, {recorder, 0, {"IC_A0001.QWF", name}}, sink, cancel, told),
                  jobs::EndCode::Failed);
        EXPECT_THAT(told.toldIds(), ElementsAre(text::kDeleteFailed));
        ASSERT_EQ(told.failures.size(), 1u);
        EXPECT_EQ(told.failures[0].path, name);
        EXPECT_EQ(told.failures[0].error, platform::FileError::NotPlainName);
        EXPECT_EQ(sink.trace(), "S2 E1");
    }
    EXPECT_THAT(FileNames(voiceFolder('A')), ElementsAre("IC_A0001.QWF", "IC_A0002.QWF"));
    EXPECT_THAT(FileNames(voiceFolder('B')), ElementsAre("IC_B0001.QWF"));
    EXPECT_EQ(ReadAll(temp.path("outside")), "kept");
}

TEST_F(DeleteJobTest, RenumberedFilesKeepTheirExtensions)
{
    addRecording('B', 1);
    addRecording('B', 2, ".MP3");
    addRecording('B', 3, ".qwf");
    EXPECT_EQ(deleteFiles(1, {"IC_B0001.QWF"}), jobs::EndCode::Done);
    // The old 2 becomes 1 with ".MP3", and the old 3 keeps its lower-case ".qwf" as 2.
    EXPECT_THAT(FileNames(voiceFolder('B')), ElementsAre("IC_B0001.MP3", "IC_B0002.qwf"));
    EXPECT_EQ(voiceFile('B', "IC_B0001.MP3"), contentOf("IC_B0002.MP3"));
}

TEST_F(DeleteJobTest, NumbersOutsideOneToNinetyNineAreLeftAlone)
{
    addRecordings('C', 3);
    // Number 100 lies outside the renumbered range, and NOTES.TXT is not a recording name, so both
    // stay while 2 and 3 move down.
    WriteAll(platform::JoinPath(voiceFolder('C'), "IC_C0100.QWF"), "hundred");
    WriteAll(platform::JoinPath(voiceFolder('C'), "NOTES.TXT"), "notes");
    EXPECT_EQ(deleteFiles(2, {"IC_C0001.QWF"}), jobs::EndCode::Done);
    EXPECT_THAT(FileNames(voiceFolder('C')), ElementsAre("IC_C0001.QWF", "IC_C0002.QWF", "IC_C0100.QWF", "NOTES.TXT"));
}

TEST_F(DeleteJobTest, OfTwoFilesWithOneNumberOnlyOneMoves)
{
    addRecording('D', 1);
    addRecording('D', 2);
    addRecording('D', 2, ".MP3");
    EXPECT_EQ(deleteFiles(3, {"IC_D0001.QWF"}), jobs::EndCode::Done);
    const auto names = FileNames(voiceFolder('D'));
    ASSERT_EQ(names.size(), 2u);
    // One of the pair is now number 1, the other keeps number 2.
    EXPECT_TRUE((names == std::set<std::string>{"IC_D0001.MP3", "IC_D0002.QWF"}) ||
                (names == std::set<std::string>{"IC_D0001.QWF", "IC_D0002.MP3"}));
}

TEST_F(DeleteJobTest, MusicFilesAreDeletedWithoutRenaming)
{
    // IC_A0002.MP3 has a recording name, but in the music folder it must keep it.
    for (const char* name : {"A.MP3", "B.MP3", "IC_A0002.MP3"})
        WriteAll(platform::JoinPath(musicFolder(), name), name);
    EXPECT_EQ(deleteFiles(kMusicFolder, {"A.MP3"}), jobs::EndCode::Done);
    EXPECT_THAT(FileNames(musicFolder()), ElementsAre("B.MP3", "IC_A0002.MP3"));
}

TEST_F(DeleteJobTest, CancelStopsBeforeTheNextFileAndStillRenumbers)
{
    addRecordings('A', 4);
    // Cancel is set at the first progress report, so only the first delete runs; the folder is
    // still renumbered, and 2 to 4 become 1 to 3.
    sink.onReport = [&](const jobs::JobProgress& report) {
        if (report.phase == jobs::ProgressPhase::Progress && report.value == 0)
            cancel = true;
    };
    EXPECT_EQ(deleteFiles(0, {"IC_A0001.QWF", "IC_A0002.QWF", "IC_A0003.QWF"}), jobs::EndCode::Cancelled);
    EXPECT_THAT(FileNames(voiceFolder('A')), ElementsAre("IC_A0001.QWF", "IC_A0002.QWF", "IC_A0003.QWF"));
    EXPECT_EQ(voiceFile('A', "IC_A0001.QWF"), contentOf("IC_A0002.QWF"));
    EXPECT_EQ(sink.trace(), "S3 P0 E3");
}

TEST_F(DeleteJobTest, ARenameNeverReplacesAndTheRestKeepTheirNames)
{
    addRecordings('A', 4);
    // A folder under the name number 1 would take: renumbering must not replace it.
    std::filesystem::remove(platform::JoinPath(voiceFolder('A'), "IC_A0001.QWF"));
    std::filesystem::create_directories(platform::JoinPath(voiceFolder('A'), "IC_A0001.QWF"));
    // After 2 is deleted, 3 cannot become 1, so renumbering stops there: 3 and 4 keep their names
    // and the job fails.
    EXPECT_EQ(deleteFiles(0, {"IC_A0002.QWF"}), jobs::EndCode::Failed);
    ASSERT_THAT(prompt.toldIds(), ElementsAre(text::kRenameFailed));
    EXPECT_EQ(prompt.told[0].text.find("\"IC_A0003.QWF\" could not be renamed to \"IC_A0001.QWF\"."), 0u);
    EXPECT_THAT(FileNames(voiceFolder('A')), ElementsAre("IC_A0003.QWF", "IC_A0004.QWF"));
    EXPECT_EQ(voiceFile('A', "IC_A0003.QWF"), contentOf("IC_A0003.QWF"));
    EXPECT_EQ(sink.trace(), "S1 P0 E1");
}

TEST_F(DeleteJobTest, AFileThatCannotBeDeletedStopsTheDeletes)
{
    addRecordings('B', 3);
    // A folder with a recording name cannot be deleted as a file, so the second delete fails and
    // the third is never tried.
    std::filesystem::create_directories(platform::JoinPath(voiceFolder('B'), "IC_B0009.QWF"));
    EXPECT_EQ(deleteFiles(1, {"IC_B0001.QWF", "IC_B0009.QWF", "IC_B0003.QWF"}), jobs::EndCode::Failed);
    ASSERT_THAT(prompt.toldIds(), ElementsAre(text::kDeleteFailed));
    EXPECT_EQ(prompt.told[0].text.find("\"IC_B0009.QWF\" could not be deleted."), 0u);
    // The first is gone, the third was not touched, and the folder was renumbered.
    EXPECT_THAT(FileNames(voiceFolder('B')), ElementsAre("IC_B0001.QWF", "IC_B0002.QWF"));
    EXPECT_EQ(voiceFile('B', "IC_B0002.QWF"), contentOf("IC_B0003.QWF"));
}

TEST_F(DeleteJobTest, AFileAlreadyGoneCountsAsDeleted)
{
    addRecordings('C', 2);
    // Number 7 does not exist, yet the job ends Done with nothing told, and after 1 is deleted 2
    // becomes 1.
    EXPECT_EQ(deleteFiles(2, {"IC_C0007.QWF", "IC_C0001.QWF"}), jobs::EndCode::Done);
    EXPECT_THAT(FileNames(voiceFolder('C')), ElementsAre("IC_C0001.QWF"));
    EXPECT_THAT(prompt.told, IsEmpty());
}

TEST_F(DeleteJobTest, ConfirmationNamesTheCountAndCancelKeepsEverything)
{
    const DeleteRequest request{recorder, 0, {"IC_A0001.QWF", "IC_A0002.QWF"}};
    // Before any answer is scripted, the question does not count as agreed.
    EXPECT_FALSE(ConfirmDelete(request, prompt));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, "2 file(s) will be deleted.\nDo you want to continue ?");
    prompt.answers = {jobs::Answer::Ok};
    EXPECT_TRUE(ConfirmDelete(request, prompt));
    // An empty selection tells kChooseSome and returns false.
    EXPECT_FALSE(ConfirmDelete({recorder, 0, {}}, prompt));
    EXPECT_THAT(prompt.toldIds(), ElementsAre(text::kChooseSome));
}

} // namespace
} // namespace quillet::recorder
