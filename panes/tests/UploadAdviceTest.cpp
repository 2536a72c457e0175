// What an upload the recorder refuses tells the user to do, with the button that does it, and the
// over-space figure that the status bar and the refusal both give.
#include "PcSideFixture.h"

#include "jobs/Strings.h"

#include <gmock/gmock.h>

namespace quillet::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace text = jobs::text;

// Builds on the PC-side fixture; Upload drives one copy to the recorder the way a user does and
// waits until it ends.
class UploadAdviceTest : public PcSideFixture {
protected:
    // Recordings IC_<letter>0001.QWF .. of folder `index`.
    void PutRecordings(int index, int count)
    {
        for (int number = 1; number <= count; ++number)
            PutFiles(index, {RecordingName(index, number)});
    }
    static std::string RecordingName(int index, int number)
    {
        char name[16];
        // 'A' + index gives the folder's letter: index 1 names IC_B0001.QWF and the rest.
        std::snprintf(name, sizeof name, "IC_%c%04d.QWF", 'A' + index, number);
        return name;
    }
    void Upload(const std::string& name)
    {
        ASSERT_TRUE(SelectNamed(PcList(), {name}));
        Click(Button(IDC_COPY_TO_RECORDER));
        // One more Pump after the wait, so anything queued as the job ended is handled before the
        // caller checks.
        EXPECT_TRUE(PumpUntil([this] { return !JobRuns(); })) << "the copy did not end";
        Pump();
    }
};

struct AdviceCase {
    const char* what;
    const char* pcFile;
    int folder;
    int recordings;     // in the folder
    const char* taken;  // a PC file of the recorder's next name, or null
    std::string advice; // after the refusal's own words; empty for none
    std::string choice; // the box's button that mends the file; empty for a plain refusal
};

TEST_F(UploadAdviceTest, ARefusedFileIsToldWhatMendsItAndCancelChangesNothing)
{
    const std::string refusal = "Can Not Download This File";
    // Folder 1 holds two recordings, so the next name is IC_B0003.QWF; when that name is already
    // taken on the PC, the advice moves on to IC_B0004.QWF.
    const AdviceCase cases[] = {
        {"recording off the recorder's naming", "memo.qwf", 1, 2, nullptr,
         "\"memo.qwf\" is not named as the recorder names its recordings (IC_A0001.QWF ...).\n"
         "Rename it \"IC_B0003.QWF\" on the PC, then copy it again.",
         "Rename"},
        {"its recorder name taken on the PC", "memo.qwf", 1, 2, "IC_B0003.QWF",
         "\"memo.qwf\" is not named as the recorder names its recordings (IC_A0001.QWF ...).\n"
         "Rename it \"IC_B0004.QWF\" on the PC, then copy it again.",
         "Rename"},
        {"WAVE file for a voice folder", "memo.wav", 0, 0, nullptr,
         "\"memo.wav\" is a WAVE file: the recorder's voice folders take QWF recordings.\n"
         "Convert it to QWF first, then copy the QWF file.",
         "Convert to QWF"},
        {"MP3 file off the naming", "song.mp3", 0, 0, nullptr, "", ""},
    };
    for (const AdviceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty folders on both sides, and ends with Close and a cleared box
        // log.
        EmptyBothSides();
        PutRecordings(c.folder, c.recordings);
        PutPcFiles({c.pcFile});
        if (c.taken)
            PutPcFiles({c.taken});
        const auto pcBefore = FileNames(FolderPath(pc_));
        StartOn(c.folder);
        // Cancel turns down the offered fix, so neither the PC nor the recorder may change.
        boxes_.Answer({IDCANCEL});
        Upload(c.pcFile);

        ASSERT_EQ(boxes_.Shown().size(), 1u);
        const fw::MessageBoxRequest box = boxes_.Shown()[0];
        // The box text is the refusal alone, or the refusal, a blank line, then the advice.
        EXPECT_EQ(box.text, c.advice.empty() ? refusal : refusal + "\n\n" + c.advice);
        EXPECT_EQ(box.choice, c.choice);
        EXPECT_EQ(FileNames(FolderPath(pc_)), pcBefore) << "nothing renamed or converted";
        EXPECT_EQ(FileNames(drive_.Folder(c.folder)).size(), static_cast<std::size_t>(c.recordings));
        EXPECT_FALSE(ConversionRuns());
        Close();
        boxes_.Clear();
    }
}

TEST_F(UploadAdviceTest, RenameRenamesTheFileOnThePcAndTheNextCopyTakesIt)
{
    PutRecordings(1, 2);
    PutPcFiles({"memo.qwf"});
    const std::string content = ReadFile(FolderPath(pc_) / "memo.qwf");
    StartOn(1);
    // OK takes the box's Rename choice: the PC file becomes IC_B0003.QWF and stays selected alone,
    // but nothing is copied until the next upload.
    boxes_.Answer({IDOK});
    Upload("memo.qwf");

    EXPECT_THAT(FileNames(FolderPath(pc_)), ElementsAre("IC_B0003.QWF"));
    EXPECT_THAT(SelectedNames(PcList()), ElementsAre("IC_B0003.QWF")) << "renamed in the list and selected alone";
    EXPECT_EQ(FileNames(drive_.Folder(1)).size(), 2u) << "nothing copied yet";

    Upload("IC_B0003.QWF");
    EXPECT_EQ(boxes_.Shown().size(), 1u) << "no second refusal";
    EXPECT_EQ(ReadFile(drive_.Folder(1) / "IC_B0003.QWF"), content);
}

TEST_F(UploadAdviceTest, ConvertToQwfStartsTheConversionOfTheWaveFile)
{
    WriteSpeechWave(FolderPath(pc_) / "memo.wav");
    StartOn(0);
    boxes_.Answer({IDOK});
    {
        // Answers the quality dialog that the conversion opens, with the SP button.
        const NextDialogClick quality(IDC_SP);
        Upload("memo.wav");
        WaitForTheConversion();
        EXPECT_EQ(quality.Answered(), 1) << "the conversion asks for the quality as its button does";
    }
    EXPECT_TRUE(Bytes(FolderPath(pc_) / "memo.QWF") == Bytes(Vector("speech-a.m2.qwf")));
    EXPECT_TRUE(FileNames(drive_.Folder(0)).empty()) << "converted, not copied";
}

TEST_F(UploadAdviceTest, TheStatusBarAndTheRefusalGiveTheSameOverSpace)
{
    const struct {
        std::size_t size;
        std::uint64_t freeBytes;
        const char* over;
    } cases[] = {{1'100'000, 1'000'000, "128KB"}, {40'000, 32'868, "32.0KB"}, {5'000'000, 65'536, "4.72MB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.over);
        WriteFile(FolderPath(pc_) / "IC_A0001.QWF", Content(c.size, 3));
        StartOn(0);
        Doc().m_nFlashFree = c.freeBytes;
        Upload("IC_A0001.QWF");
        EXPECT_THAT(Frame().StatusBar().PaneText(0), HasSubstr(jobs::MessageText(text::kOverSpace, {c.over})));
        EXPECT_THAT(boxes_.Texts(), ElementsAre(jobs::MessageText(text::kBiggerThanFree, {c.over})));
        EXPECT_TRUE(FileNames(drive_.Folder(0)).empty());
        Close();
        boxes_.Clear();
    }
}

} // namespace
} // namespace quillet::testing
