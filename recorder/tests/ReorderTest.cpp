/*
 * Exercises Reorder, which moves one recording of a voice folder up or down by one number, against
 * real files that RecorderFixture lays out in a temporary recorder tree. Each test writes numbered
 * recordings, calls Reorder through the move helper, and checks four things: the outcome, the
 * target number, the new name, and which content now sits under which name. contentOf gives the
 * content the fixture first wrote for a name, which is what makes a swap visible. The prompt
 * collects what Reorder tells the user, so tests can check that quiet refusals tell nothing and
 * that failures tell one message.
 */
#include "recorder/Reorder.h"

#include "RecorderFixture.h"
#include "jobs/Strings.h"

namespace quillet::recorder {

namespace text = jobs::text;
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ReorderTest : public RecorderFixture {
protected:
    // Wraps Reorder so a test passes only a name and a direction. The default folder index 2 is
    // voice folder 'C', where most tests lay out their recordings.
    ReorderResult move(const std::string& name, MoveDirection direction, int folderIndex = 2)
    {
        return Reorder(fs, {recorder, folderIndex, name, direction}, prompt);
    }
    // Reads a file of voice folder 'C' only, whatever folder index the move used.
    std::string voiceFile(const std::string& name) const { return ReadAll(platform::JoinPath(voiceFolder('C'), name)); }
};

TEST_F(ReorderTest, UpSwapsWithThePreviousRecording)
{
    addRecordings('C', 3);
    // Moving number 2 up gives target 1 and returns the name the moved recording now has. The
    // contents of 1 and 2 trade places while 3 is untouched.
    const ReorderResult result = move("IC_C0002.QWF", MoveDirection::Up);
    EXPECT_EQ(result.outcome, ReorderOutcome::Moved);
    EXPECT_EQ(result.target, 1);
    EXPECT_EQ(result.movedName, "IC_C0001.QWF");
    EXPECT_EQ(voiceFile("IC_C0001.QWF"), contentOf("IC_C0002.QWF"));
    EXPECT_EQ(voiceFile("IC_C0002.QWF"), contentOf("IC_C0001.QWF"));
    EXPECT_EQ(voiceFile("IC_C0003.QWF"), contentOf("IC_C0003.QWF"));
}

TEST_F(ReorderTest, DownSwapsWithTheNextRecording)
{
    addRecordings('C', 3);
    // With three recordings, number 2 going down lands on 3, and the two contents trade places as
    // they do for Up.
    EXPECT_EQ(move("IC_C0002.QWF", MoveDirection::Down).target, 3);
    EXPECT_EQ(voiceFile("IC_C0003.QWF"), contentOf("IC_C0002.QWF"));
    EXPECT_EQ(voiceFile("IC_C0002.QWF"), contentOf("IC_C0003.QWF"));
}

TEST_F(ReorderTest, NothingHappensAtTheEndsOrOutsideVoiceFolders)
{
    addRecordings('C', 3);
    // A real file in MUSIC makes the music case a refusal of the folder, not of a missing file.
    WriteAll(platform::JoinPath(musicFolder(), "IC_C0002.MP3"), "music");
    struct Case {
        const char* name;
        MoveDirection direction;
        int folder;
    };
    // There are five refusals. The first recording cannot go up and the last cannot go down. MUSIC
    // is not a voice folder, a .WAV extension is not read as a recording, and a name without
    // digits has no number.
    const Case cases[] = {
        {"IC_C0001.QWF", MoveDirection::Up, 2},
        {"IC_C0003.QWF", MoveDirection::Down, 2},
        {"IC_C0002.MP3", MoveDirection::Up, kMusicFolder},
        {"IC_C0002.WAV", MoveDirection::Up, 2}, // neither .QWF nor .MP3
        {"IC_CX.QWF", MoveDirection::Up, 2},    // no number
    };
    for (const Case& c : cases)
        EXPECT_EQ(move(c.name, c.direction, c.folder).outcome, ReorderOutcome::NotMoved) << c.name;
    // After every refusal the folder holds the same three names with their own contents and the
    // prompt stayed silent: these are NotMoved, not Failed.
    EXPECT_THAT(FileNames(voiceFolder('C')), ElementsAre("IC_C0001.QWF", "IC_C0002.QWF", "IC_C0003.QWF"));
    EXPECT_EQ(voiceFile("IC_C0001.QWF"), contentOf("IC_C0001.QWF"));
    EXPECT_THAT(prompt.told, IsEmpty());
}

TEST_F(ReorderTest, RecordingsSwapUnderTheirRealExtensions)
{
    addRecording('C', 1);
    addRecording('C', 2, ".MP3");
    addRecording('C', 3);
    // Only the numbers trade places. The MP3 becomes number 1 and keeps .MP3, while the QWF that
    // was number 1 becomes IC_C0002.QWF.
    const ReorderResult result = move("IC_C0002.MP3", MoveDirection::Up);
    EXPECT_EQ(result.outcome, ReorderOutcome::Moved);
    EXPECT_EQ(result.movedName, "IC_C0001.MP3");
    EXPECT_THAT(FileNames(voiceFolder('C')), ElementsAre("IC_C0001.MP3", "IC_C0002.QWF", "IC_C0003.QWF"));
    EXPECT_EQ(voiceFile("IC_C0001.MP3"), contentOf("IC_C0002.MP3"));
    EXPECT_EQ(voiceFile("IC_C0002.QWF"), contentOf("IC_C0001.QWF"));

    // The second move works on the QWF now numbered 2. It swaps with number 3, which ends up
    // holding the content first written as IC_C0001.QWF.
    EXPECT_EQ(move("IC_C0002.QWF", MoveDirection::Down).outcome, ReorderOutcome::Moved);
    EXPECT_EQ(voiceFile("IC_C0003.QWF"), contentOf("IC_C0001.QWF"));
    EXPECT_EQ(voiceFile("IC_C0002.QWF"), contentOf("IC_C0003.QWF"));
}

TEST_F(ReorderTest, AFailedRenameIsUndoneSoNothingStaysUnderTheTemporaryName)
{
    // Each case blocks one of the three renames with a folder of that name.
    struct Case {
        const char* blocker;
        const char* failedStep;
    };
    // The three blockers match the three renames of the swap, in order. First the moving file goes
    // to a .tmp name, then the other file takes the moving file's number, then the .tmp file takes
    // the freed number under its own extension. failedStep is how each resulting message must
    // begin.
    const Case cases[] = {
        {"IC_C0002.tmp", "\"IC_C0002.MP3\" could not be renamed to \"IC_C0002.tmp\"."},
        {"IC_C0002.QWF", "\"IC_C0001.QWF\" could not be renamed to \"IC_C0002.QWF\"."},
        {"IC_C0001.MP3", "\"IC_C0002.tmp\" could not be renamed to \"IC_C0001.MP3\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocker);
        // The folder is rebuilt each round so the previous blocker and any renames are gone.
        std::filesystem::remove_all(voiceFolder('C'));
        // A folder at the target name makes that rename fail. FileNames lists only regular files,
        // so the blocker never shows in the checks below.
        std::filesystem::create_directories(platform::JoinPath(voiceFolder('C'), c.blocker));
        addRecording('C', 1);
        addRecording('C', 2, ".MP3");
        jobs::testing::ScriptedPrompt told;
        // A local prompt keeps each round's messages apart.
        EXPECT_EQ(Reorder(fs, {recorder, 2, "IC_C0002.MP3", MoveDirection::Up}, told).outcome, ReorderOutcome::Failed);
        ASSERT_THAT(told.toldIds(), ElementsAre(text::kRenameFailed));
        // A find result of 0 means the message starts with the failed step.
        EXPECT_EQ(told.told[0].text.find(c.failedStep), 0u) << told.told[0].text;
        // Both files are back under their first names with their first contents, and nothing is
        // left under IC_C0002.tmp.
        EXPECT_THAT(FileNames(voiceFolder('C')), ElementsAre("IC_C0001.QWF", "IC_C0002.MP3"));
        EXPECT_EQ(voiceFile("IC_C0001.QWF"), contentOf("IC_C0001.QWF"));
        EXPECT_EQ(voiceFile("IC_C0002.MP3"), contentOf("IC_C0002.MP3"));
    }
}

TEST_F(ReorderTest, AGapInTheNumberingIsFilledByRenaming)
{
    addRecording('C', 1);
    addRecording('C', 3);
    addRecording('C', 4);
    // With no number 2 on disk, moving 3 up renames it into the gap instead of swapping, leaving
    // 1, 2 and 4.
    EXPECT_EQ(move("IC_C0003.QWF", MoveDirection::Up).outcome, ReorderOutcome::Moved);
    EXPECT_THAT(FileNames(voiceFolder('C')), ElementsAre("IC_C0001.QWF", "IC_C0002.QWF", "IC_C0004.QWF"));
    EXPECT_EQ(voiceFile("IC_C0002.QWF"), contentOf("IC_C0003.QWF"));

    // Three files, and yet the third of them moves down to number 4: numbers count, not files.
    EXPECT_EQ(move("IC_C0002.QWF", MoveDirection::Down).target, 3);
    // Trace: the folder now holds 1, 3 (first written as 3) and 4. Moving 3 down swaps it with 4,
    // so the contents of 3 and 4 trade places.
    EXPECT_EQ(move("IC_C0003.QWF", MoveDirection::Down).target, 4);
    EXPECT_THAT(FileNames(voiceFolder('C')), ElementsAre("IC_C0001.QWF", "IC_C0003.QWF", "IC_C0004.QWF"));
    EXPECT_EQ(voiceFile("IC_C0004.QWF"), contentOf("IC_C0003.QWF"));
    EXPECT_EQ(voiceFile("IC_C0003.QWF"), contentOf("IC_C0004.QWF"));
}

TEST_F(ReorderTest, FilesOfOtherNamesNeverLetTheLastRecordingMoveDown)
{
    addRecordings('C', 2);
    // Two strays: a name that does not start with IC_, and a leftover .tmp file. Neither parses as
    // recording 3.
    const std::string stray = "Grabaci\xC3\xB3n.QWF"; // put there by hand
    WriteAll(platform::JoinPath(voiceFolder('C'), stray), "stray");
    WriteAll(platform::JoinPath(voiceFolder('C'), "~IC_C0003.QWF.tmp"), "an upload cut short");
    // Number 2 is the highest parsed number, so it has nothing to swap with. It stays where it is
    // and nothing is told.
    EXPECT_EQ(move("IC_C0002.QWF", MoveDirection::Down).outcome, ReorderOutcome::NotMoved);
    // The set sorts by bytes, so the hand-made name comes before the IC_ names and the tilde name
    // comes last.
    EXPECT_THAT(FileNames(voiceFolder('C')), ElementsAre(stray, "IC_C0001.QWF", "IC_C0002.QWF", "~IC_C0003.QWF.tmp"));
    EXPECT_EQ(voiceFile("IC_C0002.QWF"), contentOf("IC_C0002.QWF"));
    EXPECT_THAT(prompt.told, IsEmpty());

    // The stray files do not block moves between real recordings.
    EXPECT_EQ(move("IC_C0001.QWF", MoveDirection::Down).target, 2);
    EXPECT_EQ(voiceFile("IC_C0002.QWF"), contentOf("IC_C0001.QWF"));
}

TEST_F(ReorderTest, AFolderThatCannotBeReadIsToldAndNothingMoves)
{
    addRecordings('C', 2);
    // Removing the whole folder makes listing fail. That is told as kFolderUnreadable with outcome
    // Failed, unlike the silent NotMoved refusals.
    std::filesystem::remove_all(voiceFolder('C'));
    EXPECT_EQ(move("IC_C0001.QWF", MoveDirection::Down).outcome, ReorderOutcome::Failed);
    EXPECT_THAT(prompt.toldIds(), ElementsAre(text::kFolderUnreadable));
}

} // namespace
} // namespace quillet::recorder
