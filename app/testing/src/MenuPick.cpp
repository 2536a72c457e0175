/*
 * Arms a thread timer that fires every 50 ms, also inside a popup menu's modal loop. The first
 * tick that finds a visible menu of this thread records its items, then types the wanted item's
 * mnemonic or ends the menu. The state is static because the callback gets no object, so a new
 * MenuPick resets the record of the previous one.
 */
#include "app/testing/MenuPick.h"

#include "fw/Unicode.h"

#include <algorithm>
#include <cwctype>

namespace quillet::testing {
namespace {

HWND ShownMenu()
{
    // "#32768" is the system popup-menu class; a menu that belongs to another thread counts as
    // none.
    HWND menu = ::FindWindowW(L"#32768", nullptr);
    if (!menu || !::IsWindowVisible(menu) || ::GetWindowThreadProcessId(menu, nullptr) != ::GetCurrentThreadId())
        return nullptr;
    return menu;
}

} // namespace

MenuPick::MenuPick(UINT command)
{
    command_ = command;
    shown_ = false;
    items_.clear();
    timer_ = ::SetTimer(nullptr, 0, 50, Tick);
}

MenuPick::~MenuPick() { ::KillTimer(nullptr, timer_); }

const MenuPick::Item* MenuPick::Find(UINT id) const
{
    const auto found = std::ranges::find(items_, id, &Item::id);
    return found != items_.end() ? &*found : nullptr;
}

void CALLBACK MenuPick::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    HWND window = ShownMenu();
    // Only the first menu shown is answered; later ticks do nothing.
    if (!window || shown_)
        return;
    shown_ = true;
    auto menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
    wchar_t mnemonic = 0;
    for (int position = 0; position < ::GetMenuItemCount(menu); ++position) {
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        if (state & MF_SEPARATOR)
            continue;
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
        const UINT id = ::GetMenuItemID(menu, position);
        items_.push_back({id, fw::Utf8(text), (state & (MF_GRAYED | MF_DISABLED)) == 0});
        if (id == command_) {
            const wchar_t* marked = std::wcschr(text, L'&');
            // The character after the first '&' is lowercased, so "&Copy" gives 'c'. An item with
            // no '&', or a command the menu lacks, leaves 0, and the menu is then closed without a
            // choice.
            mnemonic = marked ? static_cast<wchar_t>(std::towlower(marked[1])) : 0;
        }
    }
    if (mnemonic)
        ::PostMessageW(window, WM_CHAR, mnemonic, 0);
    else
        ::EndMenu();
}

} // namespace quillet::testing
