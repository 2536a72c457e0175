// Conversions started from the window: the checks before a worker starts, the quality question,
// the progress on the recorder form's bars and the files the workers leave.
#include "PcSideFixture.h"

#include "app/testing/TextLog.h"

#include "document/Messages.h"
#include "document/resource.h"
#include "jobs/Strings.h"

#include <gmock/gmock.h>

namespace quillet::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace text = jobs::text;

using PcConversionTest = PcSideFixture;

TEST_F(PcConversionTest, ARecordingConvertsToAWaveFileDecodedLikeTheCodecVectors)
{
    CopyVector("speech-a.m2.qwf", FolderPath(pc_) / "memo.qwf");
    StartIn(FolderPath(pc_));
    // Records every text the current bar shows, so progress seen mid-run can be checked after the
    // conversion ends.
    TextLog current(Button(IDC_CURRENT_BAR));
    SelectNamed(PcList(), {"memo.qwf"});
    ClickPc(IDC_TO_WAVE);
    WaitForTheConversion();

    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    EXPECT_THAT(FileNames(FolderPath(pc_)), ElementsAre("memo.WAV", "memo.qwf"));
    // Asserted non-empty so that a missing reference cannot make the comparison pass vacuously.
    const std::vector<char> expected = Bytes(Vector("speech-a.m2.dec.raw"));
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(WaveSamples(FolderPath(pc_) / "memo.WAV") == expected) << "decoded sample for sample";
    EXPECT_THAT(Rows(), Contains("memo.WAV")) << "the list shows the new file";
    EXPECT_THAT(current.Texts(), Contains("50% Complete")) << "the progress reaches the bars";
    // Once the conversion finishes, the bar's text must be empty again.
    EXPECT_EQ(CurrentBarText(), "") << "and they are cleared at the end";
}

TEST_F(PcConversionTest, CancelDuringTheDecodingLeavesNoWaveFile)
{
    CopyVector("speech-a.m2.qwf", FolderPath(pc_) / "memo.qwf");
    StartIn(FolderPath(pc_));
    TextLog current(Button(IDC_CURRENT_BAR));
    // Clicks Cancel at the moment the bar first shows 10%, while the decoding is under way.
    current.When("10% Complete", [this] { Click(Button(IDC_CANCEL_JOB)); });
    SelectNamed(PcList(), {"memo.qwf"});
    ClickPc(IDC_TO_WAVE);
    WaitForTheConversion();

    EXPECT_THAT(current.Texts(), Contains("10% Complete"));
    EXPECT_THAT(current.Texts(), ::testing::Not(Contains("90% Complete"))) << "it stopped";
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    // Only the source remains, so no partial wave file is left behind.
    EXPECT_THAT(FileNames(FolderPath(pc_)), ElementsAre("memo.qwf"));
}

TEST_F(PcConversionTest, AnExistingTargetIsAskedAboutAndNoStartsNothing)
{
    CopyVector("speech-a.m2.qwf", FolderPath(pc_) / "memo.qwf");
    WriteFile(FolderPath(pc_) / "memo.WAV", "kept");
    StartIn(FolderPath(pc_));
    // No to the overwrite question, which must come before any worker starts.
    boxes_.Answer({IDNO});
    SelectNamed(PcList(), {"memo.qwf"});
    ClickPc(IDC_TO_WAVE);

    // The question names the full path of the target, built from the PC folder with its separator.
    const std::string target = WithSeparator(pc_) + "memo.WAV";
    EXPECT_THAT(boxes_.Texts(), ElementsAre(jobs::MessageText(text::kOverwriteQuestion, {target})));
    EXPECT_FALSE(ConversionRuns());
    EXPECT_EQ(ReadFile(FolderPath(pc_) / "memo.WAV"), "kept");
}

TEST_F(PcConversionTest, AFailedConversionKeepsTheTargetItWasToReplace)
{
    // A source the converter cannot read, so the run fails only after the overwrite has been
    // allowed.
    WriteFile(FolderPath(pc_) / "memo.qwf", Content(40, 7));
    WriteFile(FolderPath(pc_) / "memo.WAV", "kept");
    StartIn(FolderPath(pc_));
    boxes_.Answer({IDYES});
    SelectNamed(PcList(), {"memo.qwf"});
    ClickPc(IDC_TO_WAVE);
    WaitForTheConversion();

    ASSERT_EQ(boxes_.Texts().size(), 2u) << "the question, then the failure";
    EXPECT_EQ(boxes_.Texts()[1], jobs::MessageText(text::kCannotConvert));
    EXPECT_EQ(ReadFile(FolderPath(pc_) / "memo.WAV"), "kept");
    // The old target is untouched, and no temporary or partial file is left beside it.
    EXPECT_THAT(FileNames(FolderPath(pc_)), ElementsAre("memo.WAV", "memo.qwf")) << "no partial file beside it";
}

TEST_F(PcConversionTest, TheStarterRefusesWhatItCannotConvert)
{
    PutPcFiles({"a.qwf", "b.qwf", "notes.txt"});
    StartIn(FolderPath(pc_));
    // No selection and two selections both give kChooseOne; a file that is no recording gives
    // kCannotConvert. Each is refused before a worker starts.
    const struct {
        std::vector<std::string> selected;
        int message;
    } cases[] = {
        {{}, text::kChooseOne},
        {{"a.qwf", "b.qwf"}, text::kChooseOne},
        {{"notes.txt"}, text::kCannotConvert},
    };
    for (const auto& c : cases) {
        boxes_.Clear();
        // Clears the selection first so rows picked in one case do not carry into the next.
        SelectRows(PcList(), {});
        for (const std::string& name : c.selected)
            ListView_SetItemState(PcList(), FindRow(PcList(), name), LVIS_SELECTED, LVIS_SELECTED);
        ClickPc(IDC_TO_WAVE);
        EXPECT_THAT(boxes_.Texts(), ElementsAre(jobs::MessageText(c.message))) << c.selected.size();
        EXPECT_FALSE(ConversionRuns());
    }
    // No case writes any file.
    EXPECT_THAT(FileNames(FolderPath(pc_)), ElementsAre("a.qwf", "b.qwf", "notes.txt"));
}

TEST_F(PcConversionTest, AWaveFileCodedInSpGivesTheFileTheEngineWrites)
{
    WriteSpeechWave(FolderPath(pc_) / "memo.wav");
    StartIn(FolderPath(pc_));
    SelectNamed(PcList(), {"memo.wav"});
    {
        // Answers the next dialog, the quality question, with SP; the scope ends after the pump,
        // so only this conversion's question is answered.
        const NextDialogClick quality(IDC_SP);
        // The message is posted to the frame directly because the form's convert-to-QWF button is
        // created hidden.
        Frame().Post(UM_CONVERT, 0, 0); // what the form's hidden button posts
        Pump();
    }
    WaitForTheConversion();
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    // Encoding in SP must reproduce the vector file byte for byte.
    EXPECT_TRUE(Bytes(FolderPath(pc_) / "memo.QWF") == Bytes(Vector("speech-a.m2.qwf")));
    EXPECT_THAT(Rows(), Contains("memo.QWF"));
}

TEST_F(PcConversionTest, TheConvertToQwfButtonOnceShownAsksTheQualityOnce)
{
    WriteSpeechWave(FolderPath(pc_) / "memo.wav");
    StartIn(FolderPath(pc_));
    // The button is created hidden and disabled, so it is shown and enabled by hand before it is
    // clicked.
    HWND button = Form().Item(IDC_TO_QWF);
    ::ShowWindow(button, SW_SHOW);
    ::EnableWindow(button, TRUE);
    SelectNamed(PcList(), {"memo.wav"});
    {
        const NextDialogClick quality(IDC_SP);
        ClickPc(IDC_TO_QWF);
        WaitForTheConversion();
        // The quality question was asked exactly once for the one click.
        EXPECT_EQ(quality.Answered(), 1);
    }
    EXPECT_TRUE(Bytes(FolderPath(pc_) / "memo.QWF") == Bytes(Vector("speech-a.m2.qwf")));
}

TEST_F(PcConversionTest, CancelInTheQualityQuestionStartsNothing)
{
    WriteSpeechWave(FolderPath(pc_) / "memo.wav");
    StartIn(FolderPath(pc_));
    SelectNamed(PcList(), {"memo.wav"});
    {
        // Cancel in the quality question must start no conversion and write no file.
        const NextDialogClick quality(IDCANCEL);
        Frame().Post(UM_CONVERT, 0, 0);
        Pump();
    }
    EXPECT_FALSE(ConversionRuns());
    EXPECT_THAT(FileNames(FolderPath(pc_)), ElementsAre("memo.wav"));
}

TEST_F(PcConversionTest, ASourceThatIsNoRecordingIsToldAndLeavesNoFile)
{
    // A source the converter cannot read as a recording.
    WriteFile(FolderPath(pc_) / "broken.qwf", Content(40, 7));
    StartIn(FolderPath(pc_));
    SelectNamed(PcList(), {"broken.qwf"});
    ClickPc(IDC_TO_WAVE);
    WaitForTheConversion();
    EXPECT_THAT(boxes_.Texts(), ElementsAre(jobs::MessageText(text::kCannotConvert)));
    EXPECT_THAT(FileNames(FolderPath(pc_)), ElementsAre("broken.qwf"));
}

} // namespace
} // namespace quillet::testing
