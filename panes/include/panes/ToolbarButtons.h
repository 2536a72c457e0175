#pragma once
// Sets up the picture buttons of a toolbar form from a table.
#include "controls/HoverButton.h"

#include <array>
#include <span>

namespace quillet {

struct ToolbarButton {
    int controlId;
    int bitmapId;
    bool tooltip; // the caption becomes the tooltip
};

template <size_t N>
void SetUpToolbarButtons(HWND form, std::span<const ToolbarButton> table, std::array<CHoverButton, N>& buttons)
{
    for (size_t i = 0; i < table.size() && i < N; ++i) {
        HWND button = ::GetDlgItem(form, table[i].controlId);
        if (!button)
            continue;
        buttons[i].Subclass(button);
        buttons[i].LoadBitmap(table[i].bitmapId);
        if (table[i].tooltip)
            buttons[i].SetToolTipText(buttons[i].Text());
    }
}

} // namespace quillet
