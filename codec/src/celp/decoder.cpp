/*
 * Decodes one coded frame into PCM. It unpacks the frame, counts consecutive erasures, decodes the
 * LSPs and interpolates them into per-subframe LPC, then either rebuilds the excitation or
 * conceals the loss, and runs each subframe through the synthesis filter and the formant
 * post-filter. State carried between frames includes the previous LSPs, PitchMax samples of
 * excitation history, the concealment gain and lag, a noise seed, and the filters. CelpDecoder
 * forwards each call to a DecoderCore it owns.
 */
#include "celp.h"

#include "dsp.h"
#include "excitation.h"
#include "fast_sums.h"
#include "frame.h"
#include "kernels.h"
#include "lsp.h"
#include "postfilter.h"
#include "synthesis_filter.h"
#include "tables.h"

#include <algorithm>

namespace qwfc {
namespace celp {

class DecoderCore {
public:
    DecoderCore(Rate rate, const Kernels& kernels)
        : rate_(rate), kernels_(kernels), synthesis_(kernels), postFilter_(kernels)
    {
        for (int i = 0; i < LpcOrder; ++i)
            prevLsp_[i] = LspDcTable[i];
    }

    void decode(const uint8_t* frame, int16_t* pcm)
    {
        FrameParams params;
        const bool erased = Unpack(frame, rate_, params);
        // Saturates at 3 consecutive losses and resets to 0 on any good frame.
        erasedCount_ = erased ? static_cast<Word16>(erasedCount_ < ErrMaxNum ? erasedCount_ + 1 : ErrMaxNum) : 0;

        Word16 lsp[LpcOrder];
        Word16 lpc[SubFrames * LpcOrder];
        InverseQuantizeLsp(lsp, prevLsp_, params.lspIndex, erased);
        // Interpolation reads the old prevLsp_, so the update must come after it.
        InterpolateLsp(lpc, lsp, prevLsp_);
        for (int i = 0; i < LpcOrder; ++i)
            prevLsp_[i] = lsp[i];

        if (erasedCount_ == 0) {
            // Noise gain for a later loss: the mean of the last two subframes' levels. For
            // example, levels 10 and 13 give 11.
            const Word16 level = shr(add(params.sub[2].gainLevel, params.sub[3].gainLevel), 1);
            concealGain_ = FcbkGainTable[level];
        } else {
            // Scales by 0.75 (0x6000 in Q15) for each further erased frame.
            concealGain_ = mult_r(concealGain_, 0x6000);
        }

        Word16 excitation[PitchMax + Frame];
        for (int i = 0; i < PitchMax; ++i)
            excitation[i] = prevExcitation_[i];
        if (erasedCount_ == 0)
            decodeExcitation(params, excitation, pcm);
        else
            regenerate(excitation, pcm);
        // Keeps the newest PitchMax samples as history; after muting or noise these are zeros.
        for (int i = 0; i < PitchMax; ++i)
            prevExcitation_[i] = excitation[Frame + i];

        for (int i = 0; i < SubFrames; ++i) {
            Word16* speech = pcm + i * SubFrLen;
            synthesis_.run(speech, lpc + i * LpcOrder);
            postFilter_.run(speech, lpc + i * LpcOrder);
        }
    }

private:
    // Rebuilds the frame's excitation into excitation (after its history) and
    // its pitch-post-filtered copy into out.
    void decodeExcitation(const FrameParams& params, Word16* excitation, Word16* out)
    {
        for (int i = 0; i < SubFrames; ++i) {
            const SubframeParams& s = params.sub[i];
            const Word16 lag = params.openLoopLag[i >> 1];
            Word16* current = excitation + PitchMax + i * SubFrLen;
            Word16 adaptive[SubFrLen];
            // The fixed code goes straight into current. The adaptive part reads PitchMax samples
            // back, so later subframes see earlier ones of the same frame.
            DecodeFixedCodebook(current, s, lag, i, rate_);
            DecodeAdaptiveCodebook(kernels_, adaptive, excitation + i * SubFrLen, lag, s.lagOffset, s.gainIndex, rate_);
            for (int j = 0; j < SubFrLen; ++j)
                current[j] = add(shl(current[j], 1), adaptive[j]);
        }
        for (int i = 0; i < Frame; ++i)
            out[i] = excitation[PitchMax + i];

        // Voicing analysis and the pitch post-filter work on a normalized copy.
        NormalizeVector(excitation, PitchMax + Frame);
        // Uses the lag of subframes 2 and 3.
        concealLag_ = voicedLag(excitation, params.openLoopLag[1]);
        PitchFilter filters[SubFrames];
        for (int i = 0; i < SubFrames; ++i)
            filters[i] = ChoosePitchFilter(excitation, params.openLoopLag[i >> 1], i, rate_);

        for (int i = 0; i < PitchMax; ++i)
            excitation[i] = prevExcitation_[i];
        for (int i = 0; i < Frame; ++i)
            excitation[PitchMax + i] = out[i];
        for (int i = 0; i < SubFrames; ++i)
            ApplyPitchFilter(out, excitation, filters[i], i);
    }

    // The lag to repeat if the next frame is lost, or 0 when the frame is unvoiced.
    Word16 voicedLag(const Word16* excitation, Word16 openLoopLag) const
    {
        constexpr int Span = 2 * SubFrLen;
        constexpr int Spread = 3;
        const Word16* x = excitation + PitchMax + Frame - Span;
        if (openLoopLag > PitchMax - Spread)
            openLoopLag = PitchMax - Spread;

        // With both energies in range, no partial sum of a cross-correlation can leave it.
        const Word16* earliest = x - (openLoopLag + Spread);
        // The exact path's doubled dot product equals the L_mac result when no partial sum can
        // saturate.
        const bool exact = ChainsStayInRange(Energy(kernels_, earliest, Span + 2 * Spread), Energy(kernels_, x, Span));
        auto correlate = [&](const Word16* a, const Word16* b) {
            if (exact)
                return 2 * kernels_.dot(a, b, Span);
            Word32 acc = 0;
            for (int j = 0; j < Span; ++j)
                acc = L_mac(acc, a[j], b[j]);
            return acc;
        };

        Word32 best = 0;
        Word16 lag = openLoopLag;
        for (int i = openLoopLag - Spread; i <= openLoopLag + Spread; ++i) {
            const Word32 c = correlate(x, x - i);
            if (c > best) {
                best = c;
                lag = static_cast<Word16>(i);
            }
        }
        if (best <= 0)
            return 0;

        const Word16 energy = round_w(SaturatingEnergy(kernels_, x, Span));
        const Word16 cross = round_w(best);
        if (cross <= 0)
            return 0;
        const Word16 lagEnergy = round_w(SaturatingEnergy(kernels_, x - lag, Span));

        // The frame is voiced when cross² > energy * lagEnergy / 8. Example: energies 1000 give
        // 250000 on this side; cross 400 gives 320000, which is voiced, while cross 300 gives
        // 180000, which is not.
        Word32 acc = L_shr(L_mult(lagEnergy, energy), 3);
        acc = L_msu(acc, cross, cross);
        return acc < 0 ? lag : 0;
    }

    // Conceals an erased frame: repeats the last pitch period for a voiced
    // frame, noise for an unvoiced one, silence after too many losses.
    void regenerate(Word16* excitation, Word16* out)
    {
        // The third consecutive loss mutes the output and clears all history.
        if (erasedCount_ >= ErrMaxNum) {
            for (int i = 0; i < Frame; ++i)
                out[i] = 0;
            for (int i = 0; i < PitchMax + Frame; ++i)
                excitation[i] = 0;
            return;
        }
        if (concealLag_ != 0) {
            // When the lag is shorter than the frame, the copy reads samples written earlier in
            // this loop, so the last period repeats.
            for (int i = 0; i < Frame; ++i)
                excitation[PitchMax + i] = excitation[PitchMax - concealLag_ + i];
            for (int i = 0; i < Frame; ++i) {
                excitation[PitchMax + i] = mult(excitation[PitchMax + i], 0x6000);
                out[i] = excitation[PitchMax + i];
            }
            return;
        }
        for (int i = 0; i < Frame; ++i)
            out[i] = mult(concealGain_, NextRandom(randomSeed_));
        for (int i = 0; i < PitchMax + Frame; ++i)
            excitation[i] = 0;
    }

    const Rate rate_;
    const Kernels& kernels_;
    Word16 erasedCount_ = 0;
    Word16 concealGain_ = 0;
    Word16 concealLag_ = 0;
    Word16 randomSeed_ = 0;
    Word16 prevLsp_[LpcOrder];
    Word16 prevExcitation_[PitchMax] = {};
    SynthesisFilter synthesis_;
    FormantPostFilter postFilter_;
};

} // namespace celp

// Uses the kernels chosen by BestKernels.
CelpDecoder::CelpDecoder(celp::Rate rate) : CelpDecoder(rate, celp::BestKernels()) {}

CelpDecoder::CelpDecoder(celp::Rate rate, const celp::Kernels& kernels)
    : core_(std::make_unique<celp::DecoderCore>(rate, kernels))
{}

CelpDecoder::~CelpDecoder() = default;

void CelpDecoder::decode(const uint8_t* frame, int16_t* pcm) { core_->decode(frame, pcm); }

} // namespace qwfc
