/*
 * Tests CListViewEx, a report list with the four file-list columns, placed on one top-level window
 * that the whole suite shares while each test gets a fresh list. The suites check the tint painted
 * behind the sorted column and sorting by header clicks: ascending first, then reversed, by text,
 * by the number a size spells, or by a key taken from item data. They also check the header's sort
 * arrows, focus and select-all handling, and dragging selected rows onto another list, which
 * reports the drop to a notify window. Colours are checked by painting onto an offscreen canvas
 * and reading its pixels.
 */
#include "controls/ListViewEx.h"
#include "OffscreenCanvas.h"
#include "TestWindows.h"
#include "fw/Unicode.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using quillet::CListBase;
using quillet::CListViewEx;

constexpr int kListWidth = 400;
constexpr int kListHeight = 300;
// The columns are Name, Size, Type and Kind; their right edges fall at x 120, 200, 280 and 340.
constexpr int kColumnWidths[] = {120, 80, 80, 60};
// The message given to the notify window on a drop; NotifyWindow counts it only when both
// parameters are zero.
constexpr UINT kDropMessage = WM_APP + 7;

using RowTexts = std::array<const char*, 4>;

// The four columns of the file lists, in a top-level window at a place of its own on the display.
// The window serves a whole suite: hiding a top-level window costs seconds on a display without
// a window manager.
class ListFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Twice the list's width plus a gap, so the drag target list of DragTest fits to the right
        // of the list under test.
        parent_ = std::make_unique<fw::testing::TopWindow>(2 * kListWidth + 20, kListHeight);
        ::SetWindowPos(parent_->Handle(), HWND_TOPMOST, 20, 600, 0, 0, SWP_NOSIZE);
    }
    static void TearDownTestSuite() { parent_.reset(); }

    void SetUp() override
    {
        // LVS_SHAREIMAGELISTS keeps the list from destroying image lists it is given, so tests can
        // pass lists they own through fw::UniqueImageList.
        ASSERT_TRUE(list_.Create(Parent(), 1, {0, 0, kListWidth, kListHeight},
                                 LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS));
        const char* headings[] = {"Name", "Size", "Type", "Kind"};
        // Left, right, left and centre, which HeaderItemsKeepTheirAlignmentAndShowText expects to
        // find again in the header.
        const int formats[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_LEFT, LVCFMT_CENTER};
        for (int column = 0; column < 4; ++column)
            list_.InsertColumn(column, headings[column], formats[column], kColumnWidths[column]);
    }

    void AddRows(std::initializer_list<RowTexts> rows)
    {
        for (const RowTexts& texts : rows) {
            const int row = list_.InsertItem(list_.ItemCount(), texts[0]);
            for (int column = 1; column < 4; ++column)
                list_.SetItemText(row, column, texts[static_cast<size_t>(column)]);
        }
    }

    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list_.ItemCount(); ++row)
            texts.push_back(list_.ItemText(row, column));
        return texts;
    }

    HWND Header() const { return list_.Header(); }

    void TintSortedColumn(int sortKey)
    {
        list_.SetSortColumn(true, sortKey);
        list_.ColorSortColumn(true);
    }
    // The rows as the list paints them.
    void PaintRows(const quillet::testing::OffscreenCanvas& canvas) const
    {
        // WM_PRINTCLIENT makes the list paint its rows into the canvas instead of onto the screen.
        list_.Send(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
    }

    // A left click in the middle of a column's header item, as the mouse sends it.
    void ClickHeader(int column) const
    {
        RECT rect{};
        ::SendMessageW(Header(), HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect));
        const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ::SendMessageW(Header(), WM_LBUTTONDOWN, MK_LBUTTON, point);
        ::SendMessageW(Header(), WM_LBUTTONUP, 0, point);
    }

    HDITEMW HeaderItem(int column) const
    {
        HDITEMW item{};
        item.mask = HDI_FORMAT | HDI_IMAGE;
        ::SendMessageW(Header(), HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        return item;
    }

    // The column showing a sort arrow, and which one; -1 when none does.
    int ArrowColumn(int& image) const
    {
        for (int column = 0; column < list_.ColumnCount(); ++column) {
            const HDITEMW item = HeaderItem(column);
            // The first column whose format has HDF_IMAGE wins; image is written only then and
            // stays as the caller set it when no column has an arrow.
            if (item.fmt & HDF_IMAGE) {
                image = item.iImage;
                return column;
            }
        }
        return -1;
    }

    void SelectRows(std::initializer_list<int> rows)
    {
        // Item -1 applies the change to every row, so all selections are cleared first.
        list_.SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows)
            list_.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }

    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        // Starting from -1 finds the first selected row, and -1 comes back after the last one,
        // which ends the loop.
        for (int row = list_.NextItem(-1, LVNI_SELECTED); row >= 0; row = list_.NextItem(row, LVNI_SELECTED))
            rows.push_back(row);
        return rows;
    }

    int FocusedRow() const { return list_.NextItem(-1, LVNI_FOCUSED); }

    static HWND Parent() { return parent_->Handle(); }

    // Static so that the suite's set-up and tear-down make and destroy the window once for all
    // tests.
    static inline std::unique_ptr<fw::testing::TopWindow> parent_;
    CListViewEx list_;
};

// ---- Tinted sort column ----

using TintTest = ListFixture;

TEST_F(TintTest, TheSortedColumnsStripIsPaintedInTheTintAndTheRestInTheBackground)
{
    const struct {
        COLORREF background;
        COLORREF tint;
    } cases[] = {
        {RGB(255, 255, 255), RGB(247, 247, 247)}, {RGB(200, 100, 0), RGB(220, 110, 0)},
        {RGB(241, 241, 241), RGB(233, 233, 233)}, {RGB(241, 241, 240), RGB(255, 255, 255)},
        {RGB(231, 10, 232), RGB(254, 11, 255)},
    };
    // The expected tints fit one rule: a grey background (all channels equal) is darkened by 8,
    // and any other has each channel multiplied by 1.1 and capped at 255, so 241,241,240 turns
    // white. Sort key 2 names column 1, Size.
    list_.SetSortColumn(true, 2);
    for (const auto& c : cases) {
        list_.Send(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(c.background));
        list_.ColorSortColumn(true);
        EXPECT_EQ(list_.SortColumnColor(), c.tint);

        const quillet::testing::OffscreenCanvas canvas(kListWidth, kListHeight);
        EXPECT_TRUE(list_.Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Dc())));
        const int sizeLeft = kColumnWidths[0];
        const int sizeRight = sizeLeft + kColumnWidths[1];
        // Pixels on both sides of each edge of the Size column (x 120 and 200), then one right of
        // all 340 pixels of columns, which must show the background.
        EXPECT_EQ(canvas.Pixel(sizeLeft - 1, 150), c.background);
        EXPECT_EQ(canvas.Pixel(sizeLeft, 150), c.tint);
        EXPECT_EQ(canvas.Pixel(sizeRight - 1, 150), c.tint);
        EXPECT_EQ(canvas.Pixel(sizeRight, 150), c.background);
        EXPECT_EQ(canvas.Pixel(kListWidth - 10, 250), c.background);
    }
}

TEST_F(TintTest, RowCellsOfTheSortedColumnArePaintedInTheTint)
{
    AddRows({{"IC_A0001.QWF", "", "", ""}, {"IC_A0002.QWF", "", "", ""}});
    // Key 2 tints the Size column again: the empty size cell shows the tint, while the Type cell
    // keeps the white background.
    TintSortedColumn(2);
    const RECT row = list_.ItemRect(1, LVIR_BOUNDS);
    const int y = (row.top + row.bottom) / 2;

    const quillet::testing::OffscreenCanvas canvas(kListWidth, kListHeight);
    PaintRows(canvas);
    EXPECT_EQ(canvas.Pixel(kColumnWidths[0] + 10, y), RGB(247, 247, 247)) << "the empty size cell";
    EXPECT_EQ(canvas.Pixel(kColumnWidths[0] + kColumnWidths[1] + 10, y), RGB(255, 255, 255)) << "the type cell";
}

TEST_F(TintTest, TheIconsOfASortedFirstColumnSitOnTheTint)
{
    // A 16 x 16 icon: its left half red, its right half transparent.
    const fw::UniqueImageList icons(::ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 0));
    std::vector<DWORD> pixels(16 * 16);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 16 < 8 ? 0xFF0000 : 0xFF00FF; // 0xRRGGBB
    const fw::UniqueGdiObject picture(::CreateBitmap(16, 16, 1, 32, pixels.data()));
    // 0 is the index of the first image added.
    ASSERT_EQ(::ImageList_AddMasked(icons.get(), static_cast<HBITMAP>(picture.get()), RGB(255, 0, 255)), 0);
    list_.SetImageList(icons.get(), LVSIL_SMALL);
    AddRows({{"IC_A0001.QWF", "", "", ""}});
    // Key 1 sorts by the first column, so the tint must run under the icon as well as to its left.
    TintSortedColumn(1);
    const RECT icon = list_.ItemRect(0, LVIR_ICON);
    const int y = (icon.top + icon.bottom) / 2;

    const quillet::testing::OffscreenCanvas canvas(kListWidth, kListHeight);
    PaintRows(canvas);
    EXPECT_EQ(canvas.Pixel(icon.left + 2, y), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(icon.left + 12, y), RGB(247, 247, 247)) << "through the icon";
    EXPECT_EQ(canvas.Pixel(0, y), RGB(247, 247, 247)) << "left of the icon";
}

TEST_F(TintTest, ResizingAColumnRepaintsTheWholeList)
{
    TintSortedColumn(2);
    // Pending paints are processed and the whole list marked valid, so any update region
    // afterwards comes from the column resize alone.
    fw::testing::PumpMessages();
    ::ValidateRect(list_.Handle(), nullptr);
    // The divider right of the "Type" column, dragged 20 pixels further.
    const int divider = kColumnWidths[0] + kColumnWidths[1] + kColumnWidths[2];
    ::SendMessageW(Header(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(divider, 5));
    ::SendMessageW(Header(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(divider + 20, 5));
    ::SendMessageW(Header(), WM_LBUTTONUP, 0, MAKELPARAM(divider + 20, 5));
    // The divider sits at 120 + 80 + 80 = 280; the drag makes the Type column 100 wide.
    ASSERT_EQ(::SendMessageW(list_.Handle(), LVM_GETCOLUMNWIDTH, 2, 0), kColumnWidths[2] + 20);
    RECT update{};
    ::GetUpdateRect(list_.Handle(), &update, FALSE);
    // The tinted Size strip starts at x 120, left of the divider, so an update region starting at
    // 0 shows the whole width is repainted.
    EXPECT_EQ(update.left, 0) << "the sorted column's strip left of the divider too";
}

TEST_F(TintTest, TheStripFollowsItsColumnWhenTheListScrollsSideways)
{
    ::MoveWindow(list_.Handle(), 0, 0, 300, kListHeight, TRUE);
    // Key 3 tints the Type column; with the list narrowed to 300 pixels, less than the 340 of all
    // columns, two line-right scrolls move it sideways.
    TintSortedColumn(3);
    list_.Send(WM_HSCROLL, SB_LINERIGHT);
    list_.Send(WM_HSCROLL, SB_LINERIGHT);
    const int scrolled = ::GetScrollPos(list_.Handle(), SB_HORZ);
    ASSERT_GT(scrolled, 0);

    const quillet::testing::OffscreenCanvas canvas(300, kListHeight);
    list_.Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Dc()));
    // The Type column's left edge on screen: 200 minus the scroll position in pixels.
    const int typeLeft = kColumnWidths[0] + kColumnWidths[1] - scrolled;
    EXPECT_EQ(canvas.Pixel(typeLeft - 1, 150), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Pixel(typeLeft, 150), RGB(247, 247, 247));
    EXPECT_EQ(canvas.Pixel(typeLeft + kColumnWidths[2] - 1, 150), RGB(247, 247, 247));
}

TEST_F(TintTest, WithoutTheTintTheListErasesItsOwnWay)
{
    // Only the sort column is set, without ColorSortColumn, so its strip keeps the white
    // background.
    list_.SetSortColumn(true, 2);
    const quillet::testing::OffscreenCanvas canvas(kListWidth, kListHeight);
    list_.Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Dc()));
    EXPECT_EQ(canvas.Pixel(kColumnWidths[0] + 10, 150), RGB(255, 255, 255));
}

// ---- Sorting by a column click ----

using ColumnSortTest = ListFixture;

TEST_F(ColumnSortTest, ClicksSortAscendingFirstAndReverseOnTheSameColumn)
{
    AddRows({{"IC_A0002.QWF", "", "QWF", ""}, {"IC_A0003.QWF", "", "WAV", ""}, {"IC_A0001.QWF", "", "MP3", ""}});
    // Sort keys are the column index plus one, negated for a descending sort. Even from key -3,
    // the first click on column 0 sorts ascending with key 1.
    list_.SetSortColumn(true, -3);
    const std::vector<std::string> ascending{"IC_A0001.QWF", "IC_A0002.QWF", "IC_A0003.QWF"};
    const std::vector<std::string> descending(ascending.rbegin(), ascending.rend());

    const struct {
        int column;
        int sortKey;
        std::vector<std::string> names;
        int arrow;
    } clicks[] = {
        {0, 1, ascending, CListBase::kArrowUp},
        {0, -1, descending, CListBase::kArrowDown},
        {0, 1, ascending, CListBase::kArrowUp},
        {2, 3, {"IC_A0001.QWF", "IC_A0002.QWF", "IC_A0003.QWF"}, CListBase::kArrowUp}, // MP3, QWF, WAV
        {2, -3, {"IC_A0003.QWF", "IC_A0002.QWF", "IC_A0001.QWF"}, CListBase::kArrowDown},
        {1, 2, {"IC_A0003.QWF", "IC_A0002.QWF", "IC_A0001.QWF"}, CListBase::kArrowUp}, // all sizes equal
    };
    // Clicking column 1, whose sizes are all empty, keeps the previous order, so the sort is
    // stable, while the arrow still moves to the clicked column.
    for (const auto& click : clicks) {
        ClickHeader(click.column);
        EXPECT_EQ(list_.SortKey(), click.sortKey);
        EXPECT_EQ(Column(0), click.names) << "after clicking column " << click.column;
        int image = -1;
        EXPECT_EQ(ArrowColumn(image), click.column);
        EXPECT_EQ(image, click.arrow);
    }
}

TEST_F(ColumnSortTest, TheSizeColumnSortsByTheNumberItsDigitsSpell)
{
    AddRows({{"ten", "10 KB", "", ""},
             {"folder", "", "", ""},
             {"big", "1,234 KB", "", ""},
             {"nine", "9 KB", "", ""},
             {"odd", "n/a", "", ""},
             {"huge", "99,999,999,999,999,999,999,999 KB", "", ""}});
    // Size texts sort by the digits they contain, commas ignored. The last size has more digits
    // than a 64-bit integer holds, yet it is expected to sort highest.
    list_.SetSortColumn(true, 1);
    ClickHeader(1);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"folder", "odd", "nine", "ten", "big", "huge"}))
        << "texts without digits count 0 and keep their order";
    ClickHeader(1);
    // Descending reverses the numbers, but the two rows counting 0 keep their order folder, odd,
    // so ties are not reversed.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"huge", "big", "ten", "nine", "folder", "odd"}));
}

TEST_F(ColumnSortTest, RowsMoveWithAllTheirTextsImagesStatesAndItemData)
{
    // Drive rows carry a drive letter; other values are addresses nothing may follow.
    const struct {
        RowTexts texts;
        int image;
        LPARAM data;
        bool selected;
    } rows[] = {
        {{"C:", "", "Local Disk", "x"}, 3, 'C', false},
        {{"A:", "", "Floppy", "y"}, 1, 'A', true},
        {{"Z:", "", "Network", "z"}, 7, static_cast<LPARAM>(0x1), false},
        {{"M:", "", "Removable", "w"}, 5, static_cast<LPARAM>(-16), true},
    };
    // Besides its texts, each row gets an image index and item data, and two of the four rows are
    // selected.
    for (const auto& row : rows) {
        AddRows({row.texts});
        const int index = list_.ItemCount() - 1;
        LVITEMW item{};
        item.mask = LVIF_IMAGE | LVIF_PARAM;
        item.iItem = index;
        item.iImage = row.image;
        item.lParam = row.data;
        list_.SetItem(item);
        if (row.selected)
            list_.SetItemState(index, LVIS_SELECTED, LVIS_SELECTED);
    }
    list_.SetSortColumn(true, 2);
    // Column 0 ascending and then descending, followed by Type and Kind ascending. After each
    // click, every row is looked up by name and its other texts, image, data and selection are
    // compared.
    for (int column : {0, 0, 2, 3}) {
        ClickHeader(column);
        ASSERT_EQ(list_.ItemCount(), 4);
        for (int index = 0; index < 4; ++index) {
            const std::string name = list_.ItemText(index, 0);
            const auto& expected =
                *std::find_if(std::begin(rows), std::end(rows), [&](const auto& row) { return name == row.texts[0]; });
            for (int c = 1; c < 4; ++c)
                EXPECT_EQ(list_.ItemText(index, c), expected.texts[static_cast<size_t>(c)]) << name;
            LVITEMW item{};
            item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
            item.iItem = index;
            item.stateMask = LVIS_SELECTED;
            ASSERT_TRUE(list_.GetItem(item));
            EXPECT_EQ(item.iImage, expected.image) << name;
            EXPECT_EQ(item.lParam, expected.data) << name;
            EXPECT_EQ((item.state & LVIS_SELECTED) != 0, expected.selected) << name;
        }
    }
    // The last sort was ascending on the Kind column, whose texts w, x, y and z are all different.
    EXPECT_EQ(Column(3), (std::vector<std::string>{"w", "x", "y", "z"}));
}

TEST_F(ColumnSortTest, AKeyedColumnSortsByTheNumbersOfItsRowsItemDataNotByItsTexts)
{
    // Dates as a locale writes them: their texts sort otherwise than their times.
    const struct {
        const char* name;
        const char* date;
        LPARAM time;
    } rows[] = {{"spring", "3/1/2024 09:00", 300},
                {"winter", "12/1/2023 09:00", 100},
                {"again", "12/1/2023 09:00", 100},
                {"summer", "10/1/2024 09:00", 400}};
    for (const auto& row : rows) {
        AddRows({RowTexts{row.name, "", "", row.date}});
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = list_.ItemCount() - 1;
        item.lParam = row.time;
        list_.SetItem(item);
    }
    // SetRowKey makes column 3 sort by a number the lambda takes from each row's item data, which
    // here is the time itself.
    list_.SetRowKey(3, [](LPARAM time) { return static_cast<long long>(time); });
    list_.SetSortColumn(true, 1);
    ClickHeader(3);
    // Ascending by time 100, 100, 300 and 400; winter and again share 100 and stay in insertion
    // order.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"winter", "again", "spring", "summer"}))
        << "equal times keep their order";
    ClickHeader(3);
    // Descending still keeps winter before again, so equal keys are not reversed.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"summer", "spring", "winter", "again"}));
    ClickHeader(0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"again", "spring", "summer", "winter"})) << "other columns by text";
}

TEST_F(ColumnSortTest, AppendedRowsComeInTheSortOrderWithTheirTextsImagesAndItemData)
{
    // Each ListRow holds four texts, an image index and item data; the item data also serves as
    // the key of column 3 below.
    const std::vector<quillet::ListRow> rows{
        {{"b.wav", "10KB", "Sound", "8KHz"}, 2, 20},
        {{"c.qwf", "9KB", "Recording", ""}, 3, 10},
        {{"a.mp3", "1,000KB", "", "x"}, 1, 30},
    };
    // Key 1 or -1 sorts by name, key 2 by the size digits 9, 10 and 1000, and key -3 by type
    // descending with the empty type last. Key 4 sorts by the item data 10, 20 and 30. Key 9, past
    // the columns, keeps the given order, and so does sorting off.
    const struct {
        bool sorting;
        int sortKey;
        std::vector<std::string> names;
    } cases[] = {
        {true, 1, {"a.mp3", "b.wav", "c.qwf"}},  {true, -1, {"c.qwf", "b.wav", "a.mp3"}},
        {true, 2, {"c.qwf", "b.wav", "a.mp3"}},  {true, -3, {"b.wav", "c.qwf", "a.mp3"}},
        {true, 4, {"c.qwf", "b.wav", "a.mp3"}},  {true, 9, {"b.wav", "c.qwf", "a.mp3"}},
        {false, 1, {"b.wav", "c.qwf", "a.mp3"}},
    };
    list_.SetRowKey(3, [](LPARAM data) { return static_cast<long long>(data); });
    for (const auto& c : cases) {
        // The list is emptied before each case, so AppendSortedRows always starts with no rows.
        list_.Send(LVM_DELETEALLITEMS);
        list_.SetSortColumn(c.sorting, c.sortKey);
        list_.AppendSortedRows(rows);
        ASSERT_EQ(Column(0), c.names) << c.sortKey << (c.sorting ? "" : " without sorting");
        for (int index = 0; index < list_.ItemCount(); ++index) {
            const auto& expected = *std::find_if(rows.begin(), rows.end(),
                                                 [&](const auto& row) { return row.texts[0] == Column(0)[index]; });
            for (int column = 1; column < 4; ++column)
                EXPECT_EQ(list_.ItemText(index, column), expected.texts[static_cast<size_t>(column)]);
            LVITEMW item{};
            item.mask = LVIF_IMAGE | LVIF_PARAM;
            item.iItem = index;
            ASSERT_TRUE(list_.GetItem(item));
            EXPECT_EQ(item.iImage, expected.image);
            EXPECT_EQ(item.lParam, expected.data);
        }
    }
}

TEST_F(ColumnSortTest, LongTextsMoveWhole)
{
    // A 701-character name and a 1000-character type must come through the sort uncut.
    const std::string longName = "b" + std::string(700, 'x');
    const std::string longType(1000, 't');
    AddRows({{longName.c_str(), "", longType.c_str(), ""}, {"a", "", "", ""}});
    list_.SetSortColumn(true, 2);
    ClickHeader(0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", longName}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"", longType}));
}

TEST_F(ColumnSortTest, ARefillSortsAgainByTheSameKeyWithoutReversing)
{
    // The key is set before the rows exist. SortItems(-1) with that same key sorts descending
    // instead of flipping to ascending, as a second header click on the column would.
    list_.SetSortColumn(true, -1);
    AddRows({{"b", "", "", ""}, {"c", "", "", ""}, {"a", "", "", ""}});
    list_.SortItems(-1);
    EXPECT_EQ(list_.SortKey(), -1);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "b", "a"}));
    int image = -1;
    EXPECT_EQ(ArrowColumn(image), 0);
    EXPECT_EQ(image, CListBase::kArrowDown);
}

TEST_F(ColumnSortTest, WithSortingOffClicksChangeNothing)
{
    AddRows({{"b", "", "", ""}, {"a", "", "", ""}});
    list_.SetSortColumn(false, 1);
    ClickHeader(0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(list_.SortKey(), 1);
    int image = -1;
    EXPECT_EQ(ArrowColumn(image), -1);
}

TEST_F(ColumnSortTest, HeaderItemsKeepTheirAlignmentAndShowText)
{
    // Key 4 sorts on column 3, the only header item expected to carry the image or right-bitmap
    // flags.
    list_.SetSortColumn(true, 4);
    // The header's counterparts of the LVCFMT formats given in SetUp.
    const int alignments[] = {HDF_LEFT, HDF_RIGHT, HDF_LEFT, HDF_CENTER};
    for (int column = 0; column < 4; ++column) {
        const HDITEMW item = HeaderItem(column);
        EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, alignments[column]) << column;
        EXPECT_TRUE(item.fmt & HDF_STRING) << column;
        EXPECT_EQ((item.fmt & (HDF_IMAGE | HDF_BITMAP_ON_RIGHT)) != 0, column == 3) << column;
    }
}

TEST_F(ColumnSortTest, ARowWideListShowsTheFirstColumnsAlignmentInItsHeader)
{
    // A fresh list for each pass. Only with full-row select is column 0's centre alignment
    // expected in its header item; the plain list shows it left-aligned.
    for (const bool fullRow : {false, true}) {
        CListViewEx list;
        ASSERT_TRUE(list.Create(Parent(), 3, {0, 0, 300, 100}));
        if (fullRow)
            list.Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        list.InsertColumn(0, "Name", LVCFMT_CENTER, 100);
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        ::SendMessageW(list.Header(), HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, fullRow ? HDF_CENTER : HDF_LEFT) << fullRow;
    }
}

// ---- Sort arrows ----

// Which pixels of an arrow image are drawn, as rows of '#' (the grey-text colour) and '.' (masked).
std::vector<std::string> ArrowPixels(HIMAGELIST images, int index, COLORREF ink)
{
    // Magenta paper makes masked pixels read as '.', and any pixel that is neither ink nor paper
    // becomes '?', which fails the comparison.
    constexpr COLORREF kPaper = RGB(255, 0, 255);
    const quillet::testing::OffscreenCanvas canvas(9, 5);
    const RECT all{0, 0, 9, 5};
    fw::UniqueGdiObject paper(::CreateSolidBrush(kPaper));
    ::FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(paper.get()));
    ::ImageList_Draw(images, index, canvas.Dc(), 0, 0, ILD_NORMAL);
    std::vector<std::string> rows;
    for (int y = 0; y < 5; ++y) {
        std::string row;
        for (int x = 0; x < 9; ++x) {
            const COLORREF pixel = canvas.Pixel(x, y);
            row += pixel == ink ? '#' : pixel == kPaper ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// A 9 x 5 triangle pointing up; the down arrow is the same rows in reverse order.
const std::vector<std::string> kUpArrow{"....#....", "...###...", "..#####..", ".#######.", "#########"};
const std::vector<std::string> kDownArrow(kUpArrow.rbegin(), kUpArrow.rend());

using SortArrowTest = ListFixture;

TEST_F(SortArrowTest, TheHeaderShowsTheProgramsArrowsInTheGreyTextColour)
{
    list_.SetSortColumn(true, 1);
    const auto installed = reinterpret_cast<HIMAGELIST>(::SendMessageW(Header(), HDM_GETIMAGELIST, 0, 0));
    ASSERT_EQ(installed, list_.ArrowImages());
    EXPECT_EQ(::ImageList_GetImageCount(installed), 2);
    // The arrows are compared in the grey-text colour as it is now, so the test holds under any
    // colour scheme.
    const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    EXPECT_EQ(ArrowPixels(installed, CListBase::kArrowUp, grey), kUpArrow);
    EXPECT_EQ(ArrowPixels(installed, CListBase::kArrowDown, grey), kDownArrow);
}

TEST_F(SortArrowTest, ASmallImageListDoesNotTakeTheArrowsPlace)
{
    list_.SetSortColumn(true, 1);
    const fw::UniqueImageList icons(::ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 0));
    // Setting the small icon list must leave the header's image list alone, since the header draws
    // its arrows from that list.
    list_.SetImageList(icons.get(), LVSIL_SMALL);
    EXPECT_EQ(list_.ImageList(LVSIL_SMALL), icons.get());
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(::SendMessageW(Header(), HDM_GETIMAGELIST, 0, 0)), list_.ArrowImages());
}

TEST_F(SortArrowTest, ASystemColourChangeRedrawsTheArrowsAndTheTint)
{
    TintSortedColumn(1);
    const int element = COLOR_GRAYTEXT;
    const COLORREF previous = ::GetSysColor(element);
    // The grey-text colour is changed for the whole session, so it is restored right after the
    // arrows are read and before any check runs.
    const COLORREF changed = RGB(0, 0, 160);
    ASSERT_TRUE(::SetSysColors(1, &element, &changed));
    // The background changes too, so the tint must be derived again: 200,100,0 gives 220,110,0, as
    // in TintTest.
    list_.Send(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(RGB(200, 100, 0)));
    list_.Send(WM_SYSCOLORCHANGE);
    const auto installed = reinterpret_cast<HIMAGELIST>(::SendMessageW(Header(), HDM_GETIMAGELIST, 0, 0));
    const std::vector<std::string> up = ArrowPixels(installed, CListBase::kArrowUp, changed);
    ::SetSysColors(1, &element, &previous);

    EXPECT_EQ(installed, list_.ArrowImages());
    EXPECT_EQ(up, kUpArrow);
    EXPECT_EQ(HeaderItem(0).iImage, CListBase::kArrowUp);
    EXPECT_EQ(list_.SortColumnColor(), RGB(220, 110, 0));
}

// ---- Focus and select-all ----

using SelectionTest = ListFixture;

TEST_F(SelectionTest, TheFirstSelectedRowHoldsTheFocusStateWhileTheListHasTheFocus)
{
    AddRows({{"a", "", "", ""}, {"b", "", "", ""}, {"c", "", "", ""}, {"d", "", "", ""}});
    ::SetFocus(Parent());
    // The focus state is put on row 0 while the list lacks the focus. Once the list gets it, the
    // first selected row, 2, is expected to hold the state, and after the list loses the focus no
    // row should hold it.
    list_.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
    SelectRows({2, 3});

    ::SetFocus(list_.Handle());
    EXPECT_EQ(FocusedRow(), 2);
    ::SetFocus(Parent());
    EXPECT_EQ(FocusedRow(), -1);
}

TEST_F(SelectionTest, TheAKeySelectsEveryRowAndFocusesTheFirst)
{
    // "apple" would be found by the list's search as you type if the key's character reached it.
    AddRows({{"b", "", "", ""}, {"apple", "", "", ""}, {"c", "", "", ""}});
    ::SetFocus(list_.Handle());
    SelectRows({1});
    list_.SetItemState(2, LVIS_FOCUSED, LVIS_FOCUSED);
    const auto press = [&](UINT key, UINT scanCode) {
        // The lParam carries the scan code from bit 16 up and a repeat count of 1 in the low word,
        // as a real key-down does.
        list_.Post(WM_KEYDOWN, key, static_cast<LPARAM>(scanCode << 16 | 1));
        fw::testing::PumpMessages(); // translated into the key's character as a real key press is
    };

    press('A', 0x1E);
    // Every row selected with the focus on row 0 shows the A key was taken as select-all rather
    // than as a search.
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(FocusedRow(), 0);

    press('C', 0x2E);
    EXPECT_EQ(SelectedRows(), std::vector<int>{2}) << "another key, searched for as usual";
}

// ---- Drag and drop ----

// Counts the drop messages it receives.
class NotifyWindow : public fw::Wnd {
public:
    // A popup without WS_VISIBLE, so it stays hidden and only receives the list's drop messages.
    NotifyWindow()
    {
        fw::CreateParams p;
        p.style = WS_POPUP;
        p.rect = {0, 0, 10, 10};
        Create(p);
    }
    int drops = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kDropMessage && wParam == 0 && lParam == 0)
            ++drops;
        return Wnd::WindowProc(message, wParam, lParam);
    }
};

class DragTest : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        // The target list takes the right half of the shared window, 20 pixels right of the
        // dragged list.
        ASSERT_TRUE(target_.Create(Parent(), 2, {kListWidth + 20, 0, 2 * kListWidth + 20, kListHeight}));
        AddRows({{"IC_A0001.QWF", "", "", ""}, {"IC_A0002.QWF", "", "", ""}, {"IC_A0003.QWF", "", "", ""}});
        // The target window, the drop message, the window told of drops, then the cursors shown
        // over the target and elsewhere.
        list_.SetDropSettings({target_.Handle(), kDropMessage, notify_.Handle(), ::LoadCursor(nullptr, IDC_ARROW),
                               ::LoadCursor(nullptr, IDC_NO)});
        fw::testing::PumpMessages();
        // The drop tests go by what lies on the screen, so a window of another test covering the
        // target would make them fail for no fault of the list.
        ASSERT_EQ(WindowAt(OnTarget()), target_.Handle())
            << "another window covers the target: " << ClassAt(OnTarget());
    }

    HWND WindowAt(POINT client) const
    {
        ::ClientToScreen(list_.Handle(), &client);
        // The window found by screen position, as a real drop would find it.
        return ::WindowFromPoint(client);
    }
    std::string ClassAt(POINT client) const
    {
        wchar_t name[64] = {};
        ::GetClassNameW(WindowAt(client), name, std::size(name));
        return fw::Utf8(name);
    }

    POINT RowPoint(int row) const
    {
        const RECT label = list_.ItemRect(row, LVIR_LABEL);
        return {label.left + 10, (label.top + label.bottom) / 2};
    }
    // A point of the target list's rows, in the dragged list's client coordinates.
    POINT OnTarget() const
    {
        // The middle of the target list's client area, mapped so it can be sent in the dragged
        // list's own mouse messages.
        POINT point{100, 150};
        ::MapWindowPoints(target_.Handle(), list_.Handle(), &point, 1);
        return point;
    }
    static LPARAM At(POINT point) { return MAKELPARAM(point.x, point.y); }

    // Presses the button on a row and moves far enough for the list to start a drag.
    void PressAndPull(int row)
    {
        const POINT start = RowPoint(row);
        list_.Send(WM_LBUTTONDOWN, MK_LBUTTON, At(start));
        list_.Send(WM_MOUSEMOVE, MK_LBUTTON, At({start.x + 30, start.y + 30}));
    }

    NotifyWindow notify_;
    fw::ListView target_;
};

TEST_F(DragTest, WithoutASelectionNothingHappens)
{
    POINT topLeft{-1, -1};
    EXPECT_FALSE(list_.CreateDragImageEx(topLeft));
    // A press on a row selects it, so only the notification itself can come without a selection.
    NMLISTVIEW begin{};
    // The begin-drag notification is built by hand and sent to the parent, as the list would send
    // it, for row 0, which is not selected.
    begin.hdr = {list_.Handle(), 1, static_cast<UINT>(LVN_BEGINDRAG)};
    begin.iItem = 0;
    begin.ptAction = RowPoint(0);
    ::SendMessageW(Parent(), WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&begin));
    EXPECT_FALSE(list_.IsDragging());
    EXPECT_NE(::GetCapture(), list_.Handle());
    // A release over the target after the refused start must not count as a drop.
    list_.Send(WM_LBUTTONUP, 0, At(OnTarget()));
    EXPECT_EQ(notify_.drops, 0);
}

TEST_F(DragTest, TheDragImageCoversTheVisibleSelectedRows)
{
    // Forty more rows make 43 in all, which pushes row 42 below the visible page.
    for (int row = 0; row < 40; ++row)
        AddRows({{"IC_B0001.QWF", "", "", ""}});
    ASSERT_LT(list_.CountPerPage(), 40);
    SelectRows({0, 2, 42}); // the last one below the page
    POINT topLeft{};
    const fw::UniqueImageList image = list_.CreateDragImageEx(topLeft);
    ASSERT_TRUE(image);
    const RECT first = list_.ItemRect(0, LVIR_ICON);
    const RECT last = list_.ItemRect(2, LVIR_LABEL);
    // The image runs from the first selected row's icon to the label of the last visible selected
    // row, so row 42 adds nothing to its size.
    EXPECT_EQ(topLeft.x, first.left);
    EXPECT_EQ(topLeft.y, first.top);
    int width = 0;
    int height = 0;
    ::ImageList_GetIconSize(image.get(), &width, &height);
    EXPECT_EQ(width, last.right - first.left);
    EXPECT_EQ(height, last.bottom - first.top);
}

TEST_F(DragTest, DroppingOnTheTargetListTellsTheNotifyWindowOnce)
{
    SelectRows({0, 1});
    PressAndPull(0);
    ASSERT_TRUE(list_.IsDragging());
    EXPECT_EQ(::GetCapture(), list_.Handle());
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1})) << "the press keeps the selection it drags";

    // (50,50) lies on the dragged list itself, not on the target, so the no-drop cursor shows.
    list_.Send(WM_MOUSEMOVE, MK_LBUTTON, At({50, 50}));
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_NO));
    list_.Send(WM_MOUSEMOVE, MK_LBUTTON, At(OnTarget()));
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
    // Only a release over the target counts as a drop; it also ends the drag and gives up the
    // capture.
    list_.Send(WM_LBUTTONUP, 0, At(OnTarget()));

    EXPECT_EQ(notify_.drops, 1);
    EXPECT_FALSE(list_.IsDragging());
    EXPECT_NE(::GetCapture(), list_.Handle());
}

TEST_F(DragTest, DroppingElsewhereSendsNothing)
{
    SelectRows({1});
    // Three misses: on the dragged list itself, in the 20-pixel gap between the two lists, and off
    // the window entirely.
    const POINT outside[] = {{50, 50}, {kListWidth + 10, 150}, {-300, -300}};
    for (const POINT point : outside) {
        // Each pass starts a new drag, which shows that a drag ended by a miss can start again.
        PressAndPull(1);
        ASSERT_TRUE(list_.IsDragging());
        list_.Send(WM_MOUSEMOVE, MK_LBUTTON, At(point));
        list_.Send(WM_LBUTTONUP, 0, At(point));
        EXPECT_FALSE(list_.IsDragging());
    }
    EXPECT_EQ(notify_.drops, 0);
}

TEST_F(DragTest, ASecondStartIsIgnoredAndAnotherWindowTakingTheMouseEndsTheDrag)
{
    SelectRows({1});
    PressAndPull(1);
    ASSERT_TRUE(list_.IsDragging());
    PressAndPull(1);
    EXPECT_TRUE(list_.IsDragging()) << "a second start while dragging changes nothing";
    EXPECT_EQ(::GetCapture(), list_.Handle());
    ::SetCapture(target_.Handle());
    EXPECT_FALSE(list_.IsDragging());
    ::ReleaseCapture();
    // The release afterwards drops nothing even over the target, since no drag is running.
    list_.Send(WM_LBUTTONUP, 0, At(OnTarget()));
    EXPECT_EQ(notify_.drops, 0);
}

} // namespace
