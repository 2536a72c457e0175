#pragma once
// An owner-drawn picture button that lights up under the mouse or with the keyboard focus and
// shows a tooltip. Its bitmap holds four equally wide pictures: normal, pressed, hovered, disabled.
#include "fw/Handle.h"
#include "fw/Wnd.h"

#include <string_view>

namespace quillet {

class CHoverButton : public fw::Wnd {
public:
    enum Picture { kNormal = 0, kPressed = 1, kHovered = 2, kDisabled = 3 };

    // Loads the strip from the program's resources and sizes the button to one picture.
    bool LoadBitmap(int resourceId);
    void SetToolTipText(std::string_view text, bool activate = true);
    void SetToolTipText(const char* text, bool activate = true);

    // The picture shown for an owner-draw item state.
    Picture PictureFor(UINT itemState) const;
    SIZE PictureSize() const { return m_pictureSize; }
    bool IsHovering() const { return m_bHover; }
    HWND ToolTip() const { return m_hToolTip; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflected(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void EnsureToolTip();
    void Draw(const DRAWITEMSTRUCT& item) const;
    void SetHover(bool hover);

    bool m_bHover = false;
    bool m_bTracking = false;
    fw::UniqueGdiObject m_bitmap;
    SIZE m_pictureSize{};
    HWND m_hToolTip = nullptr; // owned by the button, destroyed with it
    bool m_bHasTool = false;
};

} // namespace quillet
