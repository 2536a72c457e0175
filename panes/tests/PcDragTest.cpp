// Rows dragged between the two file lists start the copies: PC rows dropped on the recorder
// list upload, recorder rows dropped on the PC list download.
#include "PcSideFixture.h"

#include "panes/FlashList.h"

#include <gmock/gmock.h>

namespace quillet::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Drags between the two lists driven by hand-built notifications and mouse messages.
class PcDragTest : public PcSideFixture {
protected:
    // Drags the selected rows of `from` with the mouse and lets them go over the middle of `onto`.
    void Drag(HWND from, HWND onto)
    {
        // The drag starts from the first selected row, so a selection is required.
        const int row = ListView_GetNextItem(from, -1, LVNI_SELECTED);
        ASSERT_GE(row, 0);
        RECT label{};
        ListView_GetItemRect(from, row, &label, LVIR_LABEL);
        NMLISTVIEW begin{};
        // The same LVN_BEGINDRAG notification the list sends to its parent, for that row, with the
        // point in the middle of its label.
        begin.hdr = {from, static_cast<UINT_PTR>(::GetDlgCtrlID(from)), static_cast<UINT>(LVN_BEGINDRAG)};
        begin.iItem = row;
        begin.ptAction = {(label.left + label.right) / 2, (label.top + label.bottom) / 2};
        ::SendMessageW(::GetParent(from), WM_NOTIFY, begin.hdr.idFrom, reinterpret_cast<LPARAM>(&begin));

        RECT target{};
        ::GetClientRect(onto, &target);
        // The middle of the target list, mapped into the source list's client coordinates because
        // the mouse messages that follow are sent to the source list.
        POINT drop{(target.left + target.right) / 2, (target.top + target.bottom) / 2};
        ::MapWindowPoints(onto, from, &drop, 1);
        // Mapped coordinates can be negative; MAKELPARAM keeps their low 16 bits, which
        // GET_X_LPARAM and GET_Y_LPARAM sign-extend back.
        const LPARAM at = MAKELPARAM(drop.x, drop.y);
        ::SendMessageW(from, WM_MOUSEMOVE, MK_LBUTTON, at);
        ::SendMessageW(from, WM_LBUTTONUP, 0, at);
        // The drop starts a copy job; the test waits for it to end, then pumps once more so the
        // lists can refresh.
        EXPECT_TRUE(PumpUntil([this] { return !JobRuns(); })) << "the copy did not end";
        Pump();
    }
};

TEST_F(PcDragTest, PcRowsDroppedOnTheRecorderListAreUploaded)
{
    CopyVector("speech-a.m2.qwf", FolderPath(pc_) / "IC_B0007.QWF");
    StartIn(FolderPath(pc_));
    // Opens recorder folder 0, which is the folder the drop uploads into.
    ChooseFolder(0);
    SelectNamed(PcList(), {"IC_B0007.QWF"});
    Drag(PcList(), RecorderList());

    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    // Only the count and the content are checked, because the recorder gives the upload its own
    // name.
    const std::vector<std::string> uploaded = FileNames(drive_.Folder(0));
    ASSERT_EQ(uploaded.size(), 1u);
    EXPECT_TRUE(ReadFile(drive_.Folder(0) / uploaded[0]) == ReadFile(FolderPath(pc_) / "IC_B0007.QWF"));
}

TEST_F(PcDragTest, RecorderRowsDroppedOnThePcListAreDownloaded)
{
    PutFiles(0, {"IC_A0001.QWF", "IC_A0002.QWF"});
    StartIn(FolderPath(pc_));
    ChooseFolder(0);
    SelectNamed(RecorderList(), {"IC_A0001.QWF", "IC_A0002.QWF"});
    Drag(RecorderList(), PcList());

    EXPECT_THAT(boxes_.Texts(), IsEmpty());
    EXPECT_THAT(FileNames(FolderPath(pc_)), ElementsAre("IC_A0001.QWF", "IC_A0002.QWF"));
    EXPECT_TRUE(ReadFile(FolderPath(pc_) / "IC_A0002.QWF") == ReadFile(drive_.Folder(0) / "IC_A0002.QWF"));
    // Unordered, since the row order depends on the list's sort.
    EXPECT_THAT(Rows(), UnorderedElementsAre("IC_A0001.QWF", "IC_A0002.QWF")) << "the PC list shows them";
}

// The pixels of an image list's picture drawn on a canvas of one colour.
std::vector<COLORREF> Pixels(HIMAGELIST images, int index, COLORREF background, int width, int height)
{
    // The screen DC is needed only to make a compatible canvas and bitmap, and is released as soon
    // as both exist.
    HDC screen = ::GetDC(nullptr);
    const fw::UniqueMemoryDc canvas(::CreateCompatibleDC(screen));
    const fw::UniqueGdiObject bitmap(::CreateCompatibleBitmap(screen, width, height));
    ::ReleaseDC(nullptr, screen);
    const fw::SelectObjectScope selection(canvas.get(), bitmap.get());
    const RECT all{0, 0, width, height};
    // Filling with one colour before drawing with ILD_TRANSPARENT lets that colour show through
    // wherever the picture is transparent.
    const fw::UniqueGdiObject brush(::CreateSolidBrush(background));
    ::FillRect(canvas.get(), &all, static_cast<HBRUSH>(brush.get()));
    ::ImageList_Draw(images, index, canvas.get(), 0, 0, ILD_TRANSPARENT);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(::GetPixel(canvas.get(), x, y));
    return pixels;
}

TEST_F(PcDragTest, TheDragImageShowsTheFilesIconAlsoOnASelectedFocusedRow)
{
    PutFiles(0, {"IC_A0001.QWF"});
    PutPcFiles({"memo.qwf"});
    StartOn(0);
    const struct {
        const char* what;
        CListViewEx& list;
    } lists[] = {{"recorder list", Frame().FlashList()}, {"PC list", List()}};
    for (const auto& c : lists) {
        SCOPED_TRACE(c.what);
        // The row is selected and its list focused, so the drag image is taken of a row drawn
        // highlighted.
        SelectRows(c.list.Handle(), {0});
        ::SetFocus(c.list.Handle());
        POINT topLeft{};
        // topLeft receives where the drag image's corner sits in the list's client coordinates,
        // which places the row's icon within the image.
        const fw::UniqueImageList drag = c.list.CreateDragImageEx(topLeft);
        ASSERT_TRUE(drag);
        int dragWidth = 0, dragHeight = 0;
        ::ImageList_GetIconSize(drag.get(), &dragWidth, &dragHeight);

        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = 0;
        ASSERT_TRUE(c.list.GetItem(item));
        HIMAGELIST icons = c.list.ImageList(LVSIL_SMALL);
        int width = 0, height = 0;
        ::ImageList_GetIconSize(icons, &width, &height);
        const RECT at = c.list.ItemRect(0, LVIR_ICON);
        // The icon's offset within the drag image is its rectangle minus that corner; the asserts
        // make sure the whole icon falls inside the image.
        const int left = at.left - topLeft.x;
        const int top = at.top - topLeft.y;
        ASSERT_LE(left + width, dragWidth);
        ASSERT_LE(top + height, dragHeight);

        const std::vector<COLORREF> shown = Pixels(drag.get(), 0, RGB(0, 0, 0), dragWidth, dragHeight);
        // The icon's own pixels are those that do not change with the background.
        const std::vector<COLORREF> icon = Pixels(icons, item.iImage, RGB(0, 0, 0), width, height);
        const std::vector<COLORREF> onWhite = Pixels(icons, item.iImage, RGB(255, 255, 255), width, height);
        int opaque = 0;
        int matching = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y * width + x);
                if (icon[i] != onWhite[i])
                    continue;
                ++opaque;
                // Each opaque pixel is compared with the drag image's pixel at the same place:
                // with left 4, top 1 and dragWidth 100, pixel (3, 2) sits at index 3 * 100 + 4 + 3
                // = 307.
                matching += shown[static_cast<size_t>((top + y) * dragWidth + left + x)] == icon[i] ? 1 : 0;
            }
        }
        // Asserted, so an icon with no opaque pixels cannot pass vacuously.
        ASSERT_GT(opaque, 0);
        EXPECT_EQ(matching, opaque) << "every pixel of the icon shows in the drag image";
    }
}

} // namespace
} // namespace quillet::testing
