/*
 * Tests fw::StatusBar panes: their widths after Reposition for a given client width, their texts,
 * and how a fixed pane widens for long text. As these cases use them, an indicator is a string id,
 * a flag marking the stretching pane, and a width.
 */
#include "fw/StatusBar.h"
#include "fw/Unicode.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

namespace {

using fw::testing::TopWindow;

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
    // At width 600 the fixed panes take 70 + 200 = 270, so the stretching pane ends at 330. At
    // width 300, 300 - 270 = 30 is less than its 100, so it keeps 100 and the panes end at 370.
    EXPECT_EQ(bar.PaneRect(0).right, c.firstPaneRight);
    EXPECT_EQ(bar.PaneRect(1).right, c.firstPaneRight + 70);
    EXPECT_EQ(bar.PaneRect(2).right, c.firstPaneRight + 270);
    // Id 100 is the same string resource the Resources tests read as "first".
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
    bar.SetText("Prêt");
    // SetText sets the window text, and PaneText(0) reads it back in UTF-8, with the non-ASCII
    // character intact.
    EXPECT_EQ(bar.PaneText(0), "Prêt") << "the window text is the first pane's";
    EXPECT_EQ(bar.PaneText(1), "117KB");
    EXPECT_EQ(bar.PaneText(2), "");
    EXPECT_GT(bar.Height(), 0);
}

TEST(StatusBarTest, AFixedPaneGrowsToShowItsWholeTextAndNeverShrinks)
{
    TopWindow parent(800, 200);
    fw::StatusBar bar;
    ASSERT_TRUE(bar.Create(parent.Handle(), 59393));
    bar.SetIndicators({{0, true, 100}, {0, false, 70}, {0, false, 60}});
    bar.Reposition();
    const auto width = [&bar](int pane) { return bar.PaneRect(pane).right - bar.PaneRect(pane).left; };
    const int shortWidth = width(2);

    const std::wstring text = L"    ( Recorder free space : 72.6GB )";
    bar.SetPaneText(2, fw::Utf8(text));
    const HDC dc = ::GetDC(bar.Handle());
    // The text is measured in the font the bar reports through WM_GETFONT, so the extent matches
    // the width the text needs in the bar.
    const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(bar.Send(WM_GETFONT)));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(bar.Handle(), dc);
    EXPECT_GT(width(2), shortWidth);
    EXPECT_GE(width(2), extent.cx) << "the whole text is inside its pane";
    EXPECT_EQ(bar.PaneRect(1).right - bar.PaneRect(0).right, 70) << "the other fixed pane keeps its width";

    // When shorter text follows, the pane keeps its grown width.
    const int grown = width(2);
    bar.SetPaneText(2, "1KB");
    EXPECT_EQ(width(2), grown);
}

} // namespace
