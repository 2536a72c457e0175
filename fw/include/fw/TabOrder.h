#pragma once
// The keyboard's way through a window's controls: Tab and Shift+Tab go from stop to stop in a
// given order and wrap round.
#include <windows.h>

#include <vector>

namespace fw {

// Whether the user can give a control the focus now: a visible, enabled tab stop.
bool IsTabStop(HWND control);

// The tab stops among a window's children in reading order: line by line from the top, each
// line from left to right.
std::vector<HWND> ChildTabStops(HWND parent);

// The stop after (or before) the one that holds the focus, which may be a stop or a window
// inside one; from anywhere else the first (or last) stop. Null when there are no stops.
HWND NextTabStop(const std::vector<HWND>& stops, HWND focus, bool forward);

// The index of the stop that is or holds `focus`, or -1.
int StopHolding(const std::vector<HWND>& stops, HWND focus);

} // namespace fw
