#pragma once
// A file list's right-click menu, also opened with Shift+F10 and the menu key: the toolbars'
// actions under their buttons' command ids, each shown and enabled as its button is and sent to
// the button's form as a click sends it, and the list's own actions.
#include <windows.h>

#include <functional>
#include <vector>

namespace quillet {

class ListMenu {
public:
    struct Button {
        UINT id;
        HWND window;
    };

    ListMenu() = default;
    ListMenu(int menuId, std::vector<Button> buttons) : menuId_(menuId), buttons_(std::move(buttons)) {}

    // Shows the menu for a WM_CONTEXTMENU's position (-1: from the keyboard, under the focused
    // row). The list's own commands are enabled as `ownEnabled` says; the own command chosen is
    // returned, 0 when none was or when a button's command was chosen and sent.
    UINT Track(HWND list, LPARAM position, const std::function<bool(UINT)>& ownEnabled) const;

private:
    const Button* ButtonOf(UINT id) const;

    int menuId_ = 0;
    std::vector<Button> buttons_;
};

} // namespace quillet
