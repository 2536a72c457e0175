#include "fw/StatusBar.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

namespace {

using fw::test::TopWindow;

struct WidthCase {
    int clientWidth;
    int firstPaneRight;
};

class StatusBarWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(StatusBarWidths, TheStretchingPaneTakesWhatTheFixedPanesLeaveButNoLessThanItsWidth)
{
    const WidthCase c = GetParam();
    TopWindow parent(c.clientWidth, 200);
    fw::StatusBar bar;
    ASSERT_TRUE(bar.Create(parent.Handle(), 59393));
    ASSERT_TRUE(bar.SetIndicators({{0, true, 100}, {100, false, 70}, {0, false, 200}}));
    bar.Reposition();
    EXPECT_EQ(bar.PaneCount(), 3);
    EXPECT_EQ(bar.PaneRect(0).right, c.firstPaneRight);
    EXPECT_EQ(bar.PaneRect(1).right, c.firstPaneRight + 70);
    EXPECT_EQ(bar.PaneRect(2).right, c.firstPaneRight + 270);
    EXPECT_EQ(bar.PaneText(1), "first") << "the indicator id names the pane's first text";
    EXPECT_EQ(bar.PaneText(2), "");
}

INSTANTIATE_TEST_SUITE_P(Widths, StatusBarWidths, ::testing::Values(WidthCase{600, 330}, WidthCase{300, 100}));

TEST(StatusBarTest, PaneTextsAreSetAndReadBackOnePaneAtATime)
{
    TopWindow parent;
    fw::StatusBar bar;
    ASSERT_TRUE(bar.Create(parent.Handle(), 59393));
    bar.SetIndicators({{0, true, 100}, {0, false, 70}, {0, false, 200}});
    bar.SetPaneText(1, "117KB");
    ::SetWindowTextA(bar.Handle(), "Ready");
    EXPECT_EQ(bar.PaneText(0), "Ready") << "the window text is the first pane's";
    EXPECT_EQ(bar.PaneText(1), "117KB");
    EXPECT_EQ(bar.PaneText(2), "");
    EXPECT_GT(bar.Height(), 0);
}

} // namespace
