/*
 * Gives the caption name of each voice effect; None and any value outside the cases give an empty
 * view.
 */
#include "playback/Speeds.h"

namespace quillet::playback {

std::string_view EffectName(qwfc::VoiceEffect effect)
{
    switch (effect) {
    case qwfc::VoiceEffect::Vibrato:
        return "vibrato";
    case qwfc::VoiceEffect::ShortEcho:
        return "short echo";
    case qwfc::VoiceEffect::LongEcho:
        return "long echo";
    case qwfc::VoiceEffect::None:
        break;
    }
    return {};
}

} // namespace quillet::playback
