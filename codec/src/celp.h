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
class EncoderCore;
struct Kernels;
} // namespace celp

// Encodes 240 samples into a 20-byte (5.3 kbit/s) or 24-byte (6.3 kbit/s)
// frame; high-pass pre-filter on, every frame coded as active speech.
class CelpEncoder final : public FrameEncoder {
public:
    explicit CelpEncoder(celp::Rate rate);
    // With the given kernels in place of the fastest this processor runs.
    CelpEncoder(celp::Rate rate, const celp::Kernels& kernels);
    ~CelpEncoder() override;
    CelpEncoder(const CelpEncoder&) = delete;
    CelpEncoder& operator=(const CelpEncoder&) = delete;

    void encode(const int16_t* pcm, uint8_t* frame) override;

private:
    std::unique_ptr<celp::EncoderCore> core_;
};

// Decodes 20-byte (5.3 kbit/s) or 24-byte (6.3 kbit/s) frames into 240 samples,
// concealing frames that fail the validity tests, post-filters always on.
class CelpDecoder final : public FrameDecoder {
public:
    explicit CelpDecoder(celp::Rate rate);
    CelpDecoder(celp::Rate rate, const celp::Kernels& kernels);
    ~CelpDecoder() override;
    CelpDecoder(const CelpDecoder&) = delete;
    CelpDecoder& operator=(const CelpDecoder&) = delete;

    void decode(const uint8_t* frame, int16_t* pcm) override;

private:
    std::unique_ptr<celp::DecoderCore> core_;
};

// The coders of a mode with the given CELP kernels in place of the fastest
// this processor runs (an ADPCM mode has none to choose).
std::unique_ptr<FrameEncoder> MakeEncoder(unsigned mode, const celp::Kernels& kernels);
std::unique_ptr<FrameDecoder> MakeDecoder(unsigned mode, const celp::Kernels& kernels);

} // namespace qwfc
