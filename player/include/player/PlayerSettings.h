#pragma once
// What the player keeps between runs, under the program's registry key: how it plays, its
// steps, its system-wide keys and where its window stands.
#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "fw/Profile.h"
#include "player/HotKeys.h"
#include "playback/Speeds.h"

namespace quillet::player {

inline constexpr const char* kPlayerSection = "Player";

struct PlayerSettings {
    std::size_t speed = playback::kNormalSpeed; // index into kSpeeds
    playback::VoiceEffects effects;
    int volume = 100; // percent
    std::chrono::seconds backStep{5};
    std::chrono::seconds forwardStep{5};
    std::chrono::seconds autoRewind{2}; // 0: resuming goes on where it paused
    // As written, one per kHotKeyCommands entry; empty turns a key off.
    std::array<std::string, kHotKeyCommands.size()> hotKeys;
    bool alwaysOnTop = false;
    std::optional<POINT> place; // the window's top left corner, once it was closed somewhere

    // Values missing or out of range read as their defaults.
    static PlayerSettings Load(const fw::Profile& profile);
    void Save(const fw::Profile& profile) const;
};

} // namespace quillet::player
