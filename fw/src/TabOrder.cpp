/*
 * Builds a keyboard tab order for a window's children from their screen positions. Children that
 * are visible, enabled and WS_TABSTOP are grouped into lines from top to bottom, then ordered left
 * to right within each line. NextTabStop steps through that order from the stop that holds the
 * focus, wrapping at either end.
 */
#include "fw/TabOrder.h"

#include <algorithm>

namespace fw {

bool IsTabStop(HWND control)
{
    return control && ::IsWindowVisible(control) && ::IsWindowEnabled(control) &&
           (::GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP);
}

std::vector<HWND> ChildTabStops(HWND parent)
{
    struct Placed {
        HWND control;
        RECT rect;
    };
    std::vector<Placed> placed;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!IsTabStop(child))
            continue;
        RECT rect{};
        ::GetWindowRect(child, &rect);
        placed.push_back({child, rect});
    }
    // Sorting by top lets the lines be collected in one pass; within a line, the left-to-right
    // sort below sets the order.
    std::ranges::sort(placed, {}, [](const Placed& p) { return p.rect.top; });
    // A control that starts above the bottom of the line so far belongs to that line.
    std::vector<HWND> stops;
    for (auto line = placed.begin(); line != placed.end();) {
        LONG bottom = line->rect.bottom;
        auto end = line;
        // Take tops 0, 15 and 40 with bottoms 20, 30 and 60. The second control starts above 20,
        // joins the line and raises its bottom to 30. The third starts at 40 and opens a new line.
        while (end != placed.end() && end->rect.top < bottom) {
            bottom = std::max(bottom, end->rect.bottom);
            ++end;
        }
        std::sort(line, end, [](const Placed& a, const Placed& b) { return a.rect.left < b.rect.left; });
        for (auto it = line; it != end; ++it)
            stops.push_back(it->control);
        line = end;
    }
    return stops;
}

int StopHolding(const std::vector<HWND>& stops, HWND focus)
{
    for (size_t i = 0; i < stops.size(); ++i) {
        // A focus inside a stop, such as a child window within a control, counts as that stop.
        if (focus && (stops[i] == focus || ::IsChild(stops[i], focus)))
            return static_cast<int>(i);
    }
    return -1;
}

HWND NextTabStop(const std::vector<HWND>& stops, HWND focus, bool forward)
{
    if (stops.empty())
        return nullptr;
    const int count = static_cast<int>(stops.size());
    const int current = StopHolding(stops, focus);
    if (current < 0)
        return forward ? stops.front() : stops.back();
    // Adding count - 1 steps back without a negative remainder: from 0 of 3 it gives 2.
    return stops[static_cast<size_t>((current + (forward ? 1 : count - 1)) % count)];
}

} // namespace fw
