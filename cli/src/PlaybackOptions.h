#pragma once
// The tool's --speed and --effect: a playing speed and voice effects, in the
// words of the command line.

#include <optional>
#include <string>
#include <string_view>

#include "CommandLine.h"
#include "Console.h"
#include "playback/Speeds.h"

namespace quillet::cli {

struct PlaybackSetting {
    std::size_t speed = playback::kNormalSpeed;
    playback::VoiceEffects effects;
};

// A speed's figure ("0.67", "0.67x", "2") or a number of steps from normal
// speed with its sign ("-3" slower, "+2" faster): the speed's index.
std::optional<std::size_t> ParseSpeed(std::string_view text);

// Effects by name, separated by commas: at most one of "vibrato",
// "short-echo" and "long-echo", and at most one pitch shift "pitch-F" with F
// one of the shifts' figures ("pitch-0.8").
std::optional<playback::VoiceEffects> ParseEffects(std::string_view text);

// The --speed and --effect of a command line, checked together; nothing
// after telling the usage error.
std::optional<PlaybackSetting> ReadPlaybackSetting(const Invocation& invocation, Console& console,
                                                   std::string_view command);

// The help texts of the two options.
std::string SpeedHelp();
std::string EffectHelp();

} // namespace quillet::cli
