#pragma once
// ADPCM modes 4, 5 and 6: 3, 4 or 5 bits per sample, 240 samples per frame.

#include <cstdint>
#include <span>

#include "qwfc/coder.h"

namespace qwfc {

// The quantizer, inverse-quantizer and step-size tables of one code width.
struct AdpcmCodebook {
    int bits;
    std::span<const int16_t> decisionLevels; // m levels, ascending
    std::span<const int16_t> logMagnitudes;  // one per code
    std::span<const int32_t> stepWeights;    // W per code, already scaled
    int signBit() const { return 1 << (bits - 1); }
    int topCode() const { return (1 << bits) - 1; }
};

// The codebook of a width of 3, 4 or 5 bits, or nullptr.
const AdpcmCodebook* CodebookOfWidth(int bits);
// The code width of an ADPCM mode (4, 5, 6), or 0.
int AdpcmBitsOfMode(unsigned mode);

// The samples of one frame.
inline constexpr int kAdpcmFrameSamples = 240;

// The pole-zero predictor shared by both directions.
class AdpcmPredictor {
public:
    // Feeds one quantized difference; returns the new signal estimate.
    int32_t update(int32_t dq);

    // Feeds a frame of quantized differences at once, as update() would one by
    // one, and writes each reconstructed signal (estimate plus difference).
    void reconstructFrame(std::span<const int32_t, kAdpcmFrameSamples> dq,
                          std::span<int32_t, kAdpcmFrameSamples> signal);

    int32_t estimate() const { return se_; }

private:
    static constexpr int kTaps = 6;
    // Adapts the zero coefficients over a frame of differences and writes the
    // zero part of the estimate after each.
    void zeroSums(std::span<const int32_t, kAdpcmFrameSamples> dq, std::span<int32_t, kAdpcmFrameSamples> sez);

    int32_t a1_ = 0, a2_ = 0;
    int32_t b_[kTaps] = {};
    int32_t dq_[kTaps] = {}; // dq_[0] is the most recent
    int32_t sr1_ = 0, sr2_ = 0;
    int32_t p1_ = 0, p2_ = 0;
    int32_t se_ = 0, sez_ = 0;
};

// Step size and predictor of one direction: what encoder and decoder share.
class AdpcmChannel {
public:
    explicit AdpcmChannel(const AdpcmCodebook& codebook) : codebook_(codebook) {}

protected:
    int quantize(int32_t d) const;
    // Inverse-quantizes `code`, then adapts the step size to it.
    int32_t reconstruct(int code);
    // reconstruct() over a frame of codes.
    void reconstructFrame(std::span<const uint8_t, kAdpcmFrameSamples> codes,
                          std::span<int32_t, kAdpcmFrameSamples> dq);

    const AdpcmCodebook& codebook_;
    int16_t step_ = 544;
    int16_t estimate_ = 0;
    AdpcmPredictor predictor_;
};

class AdpcmEncoder final : public FrameEncoder, private AdpcmChannel {
public:
    explicit AdpcmEncoder(const AdpcmCodebook& codebook) : AdpcmChannel(codebook) {}
    int encodeSample(int16_t x);
    void encode(const int16_t* pcm, uint8_t* frame) override;
};

class AdpcmDecoder final : public FrameDecoder, private AdpcmChannel {
public:
    explicit AdpcmDecoder(const AdpcmCodebook& codebook) : AdpcmChannel(codebook) {}
    int16_t decodeSample(int code);
    void decode(const uint8_t* frame, int16_t* pcm) override;

private:
    template <int Bits>
    static void Unpack(const uint8_t* frame, std::span<uint8_t, kAdpcmFrameSamples> codes);
};

} // namespace qwfc
