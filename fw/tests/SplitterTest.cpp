/*
 * Tests the layout and dragging of fw::SplitterWnd in a static grid of STATIC panes. Each layout
 * follows from SetRowInfo or SetColumnInfo, given before a MoveWindow that sizes the splitter. Row
 * sizes are checked both through GetRowInfo and through the panes' actual rectangles in splitter
 * client coordinates. Drags are simulated with sent mouse messages, and the resulting first row
 * must respect both rows' minimums.
 */
#include "fw/Splitter.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

namespace {

using fw::SplitterWnd;
using fw::testing::CreateWithPanes;
using fw::testing::DragWithMouse;
using fw::testing::TopWindow;

// The rectangle is mapped from screen to splitter client coordinates, so its edges compare
// directly with row sizes and kBarSize.
RECT PaneRect(const SplitterWnd& splitter, int row, int column)
{
    RECT rc{};
    HWND pane = splitter.Pane(row, column);
    ::GetWindowRect(pane, &rc);
    ::MapWindowPoints(HWND_DESKTOP, splitter.Handle(), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

struct RowCase {
    int height;
    int ideal;
    int minimum;
    int expectedFirst;
};

class SplitterRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(SplitterRows, TheFirstRowTakesItsIdealSizeAndTheLastTheRest)
{
    const RowCase c = GetParam();
    TopWindow parent;
    SplitterWnd splitter;
    ASSERT_TRUE(CreateWithPanes(splitter, parent.Handle(), 2, 1));
    splitter.SetRowInfo(0, c.ideal, c.minimum);
    ::MoveWindow(splitter.Handle(), 0, 0, 300, c.height, TRUE);

    int current = -1, minimum = -1;
    splitter.GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, c.expectedFirst);
    EXPECT_EQ(minimum, c.minimum);
    // The last row gets what the first row and one bar leave, and never less than 0. For height
    // 150 and first row 150, 150 - 150 - kBarSize is negative and gives 0.
    const int second = std::max(0, c.height - c.expectedFirst - SplitterWnd::kBarSize);
    splitter.GetRowInfo(1, current, minimum);
    EXPECT_EQ(current, second);

    const RECT top = PaneRect(splitter, 0, 0);
    const RECT bottom = PaneRect(splitter, 1, 0);
    EXPECT_EQ(top.bottom - top.top, c.expectedFirst);
    EXPECT_EQ(top.right - top.left, 300);
    EXPECT_EQ(bottom.top, c.expectedFirst + SplitterWnd::kBarSize);
    EXPECT_EQ(bottom.bottom - bottom.top, second);
}

// An ideal of 220 in 150 pixels is cut to 150, which leaves the second row 0. An ideal of 40 under
// a minimum of 50 hides the first row (size 0) rather than raising it to 50.
INSTANTIATE_TEST_SUITE_P(Layouts, SplitterRows,
                         ::testing::Values(RowCase{500, 220, 50, 220}, // room for both
                                           RowCase{150, 220, 50, 150}, // first row cut to the space there is
                                           RowCase{500, 40, 50, 0}));  // below its minimum: hidden

TEST(SplitterTest, ColumnsOfANestedGridAreLaidOutLikeRows)
{
    TopWindow parent;
    SplitterWnd splitter;
    ASSERT_TRUE(CreateWithPanes(splitter, parent.Handle(), 1, 2));
    // In a width of 600, the first column takes 0 to 195, the bar follows, and the second column
    // runs to the right edge at 600.
    splitter.SetColumnInfo(0, 195, 50);
    ::MoveWindow(splitter.Handle(), 0, 0, 600, 200, TRUE);
    EXPECT_EQ(PaneRect(splitter, 0, 0).right, 195);
    EXPECT_EQ(PaneRect(splitter, 0, 1).left, 195 + SplitterWnd::kBarSize);
    EXPECT_EQ(PaneRect(splitter, 0, 1).right, 600);
}

struct DragCase {
    const char* what;
    int to;
    int expected;
};

class SplitterDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(SplitterDrag, TheBarFollowsTheMouseButLeavesBothPanesTheirMinimum)
{
    const DragCase c = GetParam();
    TopWindow parent;
    SplitterWnd splitter;
    ASSERT_TRUE(CreateWithPanes(splitter, parent.Handle(), 2, 1));
    // The first row starts at 100 with a minimum of 10.
    splitter.SetRowInfo(0, 100, 10);
    // The second row has no ideal size but a minimum of 30, and it takes what is left of the 400
    // pixels.
    splitter.SetRowInfo(1, 0, 30);
    ::MoveWindow(splitter.Handle(), 0, 0, 300, 400, TRUE);
    // y = 102 lies on the bar, just below the first row's 100 pixels.
    DragWithMouse(splitter, {50, 102}, {50, c.to});
    int current = 0, minimum = 0;
    splitter.GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, c.expected) << c.what;
}

// A drag to y = 2 stops at the first row's minimum of 10. A drag to 390 stops at 400 - 6 - 30 =
// 364, which is the height less a 6-pixel bar and the second row's minimum.
INSTANTIATE_TEST_SUITE_P(Drags, SplitterDrag,
                         ::testing::Values(DragCase{"down", 160, 160}, DragCase{"up", 40, 40},
                                           DragCase{"above the first pane's minimum", 2, 10},
                                           DragCase{"into the second pane's minimum", 390, 400 - 6 - 30}));

} // namespace
