#pragma once
// The recorder views talk to the main frame, the top window they sit in.
#include <windows.h>

namespace quillet {

inline HWND MainFrameOf(HWND view) { return ::GetAncestor(view, GA_ROOT); }

} // namespace quillet
