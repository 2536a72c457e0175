/*
 * Reads and drives the list views, headers and dialogs of the user-interface thread by sending
 * them the messages the controls handle for the user. Row lookups go through ItemText, which
 * FindRow, ColumnTexts, SettledText and SelectedNames build on. Selection changes go through
 * SelectOnly, which clears every row before marking the chosen ones. ShownDialog and StaticTexts
 * find a visible standard dialog of a thread and read its static texts, and the box watchers use
 * them before they press a button.
 */
#include "app/testing/Controls.h"

#include "app/testing/Pump.h"
#include "fw/Unicode.h"
#include "fw/Wnd.h"

#include <commctrl.h>

#include <iterator>
#include <string_view>

namespace quillet::testing {

std::string ItemText(HWND list, int row, int column)
{
    // A text longer than this 1024-character buffer comes back cut to what fits, and only the
    // length the list returns is converted.
    std::wstring buffer(1024, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    const auto length =
        ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return fw::Utf8(std::wstring_view(buffer.data(), static_cast<size_t>(length)));
}

std::vector<std::string> ColumnTexts(HWND list, int column)
{
    std::vector<std::string> texts;
    // One text per row, in row-index order.
    const int rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row)
        texts.push_back(ItemText(list, row, column));
    return texts;
}

int FindRow(HWND list, const std::string& text)
{
    const std::wstring wanted = fw::Utf16(text);
    LVFINDINFOW find{};
    find.flags = LVFI_STRING;
    find.psz = wanted.c_str();
    // Starting at -1 searches from the first row over the first-column texts; the result is -1
    // when no row matches.
    return static_cast<int>(
        ::SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

std::string SettledText(HWND list, const std::string& name, int column, std::chrono::milliseconds limit)
{
    std::string text;
    // Waits for text a worker fills in later: a missing row or an empty cell counts as not yet.
    // The result is empty when `limit` passes first.
    PumpUntil(
        [&] {
            const int row = FindRow(list, name);
            text = row < 0 ? std::string() : ItemText(list, row, column);
            return !text.empty();
        },
        limit);
    return text;
}

void ClickHeader(HWND list, int column)
{
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT rect{};
    ::SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect));
    // A column beyond the list's right edge is scrolled into view first, as the user does.
    RECT client{};
    ::GetClientRect(list, &client);
    // The header's rect is in header coordinates, so its right edge is mapped into the list's
    // before it is compared with the client width.
    POINT right{rect.right, 0};
    ::MapWindowPoints(header, list, &right, 1);
    // For example, a column ending at 700 in a list 500 wide scrolls by 200, and the rect is read
    // again because the scroll moved the header.
    if (right.x > client.right) {
        ::SendMessageW(list, LVM_SCROLL, static_cast<WPARAM>(right.x - client.right), 0);
        ::SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect));
    }
    // Down and up are sent straight to the header at the column's centre, so no real mouse input
    // is involved.
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::SendMessageW(header, WM_LBUTTONUP, 0, point);
}

namespace {

// Row -1 applies the state to every row.
void SetState(HWND list, int row, UINT state, UINT mask)
{
    LVITEMW item{};
    item.state = state;
    item.stateMask = mask;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void SelectOnly(HWND list, const std::vector<int>& rows)
{
    // Every row loses selection and focus first, so nothing from an earlier selection remains.
    SetState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (const int row : rows)
        SetState(list, row, LVIS_SELECTED, LVIS_SELECTED);
    // The focus goes to the first listed row, as a click on it would put it.
    if (!rows.empty())
        SetState(list, rows.front(), LVIS_FOCUSED, LVIS_FOCUSED);
}

} // namespace

void SelectRows(HWND list, std::initializer_list<int> rows) { SelectOnly(list, rows); }

bool SelectNamed(HWND list, std::initializer_list<std::string> names)
{
    std::vector<int> rows;
    // Every name is resolved before anything changes, so one missing name returns false with the
    // selection untouched.
    for (const std::string& name : names) {
        const int row = FindRow(list, name);
        if (row < 0)
            return false;
        rows.push_back(row);
    }
    SelectOnly(list, rows);
    return true;
}

std::vector<std::string> SelectedNames(HWND list)
{
    std::vector<std::string> names;
    // Each found row is the start of the next search, beginning at -1, until no selected row is
    // left.
    for (int row = -1;
         (row = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;)
        names.push_back(ItemText(list, row, 0));
    return names;
}

HWND ShownDialog(DWORD thread)
{
    HWND found = nullptr;
    ::EnumThreadWindows(
        thread,
        [](HWND window, LPARAM result) {
            wchar_t name[16] = {};
            ::GetClassNameW(window, name, std::size(name));
            // "#32770" is the standard dialog class that message boxes and template dialogs use;
            // the first visible one stops the walk, and null means there is none.
            if (std::wstring_view(name) != L"#32770" || !::IsWindowVisible(window))
                return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<std::string> StaticTexts(HWND dialog)
{
    std::vector<std::string> texts;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        ::GetClassNameW(child, name, std::size(name));
        // Children come in z-order, which for dialog controls is creation order; empty statics
        // such as icons are skipped.
        if (std::wstring_view(name) == L"Static" && !fw::TextOf(child).empty())
            texts.push_back(fw::TextOf(child));
    }
    return texts;
}

void Click(HWND button) { ::SendMessageW(button, BM_CLICK, 0, 0); }

bool IsEnabled(HWND window) { return ::IsWindowEnabled(window) != FALSE; }

} // namespace quillet::testing
