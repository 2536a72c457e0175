/*
 * Tests that ChildTabStops lists a window's enabled, visible tab-stop children line by line from
 * the top and left to right on each line. NextTabStop then walks that list and wraps around at
 * both ends.
 */
#include "fw/TabOrder.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Placed {
    int x, y, width, height;
    DWORD style;
};

TEST(TabOrderTest, StopsGoLineByLineFromTheTopAndLeftToRightOnALine)
{
    fw::testing::TopWindow parent;
    // Created in an order of their own; a control two pixels higher is on the same line, and
    // controls that are not tab stops, hidden or disabled are left out.
    constexpr DWORD kStop = WS_VISIBLE | WS_TABSTOP;
    const Placed controls[] = {
        {200, 1, 40, 24, kStop},  {10, 0, 40, 24, kStop},       {100, 40, 40, 24, kStop},
        {10, 40, 40, 24, kStop},  {60, 2, 40, 24, WS_VISIBLE},  {110, 0, 40, 24, kStop | WS_DISABLED},
        {150, 12, 40, 20, kStop}, {250, 0, 40, 24, WS_TABSTOP},
    };
    std::vector<HWND> windows;
    for (const Placed& c : controls)
        windows.push_back(::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | c.style, c.x, c.y, c.width, c.height,
                                            parent.Handle(), nullptr, nullptr, nullptr));
    // Windows 1 (x 10), 6 (x 150, y 12) and 0 (x 200) form the first line, and 3 (x 10) then 2 (x
    // 100) form the second. Window 4 lacks WS_TABSTOP, 5 is disabled and 7 is not visible.
    const std::vector<HWND> expected = {windows[1], windows[6], windows[0], windows[3], windows[2]};
    const std::vector<HWND> stops = fw::ChildTabStops(parent.Handle());
    EXPECT_EQ(stops, expected);

    EXPECT_EQ(fw::NextTabStop(stops, windows[1], true), windows[6]);
    EXPECT_EQ(fw::NextTabStop(stops, windows[2], true), windows[1]) << "round from the last";
    EXPECT_EQ(fw::NextTabStop(stops, windows[1], false), windows[2]) << "round from the first";
    // A window that is not in the list starts the walk from an end: forward gives the first stop,
    // backward the last.
    EXPECT_EQ(fw::NextTabStop(stops, parent.Handle(), true), windows[1]) << "from outside: the first";
    EXPECT_EQ(fw::NextTabStop(stops, parent.Handle(), false), windows[2]) << "backwards: the last";
    EXPECT_EQ(fw::NextTabStop({}, windows[1], true), nullptr);
}

} // namespace
