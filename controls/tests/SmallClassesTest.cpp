/*
 * Tests three window helpers: the splitter keeps its row height when its bar is dragged and lays
 * out its rows again on resize, except at zero height; the system image lists are shared by every
 * instance and counted, with icons cached per key and size; the memory DC draws off screen over
 * the target's clip box and copies to the target only when it is destroyed.
 */
#include "controls/MemDC.h"
#include "controls/StSplitterWnd.h"
#include "controls/SystemImageList.h"
#include "OffscreenCanvas.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace quillet;

TEST(StSplitterWndTest, DraggingTheBarChangesNothingAndSizeChangesLayOutThePanes)
{
    fw::testing::TopWindow parent;
    CStSplitterWnd splitter;
    ASSERT_TRUE(fw::testing::CreateWithPanes(splitter, parent.Handle(), 2, 1));
    splitter.SetRowInfo(0, 100, 10);
    ::MoveWindow(splitter.Handle(), 0, 0, 300, 400, TRUE);
    // The drag starts at y 102, just below row 0's 100 pixels, and moves 58 down; the row must
    // stay 100 and the mouse capture must be released.
    fw::testing::DragWithMouse(splitter, {50, 102}, {50, 160});
    int current = 0, minimum = 0;
    splitter.GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, 100);
    EXPECT_EQ(::GetCapture(), nullptr);

    ::MoveWindow(splitter.Handle(), 0, 0, 300, 80, TRUE);
    splitter.GetRowInfo(0, current, minimum);
    // Shrinking the pane to 80 pixels brings row 0 down from 100 to 80.
    EXPECT_EQ(current, 80) << "laid out again for the new size";
    ::MoveWindow(splitter.Handle(), 0, 0, 300, 0, TRUE);
    splitter.GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, 80) << "a zero height is not laid out";
}

TEST(SystemImageListTest, TheShellsListsAreSharedAndHeldUntilTheLastUserGoes)
{
    ASSERT_EQ(CSystemImageList::InstanceCount(), 0);
    // Held in an optional so that the first user can be destroyed with reset() after the second
    // has gone.
    std::optional<CSystemImageList> first(std::in_place);
    HIMAGELIST large = first->GetImageList(false);
    HIMAGELIST small = first->GetImageList(true);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_NE(large, small);
    {
        CSystemImageList second;
        EXPECT_EQ(CSystemImageList::InstanceCount(), 2);
        EXPECT_EQ(second.GetImageList(false), large);
        EXPECT_EQ(second.GetImageList(true), small);
    }
    EXPECT_EQ(CSystemImageList::InstanceCount(), 1);
    EXPECT_EQ(first->GetImageList(true), small) << "still held by the first";
    first.reset();
    EXPECT_EQ(CSystemImageList::InstanceCount(), 0);
    EXPECT_GT(ImageList_GetImageCount(small), 0) << "the shell's list itself is never destroyed";
}

TEST(SystemImageListTest, AnIconIsAddedOncePerKeyAndSize)
{
    CSystemImageList lists;
    HICON icon = ::LoadIconW(nullptr, MAKEINTRESOURCEW(32512)); // IDI_APPLICATION
    const int before = ImageList_GetImageCount(lists.GetImageList(true));
    const int wav = lists.AddIcon(true, ".WAV", icon);
    EXPECT_GT(wav, 0);
    // A second add with the same key and size gives the same index and adds no image, as the count
    // check below shows.
    EXPECT_EQ(lists.AddIcon(true, ".WAV", icon), wav);
    EXPECT_EQ(ImageList_GetImageCount(lists.GetImageList(true)), before + 1);
    const int qwf = lists.AddIcon(true, ".QWF", icon);
    EXPECT_NE(qwf, wav);
    const int largeWav = lists.AddIcon(false, ".WAV", icon);
    EXPECT_GT(largeWav, 0) << "each size has its own cache";
    // The large icon is appended, so its index is the large list's last.
    EXPECT_EQ(ImageList_GetImageCount(lists.GetImageList(false)) - 1, largeWav);
}

TEST(MemDCTest, DrawingReachesTheTargetInOneCopyAtTheEndInTheTargetsCoordinates)
{
    const quillet::testing::OffscreenCanvas canvas(50, 50);
    HDC target = canvas.Dc();
    const RECT all{0, 0, 50, 50};
    ::FillRect(target, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::IntersectClipRect(target, 10, 10, 40, 40);
    {
        CMemDC memory(target);
        EXPECT_TRUE(memory.IsOffScreen());
        // The clip box set above, 10 to 40, becomes the off-screen rectangle.
        EXPECT_EQ(memory.Rect().left, 10);
        EXPECT_EQ(memory.Rect().right, 40);
        const RECT spot{20, 20, 30, 30};
        ::FillRect(memory.Get(), &spot, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        EXPECT_EQ(::GetPixel(target, 25, 25), RGB(255, 255, 255)) << "nothing on the target yet";
    }
    // Leaving the scope destroyed the memory DC, which copied its drawing at the target's
    // coordinates.
    EXPECT_EQ(::GetPixel(target, 25, 25), RGB(0, 0, 0));
    ::SelectClipRgn(target, nullptr);
    EXPECT_EQ(::GetPixel(target, 5, 5), RGB(255, 255, 255)) << "outside the clip box: untouched";
}

} // namespace
