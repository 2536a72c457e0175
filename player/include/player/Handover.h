#pragma once
// One player window: a player started while another runs hands its file to the running one
// (WM_COPYDATA) and ends.
#include <windows.h>

#include <optional>
#include <string>

namespace quillet::player {

inline constexpr const wchar_t* kPlayerWindowClass = L"QuilletPlayer";

// The running player's window, or null.
HWND FindRunningPlayer();

// Gives `path` to the running player and brings it to the front; false when it did not take it.
bool HandOver(HWND running, const std::string& path);

// The path a WM_COPYDATA hands over; nothing when it is no hand-over.
std::optional<std::string> HandedOverPath(const COPYDATASTRUCT& data);

} // namespace quillet::player
