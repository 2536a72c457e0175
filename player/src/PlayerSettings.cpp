/*
 * Reads the player's settings from the profile's Player section, checking each number against its
 * range and using the default for anything outside it, and writes them back as they are. The
 * window's place needs both coordinates; if either is missing the place stays unset.
 */
#include "player/PlayerSettings.h"

#include <climits>

namespace quillet::player {
namespace {

// Passed as the fallback of both coordinates; if either read still gives it, no place is taken.
constexpr int kNoPlace = INT_MIN;
constexpr int kLongestStep = 600; // seconds

// Inclusive on both ends: InRange(0, 1, 600, 5) gives 5, InRange(600, 1, 600, 5) gives 600.
int InRange(int value, int low, int high, int fallback) { return value >= low && value <= high ? value : fallback; }

// A step in whole seconds between low and ten minutes; the fallback is both the read's default and
// what an out-of-range value becomes.
std::chrono::seconds Seconds(const fw::Profile& profile, const char* entry, std::chrono::seconds fallback, int low)
{
    const int fallbackCount = static_cast<int>(fallback.count());
    return std::chrono::seconds(
        InRange(profile.GetInt(kPlayerSection, entry, fallbackCount), low, kLongestStep, fallbackCount));
}

} // namespace

PlayerSettings PlayerSettings::Load(const fw::Profile& profile)
{
    PlayerSettings settings;
    const PlayerSettings defaults;
    // The index must name an entry of kSpeeds; anything else falls back to normal speed.
    settings.speed = static_cast<std::size_t>(InRange(profile.GetInt(kPlayerSection, "Speed", playback::kNormalSpeed),
                                                      0, playback::kSpeeds.size() - 1, playback::kNormalSpeed));
    settings.effects.pitchStep = InRange(profile.GetInt(kPlayerSection, "PitchShift", 0), 0, qwfc::kPitchShiftSteps, 0);
    settings.effects.effect = static_cast<qwfc::VoiceEffect>(
        InRange(profile.GetInt(kPlayerSection, "Effect", 0), 0, static_cast<int>(qwfc::VoiceEffect::LongEcho), 0));
    settings.volume = InRange(profile.GetInt(kPlayerSection, "Volume", defaults.volume), 0, 100, defaults.volume);
    // Steps start at one second, so a stored 0 reads as 5; auto-rewind may be 0, which resumes
    // where playback paused.
    settings.backStep = Seconds(profile, "BackStep", defaults.backStep, 1);
    settings.forwardStep = Seconds(profile, "ForwardStep", defaults.forwardStep, 1);
    settings.autoRewind = Seconds(profile, "AutoRewind", defaults.autoRewind, 0);
    // Key texts are kept as written, unchecked here; an unreadable one is skipped when the window
    // registers its keys.
    for (std::size_t i = 0; i < kHotKeyCommands.size(); ++i)
        settings.hotKeys[i] =
            profile.GetString(kPlayerSection, kHotKeyCommands[i].setting, kHotKeyCommands[i].defaultKey);
    settings.alwaysOnTop = profile.GetInt(kPlayerSection, "AlwaysOnTop", 0) != 0;
    const int left = profile.GetInt(kPlayerSection, "WindowLeft", kNoPlace);
    const int top = profile.GetInt(kPlayerSection, "WindowTop", kNoPlace);
    if (left != kNoPlace && top != kNoPlace)
        settings.place = POINT{left, top};
    return settings;
}

void PlayerSettings::Save(const fw::Profile& profile) const
{
    profile.WriteInt(kPlayerSection, "Speed", static_cast<int>(speed));
    profile.WriteInt(kPlayerSection, "PitchShift", effects.pitchStep);
    profile.WriteInt(kPlayerSection, "Effect", static_cast<int>(effects.effect));
    profile.WriteInt(kPlayerSection, "Volume", volume);
    profile.WriteInt(kPlayerSection, "BackStep", static_cast<int>(backStep.count()));
    profile.WriteInt(kPlayerSection, "ForwardStep", static_cast<int>(forwardStep.count()));
    profile.WriteInt(kPlayerSection, "AutoRewind", static_cast<int>(autoRewind.count()));
    for (std::size_t i = 0; i < kHotKeyCommands.size(); ++i)
        profile.WriteString(kPlayerSection, kHotKeyCommands[i].setting, hotKeys[i]);
    profile.WriteInt(kPlayerSection, "AlwaysOnTop", alwaysOnTop ? 1 : 0);
    // Without a place the window values are not written, so whatever the profile held stays.
    if (place) {
        profile.WriteInt(kPlayerSection, "WindowLeft", place->x);
        profile.WriteInt(kPlayerSection, "WindowTop", place->y);
    }
}

} // namespace quillet::player
