/*
 * Shows a list's context menu, loaded from the program's menu resource. Items whose ids belong to
 * a toolbar button mirror that button: a hidden button removes the item, a disabled one grays it,
 * and choosing it sends the button's parent a BN_CLICKED command as if the button were clicked.
 * Every other item is enabled by the caller's ownEnabled callback, and its id is returned when
 * chosen.
 */
#include "panes/ListMenu.h"

#include "fw/Handle.h"
#include "fw/Resources.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace quillet {
namespace {

// Below the focused row, or the first selected one, or at the list's corner.
POINT KeyboardMenuPoint(HWND list)
{
    int row = ListView_GetNextItem(list, -1, LVNI_FOCUSED | LVNI_SELECTED);
    if (row < 0)
        row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    RECT rect{};
    POINT point{0, 0};
    if (row >= 0 && ListView_GetItemRect(list, row, &rect, LVIR_LABEL))
        point = {rect.left, rect.bottom};
    ::ClientToScreen(list, &point);
    return point;
}

} // namespace

const ListMenu::Button* ListMenu::ButtonOf(UINT id) const
{
    const auto found = std::ranges::find(buttons_, id, &Button::id);
    return found != buttons_.end() ? &*found : nullptr;
}

UINT ListMenu::Track(HWND list, LPARAM position, const std::function<bool(UINT)>& ownEnabled) const
{
    const fw::UniqueMenu menu(::LoadMenuW(fw::Resources::ProgramModule(), MAKEINTRESOURCEW(menuId_)));
    HMENU popup = menu ? ::GetSubMenu(menu.get(), 0) : nullptr;
    if (!popup)
        return 0;
    // Walks backwards because deleting by position shifts the items after the deleted one.
    for (int item = ::GetMenuItemCount(popup) - 1; item >= 0; --item) {
        const UINT id = ::GetMenuItemID(popup, item);
        // Skips items without a command, such as separators (id 0) and submenu openers
        // (GetMenuItemID gives -1).
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        const Button* button = ButtonOf(id);
        // A hidden button's action is not offered here either.
        if (button && !::IsWindowVisible(button->window)) {
            ::DeleteMenu(popup, static_cast<UINT>(item), MF_BYPOSITION);
            continue;
        }
        const bool enabled = button ? ::IsWindowEnabled(button->window) != FALSE : ownEnabled(id);
        ::EnableMenuItem(popup, static_cast<UINT>(item), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    }
    // An lParam of -1 is how WM_CONTEXTMENU marks a keyboard request; any other value carries
    // screen coordinates.
    const POINT at = position == -1 ? KeyboardMenuPoint(list) : POINT{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    const auto chosen = static_cast<UINT>(
        ::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, list, nullptr));
    // With TPM_RETURNCMD the choice is the return value, 0 when cancelled. A button's command is
    // passed on as its click and reported to the caller as 0.
    if (const Button* button = ButtonOf(chosen)) {
        ::SendMessageW(::GetParent(button->window), WM_COMMAND, MAKEWPARAM(chosen, BN_CLICKED),
                       reinterpret_cast<LPARAM>(button->window));
        return 0;
    }
    return chosen;
}

} // namespace quillet
