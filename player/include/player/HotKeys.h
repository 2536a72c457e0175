#pragma once
// The player's system-wide keys: what each does, and the key as settings and the Keys dialog
// write it ("F9", "Ctrl+Alt+P").
#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quillet::player {

enum class HotKeyAction { PlayPause, Back, Forward, Slower, Faster };

struct HotKeyCommand {
    HotKeyAction action;
    const char* setting;     // the value's name under the player's settings
    const char* defaultKey;  // as written
    const char* description; // for the Keys dialog
};

// Keys that transcription pedals and players commonly send, on by default.
inline constexpr std::array<HotKeyCommand, 5> kHotKeyCommands = {{
    {HotKeyAction::PlayPause, "HotKeyPlayPause", "F9", "Play or pause"},
    {HotKeyAction::Back, "HotKeyBack", "F7", "Back"},
    {HotKeyAction::Forward, "HotKeyForward", "F8", "Forward"},
    {HotKeyAction::Slower, "HotKeySlower", "F11", "Slower"},
    {HotKeyAction::Faster, "HotKeyFaster", "F12", "Faster"},
}};

struct HotKey {
    UINT modifiers = 0; // MOD_CONTROL, MOD_ALT, MOD_SHIFT, MOD_WIN
    UINT key = 0;       // a virtual key: F1-F24, A-Z, 0-9
    bool operator==(const HotKey&) const = default;
};

// Nothing for an empty text (the key is off) or one that names no key we know.
std::optional<HotKey> ParseHotKey(std::string_view text);
std::string HotKeyText(const HotKey& hotKey);

} // namespace quillet::player
