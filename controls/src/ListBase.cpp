/*
 * Adds column sorting and a tinted sorted column to the report list it wraps. The sort key is the
 * column index plus one, negative for descending; header clicks set or flip it, rows are reordered
 * through SortListRows, and the header shows an up or down arrow from this class's own image list.
 * With tinting on, the background erase paints the sorted column's strip and custom draw gives
 * each subitem its background, then repaints the icons of column 0 over the tint.
 * UpdateHeaderItems has to run after each change of columns, key or arrows, so the header matches
 * the key.
 */
#include "controls/ListBase.h"
#include "ListRowSort.h"
#include "fw/Resources.h"
#include "fw/Unicode.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {
namespace {

constexpr int kArrowWidth = 9;
constexpr int kArrowHeight = 5;

// Owns a brush for one scope; Fill skips empty or inverted rectangles, such as a zero-width area
// left of column 0.
class SolidBrush {
public:
    explicit SolidBrush(COLORREF colour) : brush_(::CreateSolidBrush(colour)) {}
    void Fill(HDC dc, const RECT& rect) const
    {
        if (rect.left < rect.right && rect.top < rect.bottom)
            ::FillRect(dc, &rect, static_cast<HBRUSH>(brush_.get()));
    }

private:
    fw::UniqueGdiObject brush_;
};

} // namespace

// Near-white backgrounds (every channel at least 241) are darkened by 8; others have each channel
// raised by a tenth, reaching 255 from 232 up. White gives (247, 247, 247); (100, 150, 240) gives
// (110, 165, 255).
COLORREF SortColumnTint(COLORREF background)
{
    const int red = GetRValue(background);
    const int green = GetGValue(background);
    const int blue = GetBValue(background);
    if (red >= 241 && green >= 241 && blue >= 241)
        return RGB(red - 8, green - 8, blue - 8);
    const auto lighter = [](int c) { return c >= 232 ? 255 : c + c / 10; };
    return RGB(lighter(red), lighter(green), lighter(blue));
}

CListBase::CListBase(fw::ListView& list) : m_pList(&list) { BuildArrows(); }

int CListBase::InsertColumn(int index, std::string_view heading, int format, int width, int subItem)
{
    // A negative result means the list refused the column and is returned as it is.
    const int inserted = m_pList->InsertColumn(index, heading, format, width, subItem);
    if (inserted < 0)
        return inserted;
    if (index == 0) {
        m_nLabelFormat = format;
        // The list draws column 0 left-aligned whatever its format; a row-wide layout may show it
        // in the header at least.
        const bool rowWide = (m_pList->ExtendedStyle() & LVS_EX_FULLROWSELECT) != 0 ||
                             (::GetWindowLongW(m_pList->Handle(), GWL_STYLE) & LVS_OWNERDRAWFIXED) != 0;
        if (rowWide) {
            HDITEMW item{};
            item.mask = HDI_FORMAT;
            ::SendMessageW(m_pList->Header(), HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            // Only the justification bits are replaced; the rest of the header format stays.
            item.fmt = (item.fmt & ~HDF_JUSTIFYMASK) | (format & HDF_JUSTIFYMASK);
            ::SendMessageW(m_pList->Header(), HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    // Rebuilding the header items gives the new column its string format and, when it is the
    // sorted one, its arrow.
    if (m_bSortEnabled)
        UpdateHeaderItems();
    return inserted;
}

void CListBase::SetSortColumn(bool enabled, int sortKey)
{
    m_bSortEnabled = enabled;
    m_nSortKey = sortKey;
    // The arrows are installed again before the header items refer to them.
    InstallArrows();
    UpdateHeaderItems();
}

HIMAGELIST CListBase::SetImageList(HIMAGELIST imageList, int kind)
{
    auto previous = reinterpret_cast<HIMAGELIST>(
        m_pList->Send(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(imageList)));
    // The list hands its small images to the header as well, which would take the arrows' place.
    if (kind == LVSIL_SMALL)
        InstallArrows();
    return previous;
}

void CListBase::ColorSortColumn(bool on)
{
    m_bColorSortColumn = on;
    if (on)
        m_crSortColumn = SortColumnTint(Background());
    ::InvalidateRect(m_pList->Handle(), nullptr, TRUE);
}

void CListBase::SortItems(int sortKey)
{
    // A positive key for the column already sorted flips the direction; any other column sorts
    // ascending; zero or negative re-sorts with the current key. With key -3, clicking the third
    // column (key 3) gives 3, and clicking the first column gives 1.
    if (sortKey > 0)
        m_nSortKey = sortKey == std::abs(m_nSortKey) ? -m_nSortKey : sortKey;
    SortListRows(*m_pList, m_nSortKey, RowKeyOf(m_nSortKey));
    UpdateHeaderItems();
}

void CListBase::SetRowKey(int column, RowKey key)
{
    // Negative columns are ignored; growing the vector leaves empty keys for the columns in
    // between, which sort as if they had no key.
    if (column < 0)
        return;
    if (static_cast<size_t>(column) >= m_rowKeys.size())
        m_rowKeys.resize(static_cast<size_t>(column) + 1);
    m_rowKeys[static_cast<size_t>(column)] = std::move(key);
}

const RowKey& CListBase::RowKeyOf(int sortKey) const
{
    // The empty key returned for key 0 and for columns beyond the stored keys.
    static const RowKey kByText;
    const auto column = static_cast<size_t>(std::abs(sortKey) - 1);
    // The `sortKey != 0` test is what guards key 0, whose column index wraps to a huge value
    // above.
    return sortKey != 0 && column < m_rowKeys.size() ? m_rowKeys[column] : kByText;
}

void CListBase::AppendSortedRows(std::vector<ListRow> rows)
{
    // Only the new rows are sorted, among themselves, and they are appended after the existing
    // rows rather than merged with them. Without a valid sorted column they keep their order.
    SortRows(rows, SortedColumn() >= 0 ? m_nSortKey : 0, RowKeyOf(m_nSortKey));
    int index = m_pList->ItemCount();
    // The count is set to the existing plus the new rows, so the list allocates for all of them at
    // once.
    m_pList->Send(LVM_SETITEMCOUNT, static_cast<WPARAM>(index) + rows.size());
    for (ListRow& row : rows) {
        // A row without texts gets an empty label.
        std::wstring label = fw::Utf16(row.texts.empty() ? std::string() : row.texts.front());
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = index++;
        item.pszText = label.data();
        item.iImage = row.image;
        item.lParam = row.data;
        // Subitem texts go to the index the list reports for the inserted row.
        const auto inserted = static_cast<int>(m_pList->Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        // Subitems start empty: only texts need setting.
        for (size_t column = 1; column < row.texts.size(); ++column) {
            if (!row.texts[column].empty())
                m_pList->SetItemText(inserted, static_cast<int>(column), row.texts[column]);
        }
    }
    UpdateHeaderItems();
}

int CListBase::SortedColumn() const
{
    // -1 when sorting is off, the key is 0, or the key names a column past the last.
    const int column = std::abs(m_nSortKey) - 1;
    return m_bSortEnabled && column >= 0 && column < m_pList->ColumnCount() ? column : -1;
}

COLORREF CListBase::Background() const
{
    const COLORREF background = m_pList->BkColor();
    // CLR_NONE means the list has no background colour of its own, so the system window colour is
    // used.
    return background == CLR_NONE ? ::GetSysColor(COLOR_WINDOW) : background;
}

bool CListBase::ColumnEdges(int column, LONG& left, LONG& right) const
{
    HWND header = m_pList->Header();
    RECT rect{};
    // Fails when the header has no such column.
    if (!::SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect)))
        return false;
    // The list moves its header sideways as it scrolls: the header's position carries the scroll.
    ::MapWindowPoints(header, m_pList->Handle(), reinterpret_cast<POINT*>(&rect), 2);
    left = rect.left;
    right = rect.right;
    return true;
}

RECT CListBase::SortedColumnStrip() const
{
    // The strip spans the full client height between the header column's edges; an empty rectangle
    // means there is nothing to tint.
    RECT strip = m_pList->ClientRect();
    const int column = SortedColumn();
    if (column < 0 || !ColumnEdges(column, strip.left, strip.right))
        return RECT{};
    return strip;
}

// Returning false leaves the erase to the list; true means the areas on both sides of the strip
// and the strip itself have been painted.
bool CListBase::OnEraseBackground(HDC dc) const
{
    if (!m_bColorSortColumn)
        return false;
    const RECT strip = SortedColumnStrip();
    if (::IsRectEmpty(&strip))
        return false;
    const RECT client = m_pList->ClientRect();
    const SolidBrush background(Background());
    background.Fill(dc, {client.left, client.top, strip.left, client.bottom});
    background.Fill(dc, {strip.right, client.top, client.right, client.bottom});
    SolidBrush(m_crSortColumn).Fill(dc, strip);
    return true;
}

void CListBase::InvalidateRows() const
{
    // Without tinting there is no strip to repaint; with it, the whole client area is erased again
    // so the strip is redrawn.
    if (m_bColorSortColumn)
        ::InvalidateRect(m_pList->Handle(), nullptr, TRUE);
}

void CListBase::OnSetFocus()
{
    // The first selected row takes the focus state while the list has focus and loses it below
    // when the focus goes.
    const int row = m_pList->NextItem(-1, LVNI_SELECTED);
    if (row >= 0)
        m_pList->SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
}

void CListBase::OnKillFocus()
{
    const int row = m_pList->NextItem(-1, LVNI_SELECTED);
    if (row >= 0)
        m_pList->SetItemState(row, 0, LVIS_FOCUSED);
}

void CListBase::OnSysColorChange()
{
    // The header keeps showing the old arrows until the new ones are installed.
    const fw::UniqueImageList previous = std::move(m_arrows);
    BuildArrows();
    InstallArrows();
    UpdateHeaderItems();
    if (m_bColorSortColumn)
        ColorSortColumn(true);
}

bool CListBase::OnColumnClick(const NMLISTVIEW& click)
{
    if (!m_bSortEnabled)
        return false;
    // iSubItem counts columns from 0, and the sort key from 1.
    SortItems(click.iSubItem + 1);
    return true;
}

bool CListBase::OnCustomDraw(NMLVCUSTOMDRAW& draw, LRESULT& result) const
{
    if (!m_bColorSortColumn)
        return false;
    const int sorted = SortedColumn();
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Item and then subitem notifications are requested only while tinting is on.
        result = CDRF_NOTIFYITEMDRAW;
        return true;
    case CDDS_ITEMPREPAINT:
        result = CDRF_NOTIFYSUBITEMDRAW;
        return true;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        // Every subitem gets its background set: the tint for the sorted column, the plain
        // background for the others.
        draw.clrTextBk = draw.iSubItem == sorted ? m_crSortColumn : Background();
        // The list paints the icons of column 0 on its own background: put them on the tint.
        result = draw.iSubItem == 0 && sorted == 0 ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
        return true;
    case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM:
        RepaintLabelIcons(draw);
        result = CDRF_DODEFAULT;
        return true;
    default:
        return false;
    }
}

void CListBase::RepaintLabelIcons(const NMLVCUSTOMDRAW& draw) const
{
    const int row = static_cast<int>(draw.nmcd.dwItemSpec);
    LVITEMW item{};
    item.mask = LVIF_IMAGE | LVIF_STATE;
    item.iItem = row;
    item.stateMask = LVIS_SELECTED | LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK;
    LONG left = 0;
    LONG right = 0;
    if (!m_pList->GetItem(item) || !ColumnEdges(0, left, right))
        return;
    const RECT icon = m_pList->ItemRect(row, LVIR_ICON);
    const RECT label = m_pList->ItemRect(row, LVIR_LABEL);
    HDC dc = draw.nmcd.hdc;
    // The area from the column's left edge to the label start, capped at the column's right edge,
    // holds the state image and icon; it is filled with the tint before they are drawn again.
    SolidBrush(m_crSortColumn).Fill(dc, {left, label.top, std::min(label.left, right), label.bottom});

    // The state image index sits in bits 12 to 15 of the state; 0 means the row has none.
    const int stateImage = static_cast<int>((item.state & LVIS_STATEIMAGEMASK) >> 12);
    if (HIMAGELIST states = m_pList->ImageList(LVSIL_STATE); states && stateImage > 0) {
        int width = 0;
        int height = 0;
        ::ImageList_GetIconSize(states, &width, &height);
        ::ImageList_Draw(states, stateImage, dc, icon.left - width, icon.top, ILD_TRANSPARENT);
    }
    if (HIMAGELIST images = m_pList->ImageList(LVSIL_SMALL)) {
        // The selected look is used only when the row is selected and the list has focus; the
        // overlay bits pass straight into the draw style, since both use the same bit positions.
        const bool highlighted = (item.state & LVIS_SELECTED) && ::GetFocus() == m_pList->Handle();
        const UINT style = ILD_TRANSPARENT | (item.state & LVIS_OVERLAYMASK) | (highlighted ? ILD_SELECTED : 0);
        ::ImageList_Draw(images, item.iImage, dc, icon.left, icon.top, style);
    }
}

void CListBase::BuildArrows()
{
    // Black pixels of the arrow bitmaps become the grey-text colour.
    COLORMAP greyText{RGB(0, 0, 0), ::GetSysColor(COLOR_GRAYTEXT)};
    m_arrows.reset(::ImageList_Create(kArrowWidth, kArrowHeight, ILC_COLOR24 | ILC_MASK, 2, 0));
    HINSTANCE program = fw::Resources::ProgramModule();
    const fw::UniqueGdiObject up(::CreateMappedBitmap(program, kSortUpBitmap, 0, &greyText, 1));
    const fw::UniqueGdiObject down(::CreateMappedBitmap(program, kSortDownBitmap, 0, &greyText, 1));
    // Both or neither, so that the indices stay those of the arrows.
    if (!m_arrows || !up || !down)
        return;
    ::ImageList_AddMasked(m_arrows.get(), static_cast<HBITMAP>(up.get()), RGB(255, 255, 255));
    ::ImageList_AddMasked(m_arrows.get(), static_cast<HBITMAP>(down.get()), RGB(255, 255, 255));
}

void CListBase::InstallArrows() const
{
    ::SendMessageW(m_pList->Header(), HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_arrows.get()));
}

void CListBase::UpdateHeaderItems() const
{
    HWND header = m_pList->Header();
    const int sorted = SortedColumn();
    const int columns = m_pList->ColumnCount();
    for (int column = 0; column < columns; ++column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        ::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        // The justification is kept, and the image flags are cleared so that only the sorted
        // column shows an arrow.
        item.fmt = (item.fmt & HDF_JUSTIFYMASK) | HDF_STRING;
        if (column == sorted) {
            item.mask |= HDI_IMAGE;
            item.fmt |= HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
            // A positive key (ascending) shows the up arrow.
            item.iImage = m_nSortKey > 0 ? kArrowUp : kArrowDown;
        }
        ::SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    }
}

} // namespace quillet
