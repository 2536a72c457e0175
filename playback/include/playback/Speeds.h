#pragma once
// The playing speeds and voice effects a recording can be played with.

#include <array>
#include <cstddef>
#include <string_view>

#include "qwfc/speed_changer.h"

namespace quillet::playback {

// One of the 13 playing speeds of the speed changer.
struct Speed {
    int changerStep;       // 12 (0.5x) to 0 (2x)
    std::string_view name; // its figure, as menus and the tool show it

    // Recording time played per second.
    constexpr double factor() const { return 8.0 / (changerStep + 4); }
};

// Slowest first, normal speed in the middle.
inline constexpr std::array<Speed, 13> kSpeeds = {{
    {12, "0.5x"},
    {11, "0.53x"},
    {10, "0.57x"},
    {9, "0.62x"},
    {8, "0.67x"},
    {7, "0.73x"},
    {6, "0.8x"},
    {5, "0.89x"},
    {4, "1x"},
    {3, "1.14x"},
    {2, "1.33x"},
    {1, "1.6x"},
    {0, "2x"},
}};
inline constexpr std::size_t kNormalSpeed = 8;

// A pitch shift of the voice effects: the voice lower or higher at the same speed.
struct PitchShift {
    int step;              // 1 to 7
    std::string_view name; // the pitch's factor, roughly
};

// Lowest first.
inline constexpr std::array<PitchShift, qwfc::kPitchShiftSteps> kPitchShifts = {{
    {1, "0.5x"},
    {2, "0.6x"},
    {3, "0.8x"},
    {4, "1.2x"},
    {5, "1.45x"},
    {6, "1.65x"},
    {7, "2x"},
}};

// The voice effects, which play at normal speed only.
struct VoiceEffects {
    int pitchStep = 0; // 0 for none, else the step of one of kPitchShifts
    qwfc::VoiceEffect effect = qwfc::VoiceEffect::None;

    bool any() const { return pitchStep != 0 || effect != qwfc::VoiceEffect::None; }
    bool operator==(const VoiceEffects&) const = default;
};

// "vibrato", "short echo", "long echo"; empty for none.
std::string_view EffectName(qwfc::VoiceEffect effect);

} // namespace quillet::playback
