#pragma once
// An off-screen surface over a target device context: drawing goes to a bitmap of the
// target's clip box and is copied to the target in one step at the end of the scope.
#include "fw/Handle.h"

namespace quillet {

class CMemDC {
public:
    explicit CMemDC(HDC target);
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;
    ~CMemDC();

    // The context to draw on, in the target's coordinates.
    HDC Get() const { return offScreen_ ? memory_.get() : target_; }
    bool IsOffScreen() const { return offScreen_; }
    const RECT& Rect() const { return rect_; }

private:
    HDC target_;
    fw::UniqueMemoryDc memory_;
    fw::UniqueGdiObject bitmap_;
    HGDIOBJ previousBitmap_ = nullptr;
    RECT rect_{};
    bool offScreen_ = false;
};

} // namespace quillet
