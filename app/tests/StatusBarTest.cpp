/*
 * Tests the status bar panes that the frame fills when UM_STATUS_ICON and UM_UPDATE_MEMORY are
 * sent to it. Each test starts the program, sets document fields such as m_cDrive or the flash
 * totals when needed, sends a message, and reads pane texts, pane rectangles or the memory bar.
 * Pane 0 holds the message, pane 1 the size and pane 2 the free space or the memory label.
 */
#include "app/testing/FrameFixture.h"

#include "document/Messages.h"

namespace quillet::testing {
namespace {

using StatusTest = FrameFixture;

// Pane 0 must read `message` and pane 1 `size` once `summary` is sent with STATUS_SELECTION.
struct SelectionCase {
    const char* what;
    SelectionSummary summary;
    const char* message;
    const char* size;
};

class StatusSelection : public FrameFixture, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(StatusSelection, SelectionTextComparesWithTheFreeSpace)
{
    const SelectionCase c = GetParam();
    Start();
    SelectionSummary summary = c.summary;
    EXPECT_EQ(Frame().Send(UM_STATUS_ICON, STATUS_SELECTION, reinterpret_cast<LPARAM>(&summary)), 0);
    EXPECT_EQ(Frame().StatusBar().PaneText(0), c.message) << c.what;
    EXPECT_EQ(Frame().StatusBar().PaneText(1), c.size) << c.what;
}

// The cases count space in 32 KB units: "fits" has 30 free units and needs 6, leaving 24 × 32 =
// 768KB. "over" has 4 and needs 6, so it is short by 2 × 32 = 64.0KB. The size pane shows 120000 /
// 1024 = 117KB. A first field of 0, or 0 free units, leaves the count without a comparison. With
// files in the selection, the folder count is not shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusSelection,
    ::testing::Values(
        SelectionCase{
            "fits", {1, 3, 6, 30, 120000, 0}, "3 item(s) selected    ( Recorder free space : 768KB )", "117KB"},
        SelectionCase{
            "over", {1, 3, 6, 4, 120000, 0}, "3 item(s) selected    ( Recorder over space : 64.0KB )", "117KB"},
        SelectionCase{"no comparison asked", {0, 2, 6, 4, 999, 0}, "2 item(s) selected", "999Byte(s)"},
        SelectionCase{"free space unknown", {1, 1, 6, 0, 0, 0}, "1 item(s) selected", "0Byte(s)"},
        SelectionCase{"one folder", {0, 0, 0, 0, 0, 1}, "1 folder selected", "0Byte(s)"},
        SelectionCase{"folders", {0, 0, 0, 0, 0, 3}, "3 folders selected", "0Byte(s)"},
        SelectionCase{"files and folders", {0, 2, 6, 4, 999, 1}, "2 item(s) selected", "999Byte(s)"}));

TEST_F(StatusTest, TextsFreeSpaceAndReady)
{
    Start();
    fw::StatusBar& bar = Frame().StatusBar();
    const char text[] = "IC_A0001.QWF";
    Frame().Send(UM_STATUS_ICON, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(bar.PaneText(0), "IC_A0001.QWF");

    bar.SetPaneText(1, "117KB");
    Frame().Send(UM_STATUS_ICON, 0, 0);
    EXPECT_EQ(bar.PaneText(0), "Ready");
    EXPECT_EQ(bar.PaneText(1), "");

    Doc().m_cDrive = 'F'; // the free space of a recorder there
    // 114688 bytes is 112 × 1024, hence "112KB"; pane 0 is cleared.
    Frame().Send(UM_STATUS_ICON, STATUS_FREE_SPACE, 114688);
    EXPECT_EQ(bar.PaneText(0), "");
    EXPECT_EQ(bar.PaneText(2), "    ( Recorder free space : 112KB )");

    Doc().m_cDrive = kNoRecorder;
    Frame().Send(UM_STATUS_ICON, STATUS_FREE_SPACE, 0);
    EXPECT_EQ(bar.PaneText(2), "") << "no recorder, no free space";
}

TEST_F(StatusTest, PanesHaveTheirWidths)
{
    Start();
    fw::StatusBar& bar = Frame().StatusBar();
    ASSERT_EQ(bar.PaneCount(), 3);
    // The size pane is exactly 70 pixels wide.
    EXPECT_EQ(bar.PaneRect(1).right - bar.PaneRect(0).right, 70);
    EXPECT_GE(bar.PaneRect(2).right - bar.PaneRect(1).right, 200) << "wider only when its text needs it";
    EXPECT_GE(bar.PaneRect(0).right, 100);
}

TEST_F(StatusTest, TheMemoryBarShowsUsedAndSelectedSpaceOnlyWhenTheTotalIsKnown)
{
    Start();
    SelectionSummary summary{1, 2, 64, 500, 2 * 1024 * 1024, 0};
    Frame().Send(UM_STATUS_ICON, STATUS_SELECTION, reinterpret_cast<LPARAM>(&summary));
    EXPECT_EQ(Frame().MemoryBar(), nullptr) << "no total: no bar";

    Doc().m_nFlashTotal = 64'000'000;
    Doc().m_nFlashFree = 32'000'000;
    Frame().Send(UM_STATUS_ICON, STATUS_SELECTION, reinterpret_cast<LPARAM>(&summary));
    CProgressBar* bar = Frame().MemoryBar();
    ASSERT_NE(bar, nullptr);
    // These agree with rounding bytes up to whole megabytes of 1,048,576: 64,000,000 gives 61.04,
    // so 62. The used 32,000,000 gives 30.52, so 31.
    EXPECT_EQ(bar->Upper(), 62);
    EXPECT_EQ(bar->Pos(), 31);
    EXPECT_EQ(bar->Second(), 2) << "64 units of 32 KB, counted in whole megabyte units";
    EXPECT_TRUE(::IsWindowVisible(bar->Handle()));
    EXPECT_EQ(Frame().StatusBar().PaneText(2), "31/62(MB)");
    const RECT pane = Frame().StatusBar().PaneRect(2);
    EXPECT_GT(bar->Placement().left, pane.left) << "after the label";
    EXPECT_LE(bar->Placement().right, pane.right);

    Doc().m_nFlashTotal = 0;
    // With the total back at 0, a memory update removes the bar.
    Frame().Send(UM_UPDATE_MEMORY, 64, 0);
    EXPECT_EQ(Frame().MemoryBar(), nullptr);
}

} // namespace
} // namespace quillet::testing
