// The file lists' columns as the user meets them: kinds that follow the names from the
// background, the "Date modified" column sorted by time, widths kept from run to run, and a
// reordered recording that stays selected.
#include "app/testing/RecorderFixture.h"

#include "document/resource.h"
#include "panes/DirForm.h"
#include "panes/DirList.h"
#include "panes/FlashList.h"
#include "recorder/Storage.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace quillet::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// Builds the file name through recorder::RecordingName with a ".QWF" extension, so each test
// writes and looks up the same names.
std::string Name(char letter, int number) { return recorder::RecordingName(letter, number, ".QWF"); }

// Whole calendar values only: SetWritten leaves seconds and milliseconds at zero.
struct LocalTime {
    int year, month, day, hour, minute;
};

// Gives a file the last-write time of a local time.
bool SetWritten(const fs::path& path, LocalTime time)
{
    // Zero-initialising keeps seconds at zero, so a date text that showed seconds would contain
    // ":00", which the date column test checks is absent.
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(time.year);
    local.wMonth = static_cast<WORD>(time.month);
    local.wDay = static_cast<WORD>(time.day);
    local.wHour = static_cast<WORD>(time.hour);
    local.wMinute = static_cast<WORD>(time.minute);
    SYSTEMTIME utc{};
    FILETIME written{};
    // A null zone converts with the current time zone's rules for that date; if either conversion
    // fails the caller gets false and asserts, rather than comparing against a wrong time.
    if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !::SystemTimeToFileTime(&utc, &written))
        return false;
    // FILE_WRITE_ATTRIBUTES is the access SetFileTime needs, and the share flags let the open
    // succeed while the file is open elsewhere for reading or writing.
    HANDLE file = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // Null creation and access times leave those two unchanged, so only the last-write time moves;
    // the handle is closed whether or not the set succeeded.
    const bool set = ::SetFileTime(file, nullptr, nullptr, &written) != FALSE;
    ::CloseHandle(file);
    return set;
}

class ListColumnsTest : public RecorderFixture {
protected:
    // The list's header control, through which the width test counts the columns.
    HWND Header(HWND list) { return reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0)); }
    // The current width in pixels of one column of a list.
    int Width(HWND list, int column)
    {
        return static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    }
};

TEST_F(ListColumnsTest, TheNamesShowAtOnceAndTheKindsFollowInTheirSortOrder)
{
    // Sorted by kind, descending, as a user left it.
    Settings().WriteInt("UserSettings", "SortFlashCol", -(kKindColumn + 1));
    // modes and kinds pair up by index, and number % 4 picks both: number 6 gives index 2, so its
    // file is written with mode 4 and its row must read "SP".
    const std::uint16_t modes[] = {0, 2, 4, 5};
    const char* kinds[] = {"SLP", "LP", "SP", "SHQ"};
    std::vector<std::string> expectedKinds;
    // 400 files, so all the names must be listed right after StartOn while the kinds may still be
    // arriving; the wait below covers them.
    for (int number = 1; number <= 400; ++number) {
        WriteFile(drive_.Folder(0) / Name('A', number), QwfFile(8000, modes[number % 4], 2000, number));
        expectedKinds.push_back(kinds[number % 4]);
    }
    // Descending as plain strings gives SP, SLP, SHQ, LP, 100 rows each, which is the order the
    // stored sort setting asks for.
    std::ranges::sort(expectedKinds, std::greater<>());
    StartOn(0);
    EXPECT_EQ(ColumnTexts(RecorderList()).size(), 400u);

    // ASSERT, so a timeout stops the test before the order is compared against half-empty cells.
    ASSERT_TRUE(PumpUntil([this] {
        const auto shown = ColumnTexts(RecorderList(), kKindColumn);
        return std::ranges::none_of(shown, [](const std::string& kind) { return kind.empty(); });
    })) << "every kind arrives";
    EXPECT_THAT(ColumnTexts(RecorderList(), kKindColumn), ElementsAreArray(expectedKinds))
        << "sorted by kind once the kinds are known";
    // Spot checks tie each number to its own kind (399 % 4 = 3 gives "SHQ"), so the kinds land on
    // the right rows and not just in the right overall order.
    for (const int number : {1, 2, 3, 4, 399, 400}) {
        EXPECT_EQ(ItemText(RecorderList(), FindRow(RecorderList(), Name('A', number)), kKindColumn), kinds[number % 4])
            << number;
    }
}

TEST_F(ListColumnsTest, TheDateColumnShowsTheLocalTimeAndSortsByTheTimeNotTheText)
{
    PutFiles(1, {"IC_B0001.QWF", "IC_B0002.QWF", "IC_B0003.QWF"});
    // Times whose texts sort otherwise: 3/4/2021, 12/25/2020, 11/2/2021 in the United States.
    ASSERT_TRUE(SetWritten(drive_.Folder(1) / "IC_B0001.QWF", {2021, 3, 4, 9, 5}));
    ASSERT_TRUE(SetWritten(drive_.Folder(1) / "IC_B0002.QWF", {2020, 12, 25, 18, 30}));
    ASSERT_TRUE(SetWritten(drive_.Folder(1) / "IC_B0003.QWF", {2021, 11, 2, 7, 45}));
    StartOn(1);
    HWND list = RecorderList();

    // Minute 5 must show as "05"; the year and minutes are checked rather than the whole text,
    // which depends on the user's locale.
    const std::string first = ItemText(list, FindRow(list, "IC_B0001.QWF"), kDateColumn);
    EXPECT_THAT(first, HasSubstr("2021"));
    EXPECT_THAT(first, HasSubstr("05")) << "the minutes";
    EXPECT_THAT(first, Not(HasSubstr(":00"))) << "no seconds";
    EXPECT_THAT(ItemText(list, FindRow(list, "IC_B0002.QWF"), kDateColumn), HasSubstr("2020"));

    // Sorting by time gives B0002 (2020), B0001 (March 2021), B0003 (November 2021); with US-style
    // texts a text sort would give B0003, B0002, B0001 instead. The second click reverses the time
    // order.
    ClickHeader(list, kDateColumn);
    EXPECT_THAT(ColumnTexts(list), ElementsAre("IC_B0002.QWF", "IC_B0001.QWF", "IC_B0003.QWF"));
    ClickHeader(list, kDateColumn);
    EXPECT_THAT(ColumnTexts(list), ElementsAre("IC_B0003.QWF", "IC_B0001.QWF", "IC_B0002.QWF"));
}

// Passes only if the downloaded copy keeps the recording's last-write time, so both lists show the
// same date text.
TEST_F(ListColumnsTest, ADownloadsPcFileShowsTheRecordingsTime)
{
    PutFiles(0, {"IC_A0001.QWF"});
    ASSERT_TRUE(SetWritten(drive_.Folder(0) / "IC_A0001.QWF", {2019, 6, 7, 10, 20}));
    StartOn(0);
    const std::string recorded = ItemText(RecorderList(), 0, kDateColumn);
    ASSERT_THAT(recorded, HasSubstr("2019"));
    ASSERT_TRUE(SelectNamed(RecorderList(), {"IC_A0001.QWF"}));
    ClickAndWait(IDC_COPY_TO_PC);
    // Waits until the copied file's row appears in the PC list before reading its date.
    ASSERT_TRUE(PumpUntil([this] { return FindRow(PcList(), "IC_A0001.QWF") >= 0; }));
    EXPECT_EQ(ItemText(PcList(), FindRow(PcList(), "IC_A0001.QWF"), kDateColumn), recorded);
}

TEST_F(ListColumnsTest, ANewFoldersDateIsInTheDateColumnAndNotInTheKindColumn)
{
    StartOn(0);
    Click(Frame().DirForm().Item(IDC_NEW_FOLDER));
    // The new folder's row; the test ends by cancelling the label edit left open on it.
    const int row = FindRow(PcList(), "New Folder");
    ASSERT_GE(row, 0);
    // A folder has no kind, and its date goes only into the date column.
    EXPECT_EQ(ItemText(PcList(), row, kKindColumn), "");
    EXPECT_NE(ItemText(PcList(), row, kDateColumn), "");
    ::SendMessageW(PcList(), LVM_CANCELEDITLABEL, 0, 0);
}

TEST_F(ListColumnsTest, BothListsKeepTheirColumnWidthsFromRunToRun)
{
    StartOn(0);
    // Each PC column is set one pixel wider than the recorder's (column 0: 151 against 150), so
    // widths saved for the wrong list would not match.
    const int widths[] = {150, 70, 90, 60, 170};
    for (HWND list : {PcList(), RecorderList()}) {
        // The header's column count is checked before widths is indexed by column.
        ASSERT_EQ(static_cast<int>(::SendMessageW(Header(list), HDM_GETITEMCOUNT, 0, 0)), kFileColumnCount);
        for (int column = 0; column < kFileColumnCount; ++column)
            ::SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), widths[column] + (list == PcList()));
    }
    // A fresh start must take the widths from what was kept when the window closed.
    Close();
    StartOn(0);
    for (HWND list : {PcList(), RecorderList()}) {
        for (int column = 0; column < kFileColumnCount; ++column)
            EXPECT_EQ(Width(list, column), widths[column] + (list == PcList())) << column;
    }
}

// Moves swap contents on disk while the names stay in order, so the moved recording is followed by
// its content.
TEST_F(ListColumnsTest, AMovedRecordingStaysSelectedSoTheButtonMovesItAgain)
{
    for (int number = 1; number <= 3; ++number)
        WriteFile(drive_.Folder(2) / Name('C', number), Content(1000, number));
    // Read before the moves, because after them the name C0003 holds other content.
    const std::string third = ReadFile(drive_.Folder(2) / Name('C', 3));
    StartOn(2);
    ASSERT_TRUE(SelectNamed(RecorderList(), {Name('C', 3)}));
    Click(Button(IDC_LIST_UP));
    // The selection follows the moved recording onto its new name, so the next click moves the
    // same recording again.
    EXPECT_THAT(SelectedNames(RecorderList()), ElementsAre(Name('C', 2)));
    Click(Button(IDC_LIST_UP));
    EXPECT_EQ(ReadFile(drive_.Folder(2) / Name('C', 1)), third) << "moved twice";
    EXPECT_THAT(SelectedNames(RecorderList()), ElementsAre(Name('C', 1)));
    // Focus follows as well as the selection.
    EXPECT_EQ(::SendMessageW(RecorderList(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED),
              FindRow(RecorderList(), Name('C', 1)));
    EXPECT_TRUE(boxes_.Texts().empty()) << "no \"Choose one file.\"";

    // Down takes it from C0001 back to C0002.
    Click(Button(IDC_LIST_DOWN));
    EXPECT_EQ(ReadFile(drive_.Folder(2) / Name('C', 2)), third);
    EXPECT_THAT(SelectedNames(RecorderList()), ElementsAre(Name('C', 2)));
}

} // namespace
} // namespace quillet::testing
