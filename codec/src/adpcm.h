#pragma once
// ADPCM modes 4, 5 and 6: 3, 4 or 5 bits per sample, 240 samples per frame.

#include <array>
#include <cstdint>
#include <span>

#include "qwfc/coder.h"

namespace qwfc {

// What a code does: where its difference lies in the decoder's table of
// differences (by sign and log magnitude, before the step's part), and what it
// adds to the step size (its weight over 32).
struct AdpcmCodeEffect {
    int16_t differenceIndex;
    int16_t stepGain;
};

// The quantizer, inverse-quantizer and step-size tables of one code width.
struct AdpcmCodebook {
    int bits;
    std::span<const int16_t> decisionLevels;  // m levels, ascending
    std::span<const AdpcmCodeEffect> effects; // one per code
    int topCode() const { return (1 << bits) - 1; }
};

// The codebook of a width of 3, 4 or 5 bits, or nullptr.
const AdpcmCodebook* CodebookOfWidth(int bits);
// The code width of an ADPCM mode (4, 5, 6), or 0.
int AdpcmBitsOfMode(unsigned mode);

// The samples of one frame.
inline constexpr int kAdpcmFrameSamples = 240;

// What the first half of decoding a frame hands the second: each sample's
// quantized difference, and the zero part of the estimate before the frame
// and after each sample.
struct AdpcmFrameDifferences {
    std::array<int32_t, kAdpcmFrameSamples> dq;
    std::array<int32_t, kAdpcmFrameSamples + 1> zeros;
};

// The pole-zero predictor shared by both directions.
class AdpcmPredictor {
public:
    // Feeds one quantized difference; returns the new signal estimate.
    int32_t update(int32_t dq);

    // A frame at once, as update() would sample by sample, in two halves. The
    // zero half adapts the zero section to the differences `nextDifference`
    // makes one by one; the pole half adapts the pole section and writes each
    // reconstructed signal (estimate plus difference). The zero section never
    // sees the reconstruction, so its half runs over the whole frame first.
    template <typename NextDifference>
    void adaptZeros(NextDifference nextDifference, AdpcmFrameDifferences& out);
    void adaptPoles(const AdpcmFrameDifferences& in, std::span<int32_t, kAdpcmFrameSamples> signal);

    int32_t estimate() const { return poles_.se; }

private:
    static constexpr int kTaps = 6;
    struct ZeroSection {
        int32_t b[kTaps] = {};
        int32_t dq[kTaps] = {}; // dq[0] is the most recent
        int32_t sez = 0;
    };
    struct PoleSection {
        int32_t a1 = 0, a2 = 0;
        int32_t sr1 = 0, sr2 = 0;
        int32_t p1 = 0, p2 = 0;
        int32_t se = 0;
    };
    ZeroSection zeros_;
    PoleSection poles_;
};

// Step size and predictor of one direction: what encoder and decoder share.
class AdpcmChannel {
public:
    explicit AdpcmChannel(const AdpcmCodebook& codebook) : codebook_(codebook) {}

protected:
    int quantize(int32_t d) const;
    // Inverse-quantizes `code`, then adapts the step size to it.
    int32_t reconstruct(int code);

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
    // The first half of a frame: its codes, the step size and the zero section.
    void differencesOf(const uint8_t* frame, AdpcmFrameDifferences& out);
    // The second half: the pole section and the samples.
    void samplesOf(const AdpcmFrameDifferences& in, int16_t* pcm);

    template <int Bits>
    static void Unpack(const uint8_t* frame, std::span<uint8_t, kAdpcmFrameSamples> codes);
};

} // namespace qwfc
