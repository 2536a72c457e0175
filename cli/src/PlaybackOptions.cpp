/*
 * Turns the --speed and --effect texts into an index into kSpeeds and a VoiceEffects value, and
 * builds the usage and help texts from the same tables, so the messages list exactly the figures
 * that parsing accepts. ReadPlaybackSetting is the entry point: it runs ParseSpeed and
 * ParseEffects on whichever options are present, reports the first bad one through UsageError and
 * rejects effects combined with a changed speed. Table names carry a trailing "x", which Figure
 * strips. IsFigure compares typed text with a table figure as numbers, not as strings.
 */
#include "PlaybackOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Commands.h"

namespace quillet::cli {
namespace {

using playback::kNormalSpeed;
using playback::kPitchShifts;
using playback::kSpeeds;

// A figure as the tables name it, without its "x".
std::string_view Figure(std::string_view name) { return name.substr(0, name.size() - 1); }

// The whole text must parse as a number, so "0.67x" fails here, which is why ParseSpeed strips the
// x first.
bool IsFigure(std::string_view text, std::string_view name)
{
    double value = 0;
    double figure = 0;
    const std::string_view wanted = Figure(name);
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    std::from_chars(wanted.data(), wanted.data() + wanted.size(), figure);
    // The tolerance is half a hundredth, so "0.670" and "0.667" both match a figure of 0.67 (0.667
    // is 0.003 away).
    return read.ec == std::errc() && read.ptr == text.data() + text.size() && std::abs(value - figure) < 0.005;
}

// "A, B, C or D" of the figures of `table`.
template <typename Table>
std::string FigureList(const Table& table)
{
    std::string list;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // For three entries A, B, C: i=1 adds ", " and i=2, the last, adds " or ", giving "A, B or
        // C". A single entry gets no separator.
        if (i > 0)
            list += i + 1 == table.size() ? " or " : ", ";
        list += Figure(table[i].name);
    }
    return list;
}

// kNormalSpeed is itself the number of slower steps and this is the number of faster ones. With 7
// speeds and normal at index 3 there are 3 of each.
constexpr std::size_t kFasterSteps = kSpeeds.size() - 1 - kNormalSpeed;

std::string StepsText() { return "-" + std::to_string(kNormalSpeed) + " to +" + std::to_string(kFasterSteps); }

} // namespace

std::optional<std::size_t> ParseSpeed(std::string_view text)
{
    if (text.starts_with('+') || text.starts_with('-')) {
        const bool faster = text.front() == '+';
        // The upper bound is the number of table entries on that side of normal. With normal at 3,
        // "-3" gives index 0, and "+0" or "-0" give normal.
        const auto steps = ParseNumber(text.substr(1), 0, static_cast<long>(faster ? kFasterSteps : kNormalSpeed));
        if (!steps)
            return std::nullopt;
        return faster ? kNormalSpeed + static_cast<std::size_t>(*steps)
                      : kNormalSpeed - static_cast<std::size_t>(*steps);
    }
    // Only one trailing x or X is dropped: "2x" becomes "2", while "2xx" keeps an x and matches
    // nothing.
    if (text.ends_with('x') || text.ends_with('X'))
        text.remove_suffix(1);
    for (std::size_t speed = 0; speed < kSpeeds.size(); ++speed)
        if (IsFigure(text, kSpeeds[speed].name))
            return speed;
    return std::nullopt;
}

// Pieces between commas are matched one by one. An empty text, an empty piece ("vibrato,") or an
// unknown name yields nothing, and so does a second piece of the same kind.
std::optional<playback::VoiceEffects> ParseEffects(std::string_view text)
{
    playback::VoiceEffects effects;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = text.find(',', at);
        const std::string_view name = text.substr(at, comma == text.npos ? text.npos : comma - at);
        if (name.starts_with("pitch-")) {
            const auto shift = std::ranges::find_if(
                kPitchShifts, [&name](const playback::PitchShift& s) { return IsFigure(name.substr(6), s.name); });
            // A nonzero pitchStep marks a shift already taken, so "pitch-0.8,pitch-1.2" is
            // refused.
            if (shift == kPitchShifts.end() || effects.pitchStep != 0)
                return std::nullopt;
            effects.pitchStep = shift->step;
        } else {
            const qwfc::VoiceEffect effect = name == "vibrato"      ? qwfc::VoiceEffect::Vibrato
                                             : name == "short-echo" ? qwfc::VoiceEffect::ShortEcho
                                             : name == "long-echo"  ? qwfc::VoiceEffect::LongEcho
                                                                    : qwfc::VoiceEffect::None;
            // None stands both for an unknown name and for "no effect yet", so one check covers
            // bad names and a second effect name.
            if (effect == qwfc::VoiceEffect::None || effects.effect != qwfc::VoiceEffect::None)
                return std::nullopt;
            effects.effect = effect;
        }
        if (comma == text.npos)
            return effects;
        // Moves past the comma: for "vibrato,pitch-0.8" the first piece is chars 0 to 6, then `at`
        // becomes 8.
        at = comma + 1;
    }
}

std::optional<PlaybackSetting> ReadPlaybackSetting(const Invocation& invocation, Console& console,
                                                   std::string_view command)
{
    // Absent options keep normal speed and no effects.
    PlaybackSetting setting;
    if (invocation.has("speed")) {
        const auto speed = ParseSpeed(invocation.value("speed"));
        if (!speed) {
            UsageError(console, command, "--speed takes " + FigureList(kSpeeds) + ", or " + StepsText());
            return std::nullopt;
        }
        setting.speed = *speed;
    }
    if (invocation.has("effect")) {
        const auto effects = ParseEffects(invocation.value("effect"));
        if (!effects) {
            UsageError(console, command,
                       "--effect takes vibrato, short-echo, long-echo or pitch-F with F " + FigureList(kPitchShifts) +
                           ", or one of each joined by a comma");
            return std::nullopt;
        }
        setting.effects = *effects;
    }
    // Checked after both options are read, so the order they were given in does not matter.
    if (setting.effects.any() && setting.speed != kNormalSpeed) {
        UsageError(console, command, "voice effects play at normal speed only");
        return std::nullopt;
    }
    return setting;
}

std::string SpeedHelp()
{
    // Built from the same tables and step counts as ParseSpeed, so the help stays in step with
    // what it accepts.
    return "speed S, the pitch kept: " + FigureList(kSpeeds) + " (an x may follow), or steps from normal speed, -" +
           std::to_string(kNormalSpeed) + " (slower) to +" + std::to_string(kFasterSteps) + " (faster)";
}

std::string EffectHelp()
{
    return "voice effects at normal speed: vibrato, short-echo or long-echo, a pitch shift pitch-F with F " +
           FigureList(kPitchShifts) + ", or one of each joined by a comma (pitch-0.8,vibrato)";
}

} // namespace quillet::cli
