/*
 * Tests that a FrameWnd gives the focus back to the control that last had it when the frame is
 * activated again. When that control is disabled, the focus goes to DefaultFocus instead. A second
 * test checks that a FocusKeeper restores the focus at the end of its scope unless the control was
 * hidden meanwhile. Messages are pumped after each activation change so the frame can see the
 * activation messages.
 */
#include "fw/FrameWnd.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

namespace {

using fw::testing::PumpMessages;

// A frame with two edit boxes, as a stand-in for the program's panes.
class TwoControlFrame : public fw::FrameWnd {
public:
    // The two edits sit at y 10 and y 40, one above the other.
    TwoControlFrame()
    {
        fw::CreateParams p;
        p.title = L"frame";
        p.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        p.rect = {20, 20, 300, 200};
        Create(p);
        first = Child(10);
        second = Child(40);
    }

    HWND first = nullptr;
    HWND second = nullptr;
    HWND fallback = nullptr;

protected:
    // Returns fallback, which the first test sets before reactivating the frame.
    HWND DefaultFocus() const override { return fallback; }

private:
    HWND Child(int y)
    {
        return ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, y, 100, 20, Handle(), nullptr,
                                 nullptr, nullptr);
    }
};

TEST(FrameWndTest, TheFocusedControlGetsTheFocusBackWhenTheFrameIsActiveAgain)
{
    TwoControlFrame frame;
    fw::testing::TopWindow other;
    ::SetActiveWindow(frame.Handle());
    ::SetFocus(frame.second);
    PumpMessages();

    ::SetActiveWindow(other.Handle());
    PumpMessages();
    // Confirms that the focus really left, so the next check shows a restore.
    ASSERT_NE(::GetFocus(), frame.second);
    ::SetActiveWindow(frame.Handle());
    PumpMessages();
    EXPECT_EQ(::GetFocus(), frame.second) << "not the frame itself";

    // A control that cannot take the focus any more leaves it to the frame's default.
    ::SetActiveWindow(other.Handle());
    ::EnableWindow(frame.second, FALSE);
    frame.fallback = frame.first;
    ::SetActiveWindow(frame.Handle());
    PumpMessages();
    EXPECT_EQ(::GetFocus(), frame.first);
}

TEST(FrameWndTest, AFocusKeeperGivesTheFocusBackWhenItEnds)
{
    TwoControlFrame frame;
    ::SetActiveWindow(frame.Handle());
    ::SetFocus(frame.first);
    {
        const fw::FocusKeeper keeper;
        ::SetFocus(frame.Handle());
    }
    EXPECT_EQ(::GetFocus(), frame.first);
    {
        // The frame takes the focus while the keeper lives; the first edit is hidden before the
        // keeper ends.
        const fw::FocusKeeper keeper;
        ::SetFocus(frame.Handle());
        ::ShowWindow(frame.first, SW_HIDE);
    }
    EXPECT_EQ(::GetFocus(), frame.Handle()) << "a hidden control gets no focus";
}

} // namespace
