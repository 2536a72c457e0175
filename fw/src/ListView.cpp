/*
 * Wraps the list-view common control. Create turns a rectangle into a position plus a size. Every
 * other method converts text from UTF-8 to UTF-16 (or back), fills an LVCOLUMNW or LVITEMW and
 * sends the matching message through Send. Each text buffer is a local that stays alive until its
 * Send returns.
 */
#include "fw/ListView.h"

#include "fw/Unicode.h"

namespace fw {

bool ListView::Create(HWND parent, UINT id, const RECT& rect, DWORD style, DWORD exStyle)
{
    CreateParams p;
    p.className = WC_LISTVIEWW;
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
    p.exStyle = exStyle;
    // CreateParams::rect carries left, top, width and height here, so the rect (10, 20, 110, 70)
    // becomes {10, 20, 100, 50}.
    p.rect = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    p.parent = parent;
    p.idOrMenu = id;
    return Wnd::Create(p);
}

// Counts the items of the header window that Header() returns, one per column.
int ListView::ColumnCount() const { return static_cast<int>(::SendMessageW(Header(), HDM_GETITEMCOUNT, 0, 0)); }

int ListView::InsertColumn(int index, std::string_view heading, int format, int width, int subItem)
{
    std::wstring text = Utf16(heading);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    column.fmt = format;
    column.cx = width;
    column.pszText = text.data();
    // A negative subItem leaves LVCF_SUBITEM out of the mask, and iSubItem stays zero.
    if (subItem >= 0) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = subItem;
    }
    // Returns the index of the new column, or -1 when the control refuses it.
    return static_cast<int>(Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

int ListView::InsertItem(int index, std::string_view text, int image)
{
    std::wstring label = Utf16(text);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = label.data();
    item.iImage = image;
    // The control decides the final index, so the returned value can differ from the index that
    // was asked for; -1 means failure.
    return static_cast<int>(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

std::string ListView::ItemText(int item, int subItem) const
{
    // The list copies at most the buffer size less one; a text that fills it may be longer.
    for (size_t size = 256;; size *= 2) {
        // Sizes go 256, 512, 1024 and so on. A 255-character text in a 256 buffer gives 255 + 1 <
        // 256, which is false, so the loop retries at 512.
        std::wstring buffer(size, L'\0');
        LVITEMW request{};
        request.iSubItem = subItem;
        request.pszText = buffer.data();
        request.cchTextMax = static_cast<int>(size);
        const auto length =
            static_cast<size_t>(Send(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&request)));
        if (length + 1 < size)
            return Utf8(std::wstring_view(buffer.data(), length));
    }
}

bool ListView::SetItemText(int item, int subItem, std::string_view text)
{
    std::wstring label = Utf16(text);
    LVITEMW request{};
    request.iSubItem = subItem;
    request.pszText = label.data();
    // subItem 0 sets the item's label; any other value sets the text of that column.
    return Send(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&request)) != FALSE;
}

bool ListView::SetItemState(int item, UINT state, UINT mask)
{
    LVITEMW request{};
    request.state = state;
    request.stateMask = mask;
    // Only the bits named in mask change; the other bits of state are ignored.
    return Send(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&request)) != FALSE;
}

RECT ListView::ItemRect(int item, int part) const
{
    RECT rect{};
    // LVM_GETITEMRECT reads the wanted part code from left before it fills the rectangle.
    rect.left = part;
    // On failure an all-zero rectangle is returned, rather than the part code still held in left.
    if (!Send(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect)))
        return RECT{};
    return rect;
}

} // namespace fw
