#pragma once
// Reentrant frame coders: each object owns its whole coder state, so several
// streams can be coded at once on different threads.

#include <cstdint>
#include <memory>

namespace qwfc {

class FrameEncoder {
public:
    virtual ~FrameEncoder() = default;
    // Codes one frame: the mode's pcmFrame samples into its frameBytes bytes.
    virtual void encode(const int16_t* pcm, uint8_t* frame) = 0;
};

class FrameDecoder {
public:
    virtual ~FrameDecoder() = default;
    // Decodes one frame: the mode's frameBytes bytes into its pcmFrame samples.
    virtual void decode(const uint8_t* frame, int16_t* pcm) = 0;
};

// A coder in its starting state for the mode, or nullptr when the mode has none.
std::unique_ptr<FrameEncoder> MakeEncoder(unsigned mode);
std::unique_ptr<FrameDecoder> MakeDecoder(unsigned mode);

} // namespace qwfc
