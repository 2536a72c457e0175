#pragma once
// A memory device context drawing into a screen-compatible bitmap of its own,
// for tests to paint into and read the pixels back from.
#include "fw/Handle.h"

namespace quillet::testing {

class OffscreenCanvas {
public:
    OffscreenCanvas(int width, int height)
        : dc_(::CreateCompatibleDC(nullptr)), bitmap_(ScreenBitmap(width, height)), selection_(dc_.get(), bitmap_.get())
    {}

    HDC Dc() const { return dc_.get(); }
    COLORREF Pixel(int x, int y) const { return ::GetPixel(dc_.get(), x, y); }

private:
    // Compatible with the screen, not with a fresh memory DC, which would make it monochrome.
    static fw::UniqueGdiObject ScreenBitmap(int width, int height)
    {
        HDC screen = ::GetDC(nullptr);
        fw::UniqueGdiObject bitmap(::CreateCompatibleBitmap(screen, width, height));
        ::ReleaseDC(nullptr, screen);
        return bitmap;
    }

    fw::UniqueMemoryDc dc_;
    fw::UniqueGdiObject bitmap_;
    fw::SelectObjectScope selection_;
};

} // namespace quillet::testing
