#pragma once
// The ITU-T G.723.1 speech coder at 5.3 kbit/s (algebraic codebook) and
// 6.3 kbit/s (multipulse), bit-exact with the Recommendation's fixed-point
// coder, framed in the QWF CELP frame layout.

#include <qwfc/coder.h>

#include <memory>

namespace qwfc {

namespace celp {
enum class Rate { Rate53, Rate63 };
class DecoderCore;
} // namespace celp

// Decodes 20-byte (5.3 kbit/s) or 24-byte (6.3 kbit/s) frames into 240 samples,
// concealing frames that fail the validity tests, post-filters always on.
class CelpDecoder final : public FrameDecoder {
public:
    explicit CelpDecoder(celp::Rate rate);
    ~CelpDecoder() override;
    CelpDecoder(const CelpDecoder&) = delete;
    CelpDecoder& operator=(const CelpDecoder&) = delete;

    void decode(const uint8_t* frame, int16_t* pcm) override;

private:
    std::unique_ptr<celp::DecoderCore> core_;
};

} // namespace qwfc
