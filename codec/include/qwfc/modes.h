#pragma once
// The QWF coding modes: what each mode codes per frame.

#include <cstdint>
#include <optional>

namespace qwfc {

struct ModeInfo {
    uint16_t mode;
    uint16_t pcmFrame;   // PCM samples per frame
    uint16_t frameBytes; // bytes per coded frame
};

// The mode's frame sizes, or nothing for a value that is not a mode (3, 7 and up).
std::optional<ModeInfo> FindMode(unsigned mode);

// 8000, 12000 and 16000 Hz are the only sample rates a stream may carry.
bool IsSupportedRate(unsigned sampleRate);

} // namespace qwfc
