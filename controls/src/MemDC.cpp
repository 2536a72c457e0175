/*
 * Double-buffers painting: the constructor backs a memory DC with a bitmap the size of the
 * target's clip box, and the destructor copies that bitmap back onto the target. On printers, or
 * when either allocation fails, offScreen_ stays false and nothing is copied.
 */
#include "controls/MemDC.h"

namespace quillet {

CMemDC::CMemDC(HDC target) : target_(target)
{
    ::GetClipBox(target, &rect_);
    const bool printing = ::GetDeviceCaps(target, TECHNOLOGY) == DT_RASPRINTER;
    if (printing)
        return;
    memory_.reset(::CreateCompatibleDC(target));
    bitmap_.reset(::CreateCompatibleBitmap(target, rect_.right - rect_.left, rect_.bottom - rect_.top));
    if (!memory_ || !bitmap_)
        return; // no memory for the copy: draw on the target directly
    previousBitmap_ = ::SelectObject(memory_.get(), bitmap_.get());
    ::SetWindowOrgEx(memory_.get(), rect_.left, rect_.top, nullptr);
    offScreen_ = true;
}

CMemDC::~CMemDC()
{
    if (!offScreen_)
        return;
    ::BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, memory_.get(),
             rect_.left, rect_.top, SRCCOPY);
    ::SelectObject(memory_.get(), previousBitmap_);
}

} // namespace quillet
