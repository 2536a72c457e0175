/*
 * Tests the text progress control and the status-bar progress bar by driving them through their
 * calls and window messages, then checking widths, pixels, paint counts, stored values and pane
 * text. TextProgressTest puts a paint-counting control in a top-level window, pumps pending
 * messages and zeroes the count, so each test sees only its own paints. PixelAt renders the client
 * area into an offscreen canvas through WM_PRINTCLIENT. StatusProgressTest builds a three-pane
 * status bar and measures text in the bar's own font to predict where a progress bar lands.
 */
#include "controls/ProgressBar.h"
#include "fw/StatusBar.h"
#include "OffscreenCanvas.h"
#include "TestWindows.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <iterator>

namespace {

using quillet::CProgressBar;
using quillet::CTextProgressCtrl;

// Counts the paints the control does at once, without a message loop.
class CountingProgress : public CTextProgressCtrl {
public:
    int paints = 0;

protected:
    // Counts each WM_PAINT before forwarding it, so the control's own painting is unchanged.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT)
            ++paints;
        return CTextProgressCtrl::WindowProc(message, wParam, lParam);
    }
};

class TextProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bar_.Create(parent_.Handle(), {0, 0, 200, 20}, 1, true));
        // Pending paints from creation are handled here, so zeroing the count afterwards leaves
        // only the test's own paints.
        fw::testing::PumpMessages();
        bar_.paints = 0;
    }

    COLORREF PixelAt(int x, int y)
    {
        // A fresh canvas for each call, so no pixels from an earlier render remain.
        const quillet::testing::OffscreenCanvas canvas(200, 20);
        bar_.Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
        return canvas.Pixel(x, y);
    }

    fw::testing::TopWindow parent_;
    CountingProgress bar_;
};

TEST_F(TextProgressTest, TheBarCoversItsShareOfTheInnerWidthAndTheSecondSegmentFollows)
{
    bar_.SetRange(0, 100);
    bar_.SetPos(50);
    // 50 of a range of 0 to 100 over the 200-pixel client width gives 100.
    EXPECT_EQ(bar_.BarWidth(), 100) << "of the client width";
    const COLORREF barColour = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF backColour = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(PixelAt(2, 10), barColour);
    // The bar runs from x 2 to x 99, so the background starts at x 100.
    EXPECT_EQ(PixelAt(99, 10), barColour) << "98 pixels from the inner left edge 2";
    EXPECT_EQ(PixelAt(100, 10), backColour);

    // 98 pixels lie right of the bar, from x 100 to x 197; 25 percent of 98 is 24.5, truncated to
    // 24, so the segment fills x 100 to x 123.
    bar_.SetSecond(25); // a quarter of the 98 pixels right of the bar
    // The second segment is drawn in this fixed colour, not a system colour.
    EXPECT_EQ(PixelAt(100, 10), RGB(10, 255, 10));
    EXPECT_EQ(PixelAt(123, 10), RGB(10, 255, 10));
    EXPECT_EQ(PixelAt(124, 10), backColour);
}

TEST_F(TextProgressTest, PositionsThatGiveTheSameWidthRedrawOnce)
{
    bar_.SetRange(0, 1000);
    // SetPos returns the previous position, which starts at 0.
    EXPECT_EQ(bar_.SetPos(500), 0);
    const int afterFirst = bar_.paints;
    EXPECT_GE(afterFirst, 1);
    EXPECT_EQ(bar_.SetPos(500), 500);
    // 501 of 1000 over 200 pixels is 100.2, truncated to 100, the same width as before, so no
    // paint follows.
    EXPECT_EQ(bar_.SetPos(501), 500) << "100.2 pixels: still 100";
    EXPECT_EQ(bar_.paints, afterFirst);
    bar_.SetPos(510);
    EXPECT_GT(bar_.paints, afterFirst);
    // 510 of 1000 over 200 pixels is exactly 102.
    EXPECT_EQ(bar_.BarWidth(), 102);

    ::MoveWindow(bar_.Handle(), 0, 0, 300, 20, FALSE);
    EXPECT_EQ(bar_.BarWidth(), -1) << "a size change forces the next redraw";
}

TEST_F(TextProgressTest, TheSecondSegmentIsClampedToWhatIsLeftOfTheRange)
{
    bar_.SetRange(0, 100);
    bar_.SetPos(60);
    const struct {
        int asked;
        int stored;
    } cases[] = {{10, 10}, {40, 40}, {50, 40}, {-5, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(bar_.SetSecond(c.asked), 0);
        EXPECT_EQ(bar_.Second(), c.stored) << c.asked;
    }
    // Without a window, SetPos and SetSecond return -1. SetStep still returns the previous step,
    // which starts at 1.
    CTextProgressCtrl windowless;
    EXPECT_EQ(windowless.SetSecond(5), -1);
    EXPECT_EQ(windowless.SetPos(5), -1);
    EXPECT_EQ(windowless.SetStep(4), 1);
    EXPECT_EQ(windowless.SetStep(2), 4);
}

TEST_F(TextProgressTest, TheWindowTextIsKeptByTheControlAndNeverOverrunsTheCallersBuffer)
{
    ::SetWindowTextW(bar_.Handle(), L"Progrès");
    EXPECT_EQ(bar_.TextShown(), "Progrès");
    EXPECT_EQ(::GetWindowTextLengthW(bar_.Handle()), 7);
    wchar_t small[4] = {L'#', L'#', L'#', L'#'};
    // A buffer of 4 takes 3 characters plus the terminator, and the count excludes the terminator.
    EXPECT_EQ(bar_.Send(WM_GETTEXT, std::size(small), reinterpret_cast<LPARAM>(small)), 3);
    EXPECT_STREQ(small, L"Pro");
    wchar_t exact[8] = {};
    // 8 wide characters fit the 7 of the text and its terminator.
    EXPECT_EQ(bar_.Send(WM_GETTEXT, std::size(exact), reinterpret_cast<LPARAM>(exact)), 7);
    EXPECT_STREQ(exact, L"Progrès");
}

// A window with a status bar of three panes, as the program's main window has.
class StatusProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(status_.Create(frame_.Handle(), 59393));
        // The progress bar tests below all use pane 2.
        status_.SetIndicators({{0, true, 100}, {0, false, 70}, {0, false, 200}});
        status_.Reposition();
    }

    int TextWidth(const wchar_t* text)
    {
        HDC dc = ::GetDC(status_.Handle());
        // The bar's own font is selected, so widths match what the status bar draws.
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(status_.Send(WM_GETFONT)));
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(status_.Handle(), dc);
        return size.cx;
    }

    fw::testing::TopWindow frame_;
    fw::StatusBar status_;
};

TEST_F(StatusProgressTest, TheBarSitsInItsPaneAfterTheLabel)
{
    const struct {
        const char* label;
        const wchar_t* shown;
        int sizePercent;
    } cases[] = {
        {"Progress", L"Progress", 100}, {"Progress", L"Progress", 50}, {"", L"", 100}, {"Mémoire", L"Mémoire", 100}};
    for (const auto& c : cases) {
        CProgressBar bar(status_.Handle());
        ASSERT_TRUE(bar.Create(c.label, c.sizePercent, 62, true, 2));
        const RECT pane = status_.PaneRect(2);
        // With a label, the bar starts after the label's width plus four space widths; with an
        // empty label it starts at the pane's left edge.
        const int left = pane.left + (*c.label ? TextWidth(c.shown) + 4 * TextWidth(L" ") : 0);
        const int width = pane.right - left;
        // A tenth of the pane height, trimmed from the top and the bottom; a 20-pixel pane leaves
        // 2 at each edge.
        const int margin = (pane.bottom - pane.top) / 10;
        const RECT placed = bar.WindowRectIn(status_.Handle());
        EXPECT_EQ(placed.left, left) << c.label << " " << c.sizePercent;
        // At 50 percent the right end moves back by half the available width; with a width of 160
        // it ends 80 pixels short of the pane's right edge.
        EXPECT_EQ(placed.right, pane.right - (100 - c.sizePercent) * width / 100) << c.label << " " << c.sizePercent;
        EXPECT_EQ(placed.top, pane.top + margin);
        EXPECT_EQ(placed.bottom, pane.bottom - margin);
        EXPECT_EQ(bar.Upper(), 62);
    }
}

TEST_F(StatusProgressTest, DestroyingTheBarPutsThePanesTextBack)
{
    status_.SetPaneText(2, "free space");
    status_.SetPaneText(0, "something");
    {
        CProgressBar bar(status_.Handle());
        ASSERT_TRUE(bar.Create("Progress", 100, 10, true, 2));
        bar.SetText("5/10(MB)");
        EXPECT_EQ(status_.PaneText(2), "5/10(MB)") << "the label stands in the pane";
        // Declared second, this bar is destroyed first at the end of the block.
        CProgressBar first(status_.Handle());
        ASSERT_TRUE(first.Create("Copy", 100, 10, true, 0));
    }
    // Pane 2 gets back the text it held before the bar was created, while pane 0 is expected to
    // show "Ready" rather than its earlier text.
    EXPECT_EQ(status_.PaneText(2), "free space");
    EXPECT_EQ(status_.PaneText(0), "Ready");
}

TEST_F(StatusProgressTest, HiddenBarsShowAgainWithANewPositionAndNoStatusBarMeansNoBar)
{
    CProgressBar bar(status_.Handle());
    ASSERT_TRUE(bar.Create("Progress", 100, 10, true, 2));
    ::ShowWindow(bar.Handle(), SW_HIDE);
    // Setting a position is expected to make a hidden bar visible again.
    bar.SetPos(3);
    EXPECT_TRUE(::IsWindowVisible(bar.Handle()));
    EXPECT_EQ(bar.Pos(), 3);

    // With no status bar to sit in, Create fails.
    CProgressBar orphan(nullptr);
    EXPECT_FALSE(orphan.Create("Progress", 100, 10, true, 2));
}

} // namespace
