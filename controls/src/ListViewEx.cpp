/*
 * Drags the selected rows of the list as one composite image and selects all rows with the A key.
 * A reflected LVN_BEGINDRAG builds the image and starts a DragSession, which shows the image on
 * the desktop and takes the mouse capture. Mouse moves then move the image and set the cursor; the
 * button release drops, and losing the capture ends the drag without a drop. Ending always
 * destroys the session, which hides the image and releases the capture. A key down of A selects
 * all, and the character message that follows is swallowed.
 */
#include "controls/ListViewEx.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

namespace quillet {
namespace {

// Virtual key code of the A key; modifiers are not checked.
constexpr UINT kSelectAllKey = 0x41; // A
// Pixels of exactly this colour turn transparent in the drag image.
constexpr COLORREF kDragMaskColour = RGB(0, 255, 0);

} // namespace

// A running drag: the image follows the mouse over the whole desktop while the list holds the
// capture. Ending the session hides the image and gives the capture back.
class CListViewEx::DragSession {
public:
    // The hot spot is the cursor's offset inside the image; entering on the desktop lets the image
    // move outside the list.
    DragSession(fw::UniqueImageList image, POINT hotSpot, HWND list, POINT screen)
        : image_(std::move(image)), list_(list)
    {
        ::ImageList_BeginDrag(image_.get(), 0, hotSpot.x, hotSpot.y);
        ::ImageList_DragEnter(::GetDesktopWindow(), screen.x, screen.y);
        ::SetCapture(list_);
    }
    DragSession(const DragSession&) = delete;
    DragSession& operator=(const DragSession&) = delete;
    ~DragSession()
    {
        ::ImageList_DragLeave(::GetDesktopWindow());
        ::ImageList_EndDrag();
        // The capture is released only if the list still holds it.
        if (::GetCapture() == list_)
            ::ReleaseCapture();
    }

    static void MoveTo(POINT screen) { ::ImageList_DragMove(screen.x, screen.y); }

private:
    fw::UniqueImageList image_;
    HWND list_;
};

CListViewEx::CListViewEx() = default;

// Destroying the list ends any running drag.
CListViewEx::~CListViewEx() { EndDrag(); }

std::vector<int> CListViewEx::VisibleSelectedRows() const
{
    std::vector<int> rows;
    // Rows run from the top row to one page further, which takes in a partly shown row, capped at
    // the last row: top 10 with 20 per page gives rows 10 to 30 of 100, or 10 to 24 of 25.
    const int first = std::max(TopIndex(), 0);
    const int last = std::min(first + CountPerPage(), ItemCount() - 1);
    for (int row = first; row <= last; ++row) {
        if (ItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
            rows.push_back(row);
    }
    return rows;
}

RECT CListViewEx::DragBounds(const std::vector<int>& rows) const
{
    const LONG clientWidth = ClientRect().right;
    RECT bounds{};
    for (const int row : rows) {
        const RECT icon = ItemRect(row, LVIR_ICON);
        const RECT label = ItemRect(row, LVIR_LABEL);
        RECT rowBounds{};
        ::UnionRect(&rowBounds, &icon, &label);
        // Clipped to the client width, so rows scrolled sideways do not widen the image.
        rowBounds.left = std::max(rowBounds.left, LONG{0});
        rowBounds.right = std::min(rowBounds.right, clientWidth);
        ::UnionRect(&bounds, &bounds, &rowBounds);
    }
    return bounds;
}

void CListViewEx::DrawRowIcon(int row, HDC canvas, POINT origin) const
{
    HIMAGELIST icons = ImageList(LVSIL_SMALL);
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    if (!icons || !GetItem(item))
        return;
    // The icon is placed relative to the image's top-left corner.
    const RECT icon = ItemRect(row, LVIR_ICON);
    ::ImageList_Draw(icons, item.iImage, canvas, icon.left - origin.x, icon.top - origin.y, ILD_TRANSPARENT);
}

fw::UniqueImageList CListViewEx::CreateDragImageEx(POINT& topLeft) const
{
    const std::vector<int> rows = VisibleSelectedRows();
    const RECT bounds = DragBounds(rows);
    if (::IsRectEmpty(&bounds))
        return {};

    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    // The bitmap is made from the screen's context so it has the screen's colour format.
    HDC screen = ::GetDC(nullptr);
    fw::UniqueGdiObject bitmap(::CreateCompatibleBitmap(screen, width, height));
    fw::UniqueMemoryDc canvas(::CreateCompatibleDC(screen));
    ::ReleaseDC(nullptr, screen);
    if (!bitmap || !canvas)
        return {};
    {
        const fw::SelectObjectScope selection(canvas.get(), bitmap.get());
        const RECT all{0, 0, width, height};
        ::FillRect(canvas.get(), &all, ::GetSysColorBrush(COLOR_WINDOW));
        for (const int row : rows) {
            POINT origin{};
            // The list builds each row's own image with its origin in client coordinates, shifted
            // here by the bounds' corner.
            const fw::UniqueImageList single(reinterpret_cast<HIMAGELIST>(
                Send(LVM_CREATEDRAGIMAGE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&origin))));
            if (single)
                ::ImageList_Draw(single.get(), 0, canvas.get(), origin.x - bounds.left, origin.y - bounds.top,
                                 ILD_NORMAL);
            DrawRowIcon(row, canvas.get(), {bounds.left, bounds.top});
        }
    }
    fw::UniqueImageList image(::ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 1, 0));
    // A negative result from adding means failure, and no image is returned.
    if (!image || ::ImageList_AddMasked(image.get(), static_cast<HBITMAP>(bitmap.get()), kDragMaskColour) < 0)
        return {};
    // The corner is set only when an image is returned.
    topLeft = {bounds.left, bounds.top};
    return image;
}

bool CListViewEx::SelectAll(UINT key)
{
    if (key != kSelectAllKey)
        return false;
    // Redraw is off while the states change, so the list repaints once; row -1 stands for every
    // row.
    SetRedraw(false);
    SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    // Row 0 gets the focus state after all rows are selected.
    SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
    SetRedraw(true);
    return true;
}

void CListViewEx::FocusFirstRowIfNoneSelected()
{
    if (ItemCount() > 0 && SelectedCount() == 0)
        SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
}

POINT CListViewEx::ToScreen(POINT client) const
{
    ::ClientToScreen(Handle(), &client);
    return client;
}

void CListViewEx::BeginDrag(POINT start)
{
    // A running drag or an empty selection starts nothing.
    if (drag_ || SelectedCount() < 1)
        return;
    POINT topLeft{};
    fw::UniqueImageList image = CreateDragImageEx(topLeft);
    if (!image)
        return;
    // A press at (50, 40) over an image whose corner is (2, 30) gives the hot spot (48, 10).
    const POINT hotSpot{start.x - topLeft.x, start.y - topLeft.y};
    drag_ = std::make_unique<DragSession>(std::move(image), hotSpot, Handle(), ToScreen(start));
}

void CListViewEx::DragTo(POINT client) const
{
    const POINT screen = ToScreen(client);
    DragSession::MoveTo(screen);
    // Without a target the image still moves, but the cursor stays as it is.
    if (!drop_.target)
        return;
    // A missing cursor for either case leaves the current one.
    const HCURSOR cursor = ::WindowFromPoint(screen) == drop_.target ? drop_.dropCursor : drop_.noDropCursor;
    if (cursor)
        ::SetCursor(cursor);
}

void CListViewEx::Drop(POINT client)
{
    // The target is tested before the session ends; the message is sent only after the image is
    // gone and the capture released.
    const bool onTarget = drop_.target && ::WindowFromPoint(ToScreen(client)) == drop_.target;
    EndDrag();
    if (onTarget && drop_.notify && drop_.message)
        ::SendMessageW(drop_.notify, drop_.message, 0, 0);
}

void CListViewEx::EndDrag()
{
    // Released before it ends: giving the capture back comes here again.
    const std::unique_ptr<DragSession> ending = std::move(drag_);
}

LRESULT CListViewEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The point is meaningful only for the mouse messages below.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_MOUSEMOVE:
        if (drag_)
            DragTo(point);
        break;
    case WM_LBUTTONUP:
        if (drag_)
            Drop(point);
        break;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the drag is over without a drop.
        if (drag_ && reinterpret_cast<HWND>(lParam) != Handle())
            EndDrag();
        break;
    case WM_KEYDOWN:
        // Set on every key down, so any key other than A clears the flag.
        selectedAllByKey_ = SelectAll(static_cast<UINT>(wParam));
        break;
    case WM_KEYUP:
        // The menu key opens the list's menu, as Windows' own handling does; kept from that
        // handling, so that the menu opens once.
        if (wParam == VK_APPS) {
            ::SendMessageW(Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), -1);
            return 0;
        }
        break;
    case WM_CHAR:
        // The A key's character would start the list's search as you type, which selects the
        // first row beginning with "a" and so undoes the select-all.
        if (std::exchange(selectedAllByKey_, false))
            return 0;
        break;
    default:
        break;
    }
    return CListViewCtrlEx::WindowProc(message, wParam, lParam);
}

bool CListViewEx::OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // A drag start is handled here and goes no further; other reflected messages go to the base
    // class.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_BEGINDRAG) {
        const auto& begin = *reinterpret_cast<NMLISTVIEW*>(lParam);
        BeginDrag(begin.ptAction);
        result = 0;
        return true;
    }
    return CListViewCtrlEx::OnReflected(message, wParam, lParam, result);
}

} // namespace quillet
