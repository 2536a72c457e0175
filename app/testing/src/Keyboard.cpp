#include "app/testing/Keyboard.h"

#include "app/testing/Pump.h"

#include <algorithm>
#include <array>

namespace quillet::testing {
namespace {

// Holds the modifiers down in the thread's keyboard state, and lets go at the end.
class HeldModifiers {
public:
    explicit HeldModifiers(std::initializer_list<UINT> modifiers)
    {
        ::GetKeyboardState(saved_.data());
        std::array<BYTE, 256> state = saved_;
        for (const UINT modifier : modifiers)
            state[modifier] = 0x80;
        ::SetKeyboardState(state.data());
    }
    ~HeldModifiers() { ::SetKeyboardState(saved_.data()); }
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

private:
    std::array<BYTE, 256> saved_{};
};

} // namespace

void PressKey(UINT key, std::initializer_list<UINT> modifiers)
{
    const HeldModifiers held(modifiers);
    // With Alt held the keys are system keys, and their context bit says so.
    const bool alt = std::find(modifiers.begin(), modifiers.end(), static_cast<UINT>(VK_MENU)) != modifiers.end();
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    const LPARAM context = alt ? LPARAM{1} << 29 : 0;
    HWND focus = ::GetFocus();
    ::PostMessageW(focus, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1 | scan | context);
    Pump();
    ::PostMessageW(::GetFocus(), alt ? WM_SYSKEYUP : WM_KEYUP, key, 1 | scan | context | (LPARAM{3} << 30));
    Pump();
}

} // namespace quillet::testing
