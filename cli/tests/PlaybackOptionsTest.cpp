// --speed and --effect in the words of the command line.

#include "PlaybackOptions.h"

#include <gtest/gtest.h>

namespace quillet::cli {
namespace {

using playback::VoiceEffects;
using qwfc::VoiceEffect;

// ParseSpeed gives a step from 0 to 12, with 8 as normal speed. It accepts a figure from the table
// (0.5 is step 0, 0.67 is 4, 1 is 8, 1.33 is 10, 2 is 12) with an optional x or X, or a signed
// count of steps from 8 within -8 to +4. Figures outside the table, such as 1.5, give nothing, as
// does any other text.
TEST(PlaybackOptions, SpeedsByTheirFigureOrStepsFromNormal)
{
    const std::pair<const char*, std::optional<std::size_t>> cases[] = {
        {"0.5", 0},
        {"0.67x", 4},
        {"0.67", 4},
        {"0.670", 4},
        {"1", 8},
        {"1x", 8},
        {"1.33", 10},
        {"2", 12},
        {"2X", 12},
        {"-8", 0},
        {"-3", 5},
        {"-0", 8},
        {"+0", 8},
        {"+4", 12},
        {"+5", std::nullopt},
        {"-9", std::nullopt},
        {"1.5", std::nullopt},
        {"0.6", std::nullopt},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"fast", std::nullopt},
        {"+", std::nullopt},
        {"0.67xx", std::nullopt},
    };
    for (const auto& [text, speed] : cases)
        EXPECT_EQ(ParseSpeed(text), speed) << text;
}

TEST(PlaybackOptions, EffectsByNameAtMostOneOfEachKind)
{
    // VoiceEffects holds a pitch step and a voice effect: pitch-0.5 is step 1, pitch-0.8 is 3,
    // pitch-1.45 is 5 and pitch-2 is 7. A comma list may name at most one pitch and at most one of
    // vibrato or the echoes, in either order. An empty item, an unknown name or pitch-1 gives
    // nothing.
    const std::pair<const char*, std::optional<VoiceEffects>> cases[] = {
        {"vibrato", VoiceEffects{0, VoiceEffect::Vibrato}},
        {"short-echo", VoiceEffects{0, VoiceEffect::ShortEcho}},
        {"long-echo", VoiceEffects{0, VoiceEffect::LongEcho}},
        {"pitch-0.5", VoiceEffects{1, VoiceEffect::None}},
        {"pitch-0.8", VoiceEffects{3, VoiceEffect::None}},
        {"pitch-2", VoiceEffects{7, VoiceEffect::None}},
        {"pitch-0.8,vibrato", VoiceEffects{3, VoiceEffect::Vibrato}},
        {"long-echo,pitch-1.45", VoiceEffects{5, VoiceEffect::LongEcho}},
        {"vibrato,long-echo", std::nullopt},
        {"pitch-0.5,pitch-2", std::nullopt},
        {"pitch-1", std::nullopt},
        {"pitch-", std::nullopt},
        {"vibrato,", std::nullopt},
        {"echo", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, effects] : cases)
        EXPECT_EQ(ParseEffects(text), effects) << text;
}

} // namespace
} // namespace quillet::cli
