#include "controls/MemDC.h"
#include "controls/StSplitterWnd.h"
#include "controls/SystemImageList.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace quillet;

TEST(StSplitterWndTest, DraggingTheBarChangesNothingAndSizeChangesLayOutThePanes)
{
    fw::test::TopWindow parent;
    CStSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(parent.Handle(), 2, 1, 1));
    for (int row = 0; row < 2; ++row)
        ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, splitter.Handle(),
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(fw::SplitterWnd::PaneId(row, 0))), nullptr,
                          nullptr);
    splitter.SetRowInfo(0, 100, 10);
    ::MoveWindow(splitter.Handle(), 0, 0, 300, 400, TRUE);
    splitter.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 102));
    splitter.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 160));
    splitter.Send(WM_LBUTTONUP, 0, MAKELPARAM(50, 160));
    int current = 0, minimum = 0;
    splitter.GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, 100);
    EXPECT_EQ(::GetCapture(), nullptr);

    ::MoveWindow(splitter.Handle(), 0, 0, 300, 80, TRUE);
    splitter.GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, 80) << "laid out again for the new size";
    ::MoveWindow(splitter.Handle(), 0, 0, 300, 0, TRUE);
    splitter.GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, 80) << "a zero height is not laid out";
}

TEST(SystemImageListTest, TheShellsListsAreSharedAndHeldUntilTheLastUserGoes)
{
    ASSERT_EQ(CSystemImageList::InstanceCount(), 0);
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
    HICON icon = ::LoadIconA(nullptr, MAKEINTRESOURCEA(32512));  // IDI_APPLICATION
    const int before = ImageList_GetImageCount(lists.GetImageList(true));
    const int wav = lists.AddIcon(true, ".WAV", icon);
    EXPECT_GT(wav, 0);
    EXPECT_EQ(lists.AddIcon(true, ".WAV", icon), wav);
    EXPECT_EQ(ImageList_GetImageCount(lists.GetImageList(true)), before + 1);
    const int qwf = lists.AddIcon(true, ".QWF", icon);
    EXPECT_NE(qwf, wav);
    const int largeWav = lists.AddIcon(false, ".WAV", icon);
    EXPECT_GT(largeWav, 0) << "each size has its own cache";
    EXPECT_EQ(ImageList_GetImageCount(lists.GetImageList(false)) - 1, largeWav);
}

TEST(MemDCTest, DrawingReachesTheTargetInOneCopyAtTheEndInTheTargetsCoordinates)
{
    HDC screen = ::GetDC(nullptr);
    HDC target = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 50, 50);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(target, bitmap);
    const RECT all{0, 0, 50, 50};
    ::FillRect(target, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::IntersectClipRect(target, 10, 10, 40, 40);
    {
        CMemDC memory(target);
        EXPECT_TRUE(memory.IsOffScreen());
        EXPECT_EQ(memory.Rect().left, 10);
        EXPECT_EQ(memory.Rect().right, 40);
        const RECT spot{20, 20, 30, 30};
        ::FillRect(memory.Get(), &spot, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        EXPECT_EQ(::GetPixel(target, 25, 25), RGB(255, 255, 255)) << "nothing on the target yet";
    }
    EXPECT_EQ(::GetPixel(target, 25, 25), RGB(0, 0, 0));
    ::SelectClipRgn(target, nullptr);
    EXPECT_EQ(::GetPixel(target, 5, 5), RGB(255, 255, 255)) << "outside the clip box: untouched";
    ::SelectObject(target, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(target);
}

}  // namespace
