// The recorder side driven as a user drives it: rows selected through the list-view messages,
// buttons pressed with BM_CLICK, message boxes answered by script; results checked on disk.
#include "app/testing/BoxPresser.h"
#include "app/testing/HeldJob.h"
#include "app/testing/RecorderFixture.h"
#include "app/testing/TextLog.h"

#include "document/Messages.h"
#include "document/resource.h"
#include "fw/ProgramFolder.h"
#include "jobs/Strings.h"
#include "panes/DirList.h"
#include "panes/FlashList.h"
#include "panes/FlashTree.h"

#include <dbt.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <functional>
#include <system_error>

namespace quillet::testing {
namespace {

namespace fs = std::filesystem;

class RecorderSideTest : public RecorderFixture {
protected:
    // Folder `index` holding IC_<letter>0001.QWF .. IC_<letter>000n.QWF, each of distinct content.
    void PutRecordings(int index, int count, std::size_t size = 1000)
    {
        // Index 0 gives 'A' and index 2 gives 'C', so PutRecordings(2, 3) writes IC_C0001.QWF to
        // IC_C0003.QWF; a count of 0 writes nothing.
        const char letter = static_cast<char>('A' + index);
        // Numbering starts at 1 to match the recorder's own names; passing `number` to Content
        // gives each file its own bytes, so a test can tell files apart after a move, rename or
        // delete.
        for (int number = 1; number <= count; ++number)
            WriteFile(drive_.Folder(index) / Name(letter, number), Content(size, number));
    }
    static std::string Name(char letter, int number)
    {
        // "IC_A0001.QWF" is 12 characters plus the terminator, so 16 bytes hold any number up to
        // 9999; %04d pads 7 to "0007".
        char name[16];
        std::snprintf(name, sizeof name, "IC_%c%04d.QWF", letter, number);
        return name;
    }
    // Clicks the button whose control id is `id`, the way a user pressing it would.
    void Press(int id) { Click(Button(id)); }
    bool WaitForIdle()
    {
        // The result is PumpUntil's own; most tests wrap the call in ASSERT_TRUE, so a false
        // result stops the test before it checks files on disk.
        return PumpUntil([this] { return !JobRuns(); });
    }
    // Only the removal message is sent; the drive's folders on disk are left as they are, so Plug
    // can bring the same contents back.
    void Unplug() { Broadcast(DBT_DEVICEREMOVECOMPLETE); }
    // The recorder comes back at its letter.
    void Plug()
    {
        // The drive is registered with the probe before the broadcast, so the frame can find the
        // recorder at that letter while it handles the arrival.
        probe_.addDrive(drive_.Letter(), RecorderDescriptor());
        Broadcast(DBT_DEVICEARRIVAL);
    }
    void Broadcast(WPARAM event)
    {
        // The volume header carries its own size and type, as WM_DEVICECHANGE volume broadcasts
        // require.
        DEV_BROADCAST_VOLUME volume{};
        volume.dbcv_size = sizeof volume;
        volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
        // One bit per drive letter, with A as bit 0: a recorder at 'E' gives 1 << 4 = 0x10.
        volume.dbcv_unitmask = 1u << (drive_.Letter() - 'A');
        // `volume` is passed by address, so it must be handled before this call returns and the
        // local goes away.
        Frame().Send(WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
    }
    // True if any of the four recorder-side buttons is enabled; tests use it to check that all
    // four are off at once.
    bool RecorderButtonsEnabled()
    {
        return IsEnabled(Button(IDC_COPY_TO_PC)) || IsEnabled(Button(IDC_COPY_TO_RECORDER)) ||
               IsEnabled(Button(IDC_RECORDER_DELETE)) || IsEnabled(Button(IDC_FORMAT));
    }
};

// Shows three recordings with their sizes and kinds, leaves out a sub-folder, copies two files to
// the PC, checks them byte for byte and reads the progress texts the total bar showed.
TEST_F(RecorderSideTest, TheFolderShowsItsFilesWithSizesAndKindsAndCopiesTwoToThePcByteForByte)
{
    WriteFile(drive_.Folder(1) / "IC_B0001.QWF", QwfFile(8000, 4, 2'500'000, 1));
    WriteFile(drive_.Folder(1) / "IC_B0002.QWF", QwfFile(16000, 4, 3000, 2));
    // Taking the third QwfFile argument as a byte count, the expected sizes round up to whole KB:
    // 2,500,000 / 1024 = 2441.4 gives "2,442KB", and 100 bytes gives "1KB".
    WriteFile(drive_.Folder(1) / "IC_B0003.QWF", QwfFile(8000, 0, 100, 3));
    fs::create_directory(drive_.Folder(1) / "SUB");
    StartOn(1);

    HWND list = RecorderList();
    // Column 0 holds the names, so this counts the rows; the SUB folder must not get a row.
    ASSERT_EQ(ColumnTexts(list, 0).size(), 3u) << "files only, no sub-folder";
    const struct {
        const char* name;
        const char* size;
        const char* kind;
    } rows[] = {{"IC_B0001.QWF", "2,442KB", "SP"}, {"IC_B0002.QWF", "3KB", "HQ"}, {"IC_B0003.QWF", "1KB", "SLP"}};
    for (const auto& row : rows) {
        const int at = FindRow(list, row.name);
        ASSERT_GE(at, 0) << row.name;
        EXPECT_EQ(ItemText(list, at, 1), row.size) << row.name;
        // The kind column is read through SettledText by name, while the size column is read
        // straight from the row with ItemText.
        EXPECT_EQ(SettledText(list, row.name, kKindColumn), row.kind) << row.name;
    }

    ASSERT_TRUE(SelectNamed(list, {"IC_B0001.QWF", "IC_B0002.QWF"}));
    // TextLog records every text the total bar shows, so progress shown during the copy can still
    // be checked after the job has ended.
    TextLog total(Button(IDC_TOTAL_BAR));
    Press(IDC_COPY_TO_PC);
    ASSERT_TRUE(WaitForIdle());

    for (const char* name : {"IC_B0001.QWF", "IC_B0002.QWF"})
        EXPECT_EQ(ReadFile(FolderPath(pc_) / name), ReadFile(drive_.Folder(1) / name)) << name;
    EXPECT_EQ(FileNames(FolderPath(pc_)), (std::vector<std::string>{"IC_B0001.QWF", "IC_B0002.QWF"}));
    const auto& shown = total.Texts();
    // "0% Complete (1/2)" must appear, and "50% Complete (2/2)" must appear at or after it: two
    // files, with the second starting halfway through the total.
    const auto first = std::find(shown.begin(), shown.end(), "0% Complete (1/2)");
    EXPECT_NE(first, shown.end());
    EXPECT_NE(std::find(first, shown.end(), "50% Complete (2/2)"), shown.end());
    EXPECT_GE(FindRow(PcList(), "IC_B0001.QWF"), 0) << "the PC list refilled";
    EXPECT_GE(FindRow(PcList(), "IC_B0002.QWF"), 0);
    // No box at all: the PC folder held neither file, so no overwrite question could arise.
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(RecorderSideTest, AFolderMissingOnTheRecorderIsCreatedWithoutMovingTheCurrentFolder)
{
    // Folder 2 is removed before start, so showing it must create it again on the recorder.
    fs::remove_all(drive_.Folder(2));
    // Both buffers start zeroed, so the final comparison stays meaningful even if a call writes
    // nothing.
    wchar_t before[MAX_PATH] = {}, after[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, before);
    StartOn(2);
    ::GetCurrentDirectoryW(MAX_PATH, after);
    EXPECT_TRUE(fs::is_directory(drive_.Folder(2)));
    EXPECT_TRUE(IsEnabled(RecorderList()));
    // Compares the wide strings, not the buffer addresses; starting must not leave the process in
    // another current directory.
    EXPECT_STREQ(after, before);
}

// Every overwrite question is asked before any file is copied, so a Cancel on the second question
// also protects the first file, even though that one was answered OK.
TEST_F(RecorderSideTest, OverwriteQuestionsComeFirstAndCancelOnTheSecondLeavesBothPcFilesAsTheyWere)
{
    PutRecordings(0, 2);
    WriteFile(FolderPath(pc_) / "IC_A0001.QWF", "old one");
    WriteFile(FolderPath(pc_) / "IC_A0002.QWF", "old two");
    StartOn(0);
    ASSERT_TRUE(SelectNamed(RecorderList(), {"IC_A0001.QWF", "IC_A0002.QWF"}));
    // Answers are used in the order the boxes appear: OK for the first file, Cancel for the
    // second.
    boxes_.Answer({IDOK, IDCANCEL});
    Press(IDC_COPY_TO_PC);
    WaitForIdle();
    EXPECT_EQ(boxes_.Shown().size(), 2u);
    EXPECT_EQ(ReadFile(FolderPath(pc_) / "IC_A0001.QWF"), "old one");
    EXPECT_EQ(ReadFile(FolderPath(pc_) / "IC_A0002.QWF"), "old two");
}

TEST_F(RecorderSideTest, AFailedDownloadTellsTheSystemsReasonBesideTheText)
{
    // Sets up a list row whose file no longer exists on disk, so opening it fails inside the copy
    // job.
    PutRecordings(0, 1);
    StartOn(0);
    SelectRows(RecorderList(), {0});
    fs::remove(drive_.Folder(0) / "IC_A0001.QWF"); // gone since the list was filled
    Press(IDC_COPY_TO_PC);
    ASSERT_TRUE(WaitForIdle());
    // The message names the file by its full path on the recorder,
    // "<letter>:\Voice\A\IC_A0001.QWF", followed by the system's text for a missing file.
    const std::string source = std::string{drive_.Letter()} + ":\\Voice\\A\\IC_A0001.QWF";
    EXPECT_EQ(boxes_.Texts(),
              std::vector<std::string>{"File open failed.\n\n" + source + ": " +
                                       std::make_error_code(std::errc::no_such_file_or_directory).message()});
    // The failed open must not leave an empty target file on the PC.
    EXPECT_TRUE(FileNames(FolderPath(pc_)).empty());
}

TEST_F(RecorderSideTest, ADownloadBlockedByAFolderOfTheTargetsNameSaysSoAndStartsNothing)
{
    // A folder on the PC with the target's name makes the download refused up front.
    PutRecordings(0, 1);
    fs::create_directory(FolderPath(pc_) / "IC_A0001.QWF");
    StartOn(0);
    SelectRows(RecorderList(), {0});
    Press(IDC_COPY_TO_PC);
    // Checked straight after the press, with no pumping: the refusal comes before any job is
    // started.
    EXPECT_FALSE(JobRuns());
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"A folder named \"IC_A0001.QWF\" is in the way: no file of "
                                                        "that name can be copied there.\nNothing was copied."}));
    EXPECT_TRUE(fs::is_directory(FolderPath(pc_) / "IC_A0001.QWF"));
}

TEST_F(RecorderSideTest, ADownloadWithoutAPcFolderIsRefused)
{
    PutRecordings(0, 1);
    StartOn(0);
    // An empty PC path stands for the list showing drives rather than a folder, as the expected
    // message says.
    Doc().m_strDirPath.clear();
    SelectRows(RecorderList(), {0});
    Press(IDC_COPY_TO_PC);
    EXPECT_FALSE(JobRuns());
    EXPECT_EQ(boxes_.Texts(),
              (std::vector<std::string>{"Open a PC folder first: the list shows the drives, not a folder."}));
}

TEST_F(RecorderSideTest, AWorkerCopiesWhatWasChosenWhenItStartedWhateverTheUserBrowsesMeanwhile)
{
    // Two 3 MB files, large enough that the copy is still running when the current bar reaches
    // 34%.
    PutRecordings(1, 1, 3'000'000);
    PutRecordings(2, 1, 3'000'000);
    platform::testing::TempFolder elsewhere;
    StartOn(1);
    SelectRows(RecorderList(), {0});
    TextLog current(Button(IDC_CURRENT_BAR));
    // While the copy runs, the user switches to recorder folder 2 and to another PC folder; the
    // copy must keep the source and target it had when it started.
    current.When("34% Complete", [&] {
        ChooseFolder(2);
        Doc().m_strDirPath = WithSeparator(elsewhere);
    });
    Press(IDC_COPY_TO_PC);
    ASSERT_TRUE(WaitForIdle());
    // The folder switch does reach the document, which shows the copy ignored it on purpose rather
    // than never seeing it.
    EXPECT_EQ(Doc().m_nFlashFolder, 2);
    EXPECT_EQ(ReadFile(FolderPath(pc_) / "IC_B0001.QWF"), ReadFile(drive_.Folder(1) / "IC_B0001.QWF"));
    EXPECT_TRUE(FileNames(FolderPath(elsewhere)).empty());
}

TEST_F(RecorderSideTest, WhileADownloadRunsTheOtherRequestsAndClosingAreRefusedAndCancelLeavesNoPartialFile)
{
    // A 5 MB file keeps the download running long enough for all the requests made at 20%.
    PutRecordings(0, 1, 5'000'000);
    StartOn(0);
    SelectRows(RecorderList(), {0});
    TextLog current(Button(IDC_CURRENT_BAR));
    bool cancelWasEnabled = false;
    // At 20%: a second download, a format and a close are each refused with the busy box, and then
    // Cancel, the only button that works mid-job, stops the copy.
    current.When("20% Complete", [&] {
        Press(IDC_COPY_TO_PC);
        Press(IDC_FORMAT);
        Frame().Send(WM_CLOSE);
        cancelWasEnabled = IsEnabled(Button(IDC_CANCEL_JOB));
        Press(IDC_CANCEL_JOB);
    });
    Press(IDC_COPY_TO_PC);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(cancelWasEnabled);
    const std::string busy = "Uploading/Downloading/Formating Now!!!";
    const auto shown = boxes_.Shown();
    // Three boxes, one for each of the download, the format and the close; pressing Cancel shows
    // none.
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& box : shown) {
        EXPECT_EQ(box.text, busy);
        // MB_ICONMASK keeps only the icon bits of the box type, so the other style flags don't
        // affect the check.
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
    }
    EXPECT_TRUE(::IsWindow(Frame().Handle())) << "closing was refused";
    EXPECT_TRUE(shell_.formatCalls.empty());
    EXPECT_TRUE(FileNames(FolderPath(pc_)).empty()) << "no partial file";
    // Once cancelled, the running state is over: Cancel is off again and the download button is
    // back on.
    EXPECT_FALSE(IsEnabled(Button(IDC_CANCEL_JOB)));
    EXPECT_TRUE(IsEnabled(Button(IDC_COPY_TO_PC)));
}

TEST_F(RecorderSideTest, ACopyEndingWhileAConversionRunsLeavesTheConversionBusyAndCancellable)
{
    PutRecordings(0, 1);
    StartOn(0);
    // Keeps the conversion job occupied until Release, so the recorder copy ends while the
    // conversion still runs.
    HeldJob conversion(Doc().m_convertJob, JobKind::Conversion, Frame().Prompt());
    SelectRows(RecorderList(), {0});
    // The buttons are off while the conversion runs: the rows are dropped on the PC list.
    Frame().Send(UM_COPY_TO_PC);
    // Waits on the recorder job alone, because JobRuns stays true for as long as the conversion is
    // held.
    ASSERT_TRUE(PumpUntil([this] { return !Doc().m_recorderJob.Runs(); }));
    EXPECT_TRUE(Doc().m_convertJob.Runs());
    EXPECT_TRUE(Doc().JobRuns());
    EXPECT_TRUE(IsEnabled(Button(IDC_CANCEL_JOB)));
    // Closing is refused while the conversion runs, so the frame window must still exist.
    Frame().Send(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(Frame().Handle()));
    conversion.Release();
    // Checked straight after Release: Cancel turns off only when no job of either kind is left
    // running.
    EXPECT_FALSE(IsEnabled(Button(IDC_CANCEL_JOB))) << "the running state ends with the last job";
}

// One refused upload: `what` names the case, `pcFiles` holds one or two PC files of `size` bytes
// each, and `filesInFolder` is how many recordings folder A already holds.
struct UploadRefusal {
    const char* what;
    std::vector<std::string> pcFiles;
    std::size_t size;
    int filesInFolder;
    std::uint64_t freeBytes; // 0: the drive's own
    std::string message;
};

// The recorder fixture, run once for each UploadRefusal case listed below.
class UploadRefusalTest : public RecorderSideTest, public ::testing::WithParamInterface<UploadRefusal> {};

TEST_F(RecorderSideTest, UploadedFilesTakeTheFoldersNextNumbers)
{
    // Folder 1 is "B" with recordings 1 to 5, so the uploads must become IC_B0006 and IC_B0007 in
    // the order they were selected, whatever their PC names.
    PutRecordings(1, 5);
    PutPcFiles({"IC_A0001.QWF", "IC_C0009.QWF"}, 4000);
    StartOn(1);
    ASSERT_TRUE(SelectNamed(PcList(), {"IC_A0001.QWF", "IC_C0009.QWF"}));
    Press(IDC_COPY_TO_RECORDER);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(FileNames(drive_.Folder(1)).size(), 7u);
    EXPECT_EQ(ReadFile(drive_.Folder(1) / "IC_B0006.QWF"), ReadFile(FolderPath(pc_) / "IC_A0001.QWF"));
    EXPECT_EQ(ReadFile(drive_.Folder(1) / "IC_B0007.QWF"), ReadFile(FolderPath(pc_) / "IC_C0009.QWF"));
    EXPECT_EQ(ColumnTexts(RecorderList()).size(), 7u) << "the recorder list refilled";
}

TEST_F(RecorderSideTest, AStrayFileTakesNoNumberAndTheLeftoverOfACutUploadIsNeitherShownNorKept)
{
    PutRecordings(0, 3);
    // MEMO.QWF does not follow the recorder's naming, so it is listed but not counted when the
    // next number is found; the .tmp file must be gone once the folder is shown.
    WriteFile(drive_.Folder(0) / "MEMO.QWF", Content(1000, 9));         // put there by hand
    WriteFile(drive_.Folder(0) / "~IC_A0004.QWF.tmp", Content(500, 4)); // an upload killed half-way
    PutPcFiles({"IC_B0001.QWF"}, 4000);
    StartOn(0);
    auto rows = ColumnTexts(RecorderList());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"IC_A0001.QWF", "IC_A0002.QWF", "IC_A0003.QWF", "MEMO.QWF"}));
    EXPECT_FALSE(fs::exists(drive_.Folder(0) / "~IC_A0004.QWF.tmp"));

    ASSERT_TRUE(SelectNamed(PcList(), {"IC_B0001.QWF"}));
    Press(IDC_COPY_TO_RECORDER);
    ASSERT_TRUE(WaitForIdle());
    // The next number is 4: only the three IC_A recordings count, and the removed leftover left no
    // claim on 0004.
    EXPECT_EQ(ReadFile(drive_.Folder(0) / "IC_A0004.QWF"), ReadFile(FolderPath(pc_) / "IC_B0001.QWF"));
    EXPECT_EQ(FileNames(drive_.Folder(0)),
              (std::vector<std::string>{"IC_A0001.QWF", "IC_A0002.QWF", "IC_A0003.QWF", "IC_A0004.QWF", "MEMO.QWF"}));
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_P(UploadRefusalTest, LeavesTheRecorderUnchanged)
{
    const UploadRefusal& c = GetParam();
    PutRecordings(0, c.filesInFolder);
    for (const std::string& name : c.pcFiles)
        WriteFile(FolderPath(pc_) / name, Content(c.size, 7));
    StartOn(0);
    // A zero leaves the free space the drive reported; any other value replaces it after start, so
    // only the size check sees it.
    if (c.freeBytes)
        Doc().m_nFlashFree = c.freeBytes;
    const auto before = FileNames(drive_.Folder(0));
    for (const std::string& name : c.pcFiles)
        ASSERT_GE(FindRow(PcList(), name), 0) << name;
    // Only the first one or two names are selected; every case lists at most two.
    if (c.pcFiles.size() == 1)
        ASSERT_TRUE(SelectNamed(PcList(), {c.pcFiles[0]}));
    else
        ASSERT_TRUE(SelectNamed(PcList(), {c.pcFiles[0], c.pcFiles[1]}));
    Press(IDC_COPY_TO_RECORDER);
    // Checked straight after the press: each refusal comes before a job starts, so the folder
    // listing can be compared at once.
    EXPECT_FALSE(JobRuns());
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(FileNames(drive_.Folder(0)), before);
}

// The lambda turns each case's `what` into the test's name suffix, e.g. .../TooManyFiles. In that
// case 98 recordings plus 2 uploads would make 100, one over the limit the message names.
INSTANTIATE_TEST_SUITE_P(
    Refusals, UploadRefusalTest,
    ::testing::Values(
        UploadRefusal{"TooManyFiles",
                      {"IC_A0001.QWF", "IC_A0002.QWF"},
                      100,
                      98,
                      0,
                      "Error : Maximum 99 files can store in each folder."},
        UploadRefusal{"BiggerThanFree",
                      {"IC_A0001.QWF"},
                      1'100'000,
                      0,
                      1'000'000,
                      "Selected files is bigger than free memory.  ( 128KB over )"},
        UploadRefusal{"Mp3OnAVoiceOnlyModel", {"IC_A0001.MP3"}, 100, 0, 0, "Error : Please select voice file (*.QWF)"},
        UploadRefusal{"EmptyFile", {"IC_A0001.QWF"}, 0, 0, 0, "Please select a file, Not directory."},
        UploadRefusal{"TextFile", {"MEMO.TXT"}, 100, 0, 0, "Can Not Download This File"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(RecorderSideTest, DeletingTwoOfFiveLeavesThreeNumberedWithoutGaps)
{
    PutRecordings(0, 5);
    // Contents of 3 and 5 are kept, to show that after deleting 2 and 4 they move down to numbers
    // 2 and 3.
    const std::string third = ReadFile(drive_.Folder(0) / "IC_A0003.QWF");
    const std::string fifth = ReadFile(drive_.Folder(0) / "IC_A0005.QWF");
    StartOn(0);
    ASSERT_TRUE(SelectNamed(RecorderList(), {"IC_A0002.QWF", "IC_A0004.QWF"}));
    Press(IDC_RECORDER_DELETE);
    ASSERT_TRUE(WaitForIdle());
    // With no scripted answer, the confirmation appears once and the delete goes ahead.
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"2 file(s) will be deleted.\nDo you want to continue ?"}));
    EXPECT_EQ(FileNames(drive_.Folder(0)), (std::vector<std::string>{"IC_A0001.QWF", "IC_A0002.QWF", "IC_A0003.QWF"}));
    EXPECT_EQ(ReadFile(drive_.Folder(0) / "IC_A0002.QWF"), third);
    EXPECT_EQ(ReadFile(drive_.Folder(0) / "IC_A0003.QWF"), fifth);
    EXPECT_EQ(ColumnTexts(RecorderList()).size(), 3u);
}

TEST_F(RecorderSideTest, ADeleteCancelledDuringTheFirstFileTellsSoAndRenumbersAllTheSame)
{
    PutRecordings(0, 5);
    const std::string third = ReadFile(drive_.Folder(0) / "IC_A0003.QWF");
    StartOn(0);
    ASSERT_TRUE(SelectNamed(RecorderList(), {"IC_A0002.QWF", "IC_A0004.QWF"}));
    TextLog current(Button(IDC_CURRENT_BAR));
    // The cancel comes while the first of the two files, IC_A0002, is being deleted; the second
    // box is the one telling the user the delete was cancelled.
    current.When("50% Complete (1/2)", [&] { Press(IDC_CANCEL_JOB); });
    Press(IDC_RECORDER_DELETE);
    ASSERT_TRUE(WaitForIdle());
    ASSERT_EQ(boxes_.Texts().size(), 2u);
    EXPECT_EQ(boxes_.Texts()[1], "Delete canceled.");
    // Four files remain: 0002 is gone, 0004 is kept, and the survivors 1, 3, 4, 5 are renumbered 1
    // to 4.
    EXPECT_EQ(FileNames(drive_.Folder(0)),
              (std::vector<std::string>{"IC_A0001.QWF", "IC_A0002.QWF", "IC_A0003.QWF", "IC_A0004.QWF"}));
    EXPECT_EQ(ReadFile(drive_.Folder(0) / "IC_A0002.QWF"), third) << "the gap of the deleted file is closed";
}

TEST_F(RecorderSideTest, ListUpAndDownSwapTheFilesOnDiskAndDoNothingAtTheEnds)
{
    PutRecordings(2, 3);
    std::array<std::string, 3> content;
    // content[i] holds the original bytes of IC_C000<i+1>, for comparing after each move.
    for (int i = 0; i < 3; ++i)
        content[static_cast<size_t>(i)] = ReadFile(drive_.Folder(2) / Name('C', i + 1));
    StartOn(2);
    const auto contentOf = [this](int number) { return ReadFile(drive_.Folder(2) / Name('C', number)); };

    // Moving file 2 up swaps the contents of files 1 and 2 on disk.
    ASSERT_TRUE(SelectNamed(RecorderList(), {"IC_C0002.QWF"}));
    Press(IDC_LIST_UP);
    EXPECT_EQ(contentOf(1), content[1]);
    EXPECT_EQ(contentOf(2), content[0]);

    ASSERT_TRUE(SelectNamed(RecorderList(), {"IC_C0001.QWF"}));
    Press(IDC_LIST_UP);
    ASSERT_TRUE(SelectNamed(RecorderList(), {"IC_C0003.QWF"}));
    Press(IDC_LIST_DOWN);
    EXPECT_EQ(contentOf(1), content[1]);
    EXPECT_EQ(contentOf(3), content[2]);

    // File 1 now holds the original second content, so moving it down swaps the two back into
    // their first order.
    ASSERT_TRUE(SelectNamed(RecorderList(), {"IC_C0001.QWF"}));
    Press(IDC_LIST_DOWN);
    EXPECT_EQ(contentOf(1), content[0]);
    EXPECT_EQ(contentOf(2), content[1]);
    EXPECT_TRUE(boxes_.Shown().empty());

    // With two rows selected, a move is refused with a box, and no file changes.
    ASSERT_TRUE(SelectNamed(RecorderList(), {"IC_C0001.QWF", "IC_C0002.QWF"}));
    Press(IDC_LIST_DOWN);
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"Choose one file."}));
    EXPECT_EQ(contentOf(1), content[0]);
    EXPECT_EQ(FileNames(drive_.Folder(2)).size(), 3u);
}

TEST_F(RecorderSideTest, FormatAnsweredOkRecreatesTheFoldersAndCancelChangesNothing)
{
    PutRecordings(0, 2);
    // Formatting is simulated by emptying the drive, so the test can check that the folders are
    // made again afterwards.
    shell_.onFormat = [this](char) { drive_.Clear(); };
    StartOn(0);

    // Cancel on the question means the shell is never asked to format.
    boxes_.Answer({IDCANCEL});
    Press(IDC_FORMAT);
    EXPECT_TRUE(shell_.formatCalls.empty());
    EXPECT_EQ(FileNames(drive_.Folder(0)).size(), 2u);

    // With no scripted answer, the question is accepted and the format runs once, for the
    // recorder's letter and owned by the frame.
    Press(IDC_FORMAT);
    ASSERT_EQ(shell_.formatCalls.size(), 1u);
    EXPECT_EQ(shell_.formatCalls[0].drive, drive_.Letter());
    EXPECT_EQ(shell_.formatCalls[0].owner, Frame().Handle());
    // Folders 0 to 3 are recreated and come back empty.
    for (int index = 0; index < 4; ++index)
        EXPECT_TRUE(fs::is_directory(drive_.Folder(index))) << index;
    EXPECT_FALSE(fs::exists(drive_.Folder(4))) << "no MUSIC below product 7680";
    EXPECT_TRUE(FileNames(drive_.Folder(0)).empty());
    EXPECT_EQ(ColumnTexts(RecorderList()).size(), 0u);
}

TEST_F(RecorderSideTest, UnpluggedTheMemoryBarGoesAndPcSelectionsAreNoLongerComparedWithIt)
{
    // A 40,000-byte PC file, so selecting it shows the memory bar and the recorder's free space in
    // the status bar.
    PutPcFiles({"IC_A0001.QWF"}, 40'000);
    StartOn(0);
    ASSERT_TRUE(SelectNamed(PcList(), {"IC_A0001.QWF"}));
    Pump();
    ASSERT_NE(Frame().MemoryBar(), nullptr);
    ASSERT_THAT(Frame().StatusBar().Text(), ::testing::HasSubstr("( Recorder free space : "));

    Unplug();
    Pump();
    EXPECT_EQ(Frame().MemoryBar(), nullptr);
    // Selecting again after the unplug gives the plain item count: without a recorder, free space
    // is no longer compared.
    ASSERT_TRUE(SelectNamed(PcList(), {"IC_A0001.QWF"}));
    Pump();
    EXPECT_EQ(Frame().StatusBar().Text(), "1 item(s) selected");
    EXPECT_EQ(Frame().MemoryBar(), nullptr);
}

TEST_F(RecorderSideTest, ARecorderPulledOutDuringAnUploadKeepsItsButtonsOffUntilItIsBack)
{
    PutPcFiles({"IC_A0001.QWF"}, 3'000'000);
    StartOn(0);
    ASSERT_TRUE(SelectNamed(PcList(), {"IC_A0001.QWF"}));
    TextLog current(Button(IDC_CURRENT_BAR));
    // The recorder is unplugged at 34% of the upload; once the job has ended, its buttons must
    // stay off until the recorder comes back.
    current.When("34% Complete", [this] { Unplug(); });
    Press(IDC_COPY_TO_RECORDER);
    ASSERT_TRUE(WaitForIdle());
    Pump();
    ASSERT_FALSE(Doc().HasRecorder());
    EXPECT_FALSE(RecorderButtonsEnabled());
    EXPECT_FALSE(IsEnabled(Button(IDC_CANCEL_JOB)));

    Plug();
    Pump();
    EXPECT_TRUE(IsEnabled(Button(IDC_COPY_TO_PC)));
    EXPECT_TRUE(IsEnabled(Button(IDC_COPY_TO_RECORDER)));
}

TEST_F(RecorderSideTest, FormatDoesNothingWhenTheRecorderLeftWhileTheQuestionWasOpen)
{
    PutRecordings(0, 2);
    StartOn(0);
    // The recorder leaves while the format question is open; after the answer, the format must
    // check again and do nothing.
    boxes_.OnShow([this](const fw::MessageBoxRequest&) { Unplug(); });
    Press(IDC_FORMAT);
    EXPECT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_TRUE(shell_.formatCalls.empty());
    EXPECT_EQ(FileNames(drive_.Folder(0)).size(), 2u);
}

// Keys reach the list as a user's key presses do; Ctrl is held through the thread's key state.
void PressKey(HWND window, UINT key, bool control)
{
    // The whole keyboard state is copied first, so only Control changes; the high bit 0x80 marks a
    // key as down.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    ::SetKeyboardState(keys);
    ::SendMessageW(window, WM_KEYDOWN, key, 0);
    // Control is released again so the held state does not carry over to later key presses.
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
}

TEST_F(RecorderSideTest, KeysOfTheRecorderListAskTheFrameToDeleteAndMove)
{
    PutRecordings(2, 3);
    const std::string first = ReadFile(drive_.Folder(2) / Name('C', 1));
    StartOn(2);
    HWND list = RecorderList();

    ASSERT_TRUE(SelectNamed(list, {"IC_C0001.QWF"}));
    // Plain Down only moves the focus, so file 1 keeps its content.
    PressKey(list, VK_DOWN, false);
    EXPECT_EQ(ReadFile(drive_.Folder(2) / Name('C', 1)), first) << "Down alone only moves the focus";
    ASSERT_TRUE(SelectNamed(list, {"IC_C0001.QWF"}));
    // Ctrl+Down moves the file, so the first recording is now numbered 2.
    PressKey(list, VK_DOWN, true);
    EXPECT_EQ(ReadFile(drive_.Folder(2) / Name('C', 2)), first);

    ASSERT_TRUE(SelectNamed(list, {"IC_C0001.QWF", "IC_C0003.QWF"}));
    // Delete asks the same question as the button; Cancel keeps all three files.
    boxes_.Answer({IDCANCEL});
    PressKey(list, VK_DELETE, false);
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"2 file(s) will be deleted.\nDo you want to continue ?"}));
    EXPECT_EQ(FileNames(drive_.Folder(2)).size(), 3u);
}

TEST_F(RecorderSideTest, TheSelectionIsSummedUpInTheStatusBar)
{
    // Sizes 1, 32,768 and 5,000 bytes; selecting the first two gives 32,769 bytes, which shows as
    // 32.0KB.
    WriteFile(drive_.Folder(0) / "IC_A0001.QWF", Content(1, 1));
    WriteFile(drive_.Folder(0) / "IC_A0002.QWF", Content(32768, 2));
    WriteFile(drive_.Folder(0) / "IC_A0003.QWF", Content(5000, 3));
    StartOn(0);
    ASSERT_TRUE(SelectNamed(RecorderList(), {"IC_A0001.QWF", "IC_A0002.QWF"}));
    Pump();
    EXPECT_EQ(Frame().StatusBar().Text(), "2 item(s) selected");
    EXPECT_EQ(Frame().StatusBar().PaneText(1), "32.0KB") << "32,769 bytes";
    // An empty selection brings the status bar back to "Ready".
    SelectRows(RecorderList(), {});
    Pump();
    EXPECT_EQ(Frame().StatusBar().Text(), "Ready");
}

// Drags the list's selected rows as the mouse does and lets go over `target`'s centre.
void DragRowsOnto(HWND list, HWND target)
{
    // The drag starts as the list itself would report it: an LVN_BEGINDRAG notification sent to
    // the list's parent, naming row 0.
    NMLISTVIEW begin{};
    begin.hdr = {list, static_cast<UINT_PTR>(::GetDlgCtrlID(list)), LVN_BEGINDRAG};
    begin.iItem = 0;
    ::SendMessageW(::GetParent(list), WM_NOTIFY, begin.hdr.idFrom, reinterpret_cast<LPARAM>(&begin));
    RECT rect{};
    ::GetWindowRect(target, &rect);
    // The centre of `target` in screen coordinates, moved into the list's client coordinates
    // because mouse messages carry those; a target left of or above the list gives negative
    // values.
    POINT drop{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::ScreenToClient(list, &drop);
    ::SendMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(drop.x, drop.y));
    ::SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
}

TEST_F(RecorderSideTest, RowsDroppedOnThePcListAreDownloadedAndDroppedElsewhereNothingHappens)
{
    PutRecordings(0, 2);
    StartOn(0);
    ASSERT_TRUE(SelectNamed(RecorderList(), {"IC_A0002.QWF"}));
    // Dropping on the recorder tree starts nothing and copies nothing.
    DragRowsOnto(RecorderList(), Frame().FlashTree().Handle());
    EXPECT_FALSE(JobRuns());
    EXPECT_TRUE(FileNames(FolderPath(pc_)).empty());

    // Dropping on the PC list downloads the selected row, just as the download button would.
    DragRowsOnto(RecorderList(), PcList());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(FileNames(FolderPath(pc_)), (std::vector<std::string>{"IC_A0002.QWF"}));
    EXPECT_EQ(ReadFile(FolderPath(pc_) / "IC_A0002.QWF"), ReadFile(drive_.Folder(0) / "IC_A0002.QWF"));
}

TEST_F(RecorderSideTest, RealMessageBoxesAreAnsweredThroughTheirButtons)
{
    PutRecordings(0, 3);
    StartOn(0);
    const fw::MessageBoxAnswerer script = fw::SetMessageBoxAnswerer(nullptr); // the real boxes
    ASSERT_TRUE(SelectNamed(RecorderList(), {"IC_A0001.QWF"}));
    {
        // Each BoxPresser is scoped to a single box and presses the given button on a box shown on
        // this thread; its scope ends before the next one starts.
        BoxPresser cancel(::GetCurrentThreadId(), IDCANCEL);
        Press(IDC_RECORDER_DELETE);
        EXPECT_TRUE(cancel.Pressed());
        EXPECT_NE(cancel.Text().find("1 file(s) will be deleted."), std::string::npos) << cancel.Text();
    }
    EXPECT_EQ(FileNames(drive_.Folder(0)).size(), 3u);
    {
        BoxPresser ok(::GetCurrentThreadId(), IDOK);
        Press(IDC_RECORDER_DELETE);
        EXPECT_TRUE(ok.Pressed());
    }
    // The accepted delete runs as a job, so it is waited on before the files are counted: IC_A0001
    // is gone and the other two are renumbered 1 and 2.
    EXPECT_TRUE(WaitForIdle());
    fw::SetMessageBoxAnswerer(script);
    EXPECT_EQ(FileNames(drive_.Folder(0)), (std::vector<std::string>{"IC_A0001.QWF", "IC_A0002.QWF"}));
}

TEST_F(RecorderSideTest, RowsFollowTheStoredSortAndAClickOnAHeader)
{
    WriteFile(drive_.Folder(0) / "IC_A0001.QWF", Content(5000, 1));
    WriteFile(drive_.Folder(0) / "IC_A0002.MP3", Content(9000, 2));
    WriteFile(drive_.Folder(0) / "IC_A0003.QWF", Content(12000, 3));
    const std::vector<std::string> byName = {"IC_A0001.QWF", "IC_A0002.MP3", "IC_A0003.QWF"};
    const struct {
        int stored;
        int clickedColumn; // -1: none
        std::vector<std::string> rows;
    } cases[] = {
        {1, -1, byName},
        {-1, -1, {byName.rbegin(), byName.rend()}},
        {-2, -1, {"IC_A0003.QWF", "IC_A0002.MP3", "IC_A0001.QWF"}}, // sizes, largest first
        {-3, 0, byName},                                            // the default, then Name clicked
    };
    for (const auto& c : cases) {
        // Written before StartOn so the frame reads the stored sort when it starts; Close at the
        // end lets each case start afresh.
        Settings().WriteInt("UserSettings", "SortFlashCol", c.stored);
        StartOn(0);
        if (c.clickedColumn >= 0) {
            // The click reaches the list's parent as a header-click notification, with no row and
            // the clicked column.
            NMLISTVIEW click{};
            click.hdr = {RecorderList(), static_cast<UINT_PTR>(::GetDlgCtrlID(RecorderList())), LVN_COLUMNCLICK};
            click.iItem = -1;
            click.iSubItem = c.clickedColumn;
            ::SendMessageW(::GetParent(RecorderList()), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
        }
        EXPECT_EQ(ColumnTexts(RecorderList()), c.rows) << c.stored;
        Close();
    }
}

TEST_F(RecorderSideTest, TheFolderSavedAtTheLastCloseIsShownWhereTheRecorderHasIt)
{
    PutRecordings(2, 1);
    const struct {
        int saved;
        int shown;
    } cases[] = {{2, 2}, {4, 0} /* no MUSIC below product 7680 */, {7, 0}, {-1, 0}};
    for (const auto& c : cases) {
        // The folder saved from the last session; 2 is shown as saved, while 4, 7 and -1 fall back
        // to folder 0.
        Settings().WriteInt("UserSettings", "WorkingFlashFolder", c.saved);
        Start();
        CFlashTree& tree = Frame().FlashTree();
        EXPECT_EQ(Doc().m_nFlashFolder, c.shown) << c.saved;
        // The tree's selected node must be the node of the folder that is shown.
        EXPECT_EQ(reinterpret_cast<HTREEITEM>(tree.Send(TVM_GETNEXTITEM, TVGN_CARET, 0)), tree.Node(c.shown))
            << c.saved;
        // Only folder 2 holds a recording, so any fallback to folder 0 shows an empty list.
        EXPECT_EQ(ColumnTexts(RecorderList()).size(), c.shown == 2 ? 1u : 0u) << c.saved;
        Close();
    }
}

TEST_F(RecorderSideTest, EnterAndDoubleClickPlayARecordingStraightFromTheRecorder)
{
    PutRecordings(0, 2);
    WriteFile(drive_.Folder(0) / "notes.txt", "not a recording");
    StartOn(0);
    // The player is expected in the program's own folder, and is started on the file's path on the
    // recorder itself.
    const std::string player = fw::ProgramFolder() + "play.exe";
    const std::string recording = std::string{drive_.Letter()} + ":\\Voice\\A\\IC_A0002.QWF";
    const struct {
        const char* how;
        std::function<void(int row)> open;
    } ways[] = {
        {"Enter",
         [&](int) {
             ::SendMessageW(RecorderList(), WM_KEYDOWN, VK_RETURN, 0);
             Pump();
         }},
        {"double-click",
         [&](int row) {
             RECT label{};
             // LVM_GETITEMRECT takes the wanted part of the row in rect.left, here the label.
             label.left = LVIR_LABEL;
             ::SendMessageW(RecorderList(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&label));
             ::SendMessageW(RecorderList(), WM_LBUTTONDBLCLK, MK_LBUTTON,
                            MAKELPARAM(label.left + 4, (label.top + label.bottom) / 2));
             Pump();
         }},
    };
    for (const auto& way : ways) {
        shell_.programs.clear();
        const int row = FindRow(RecorderList(), "IC_A0002.QWF");
        SelectRows(RecorderList(), {row});
        way.open(row);
        ASSERT_EQ(shell_.programs.size(), 1u) << way.how;
        EXPECT_EQ(shell_.programs[0].program, player) << way.how;
        EXPECT_EQ(shell_.programs[0].commandLine, "\"" + player + "\" \"" + recording + "\"") << way.how;

        // A non-recording row opens with neither way, so the count of started programs stays at
        // one.
        SelectRows(RecorderList(), {FindRow(RecorderList(), "notes.txt")});
        way.open(FindRow(RecorderList(), "notes.txt"));
        EXPECT_EQ(shell_.programs.size(), 1u) << way.how << ": only recordings go to the player";
    }
    EXPECT_TRUE(shell_.documents.empty());
    EXPECT_TRUE(boxes_.Texts().empty());

    // The shell now reports the player as missing, so pressing Enter shows the missing-player
    // message naming the player's path.
    shell_.programStart = ProgramStart::Missing;
    SelectRows(RecorderList(), {FindRow(RecorderList(), "IC_A0001.QWF")});
    // Enter ignores its row argument and opens the selected row.
    ways[0].open(0);
    EXPECT_THAT(boxes_.Texts(), ::testing::ElementsAre(jobs::MessageText(jobs::text::kPlayerMissing, {player})));
}

} // namespace
} // namespace quillet::testing
