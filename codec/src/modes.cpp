#include "qwfc/modes.h"

#include <array>

namespace qwfc {

namespace {
constexpr std::array<ModeInfo, 6> kModes{{
    {0, 320, 20},  // 4:3 down-conversion, then CELP 5.3 kbit/s
    {1, 240, 20},  // CELP 5.3 kbit/s
    {2, 240, 24},  // CELP 6.3 kbit/s
    {4, 240, 90},  // ADPCM 3 bits
    {5, 240, 120}, // ADPCM 4 bits
    {6, 240, 150}, // ADPCM 5 bits
}};
} // namespace

std::optional<ModeInfo> FindMode(unsigned mode)
{
    for (const ModeInfo& m : kModes)
        if (m.mode == mode)
            return m;
    return std::nullopt;
}

bool IsSupportedRate(unsigned sampleRate) { return sampleRate == 8000 || sampleRate == 12000 || sampleRate == 16000; }

} // namespace qwfc
