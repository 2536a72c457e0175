#pragma once
// The G.723.1 speech encoder: 240 samples in, one frame's parameters out.

#include "adaptive_search.h"
#include "algebraic_search.h"
#include "frame.h"
#include "lpc_analysis.h"
#include "weighted_synthesis.h"
#include "weighting.h"

#include <span>
#include <string_view>

namespace qwfc::celp {

// Receives the encoder's intermediate values, stage by stage, when attached.
class EncoderTrace {
public:
    virtual ~EncoderTrace() = default;
    // subframe is -1 for the stages that cover the whole frame.
    virtual void record(std::string_view stage, int subframe, std::span<const Word32> values) = 0;
};

class EncoderCore {
public:
    EncoderCore(Rate rate, const Kernels& kernels);

    void encode(const int16_t* pcm, FrameParams& params);
    void setTrace(EncoderTrace* trace) { trace_ = trace; }
    Rate rate() const { return rate_; }

private:
    template <typename T>
    void trace(std::string_view stage, int subframe, const T* values, int count);
    void encodeSubframe(Word16* signal, int sfc, const Word16* lpc, const Word16* weights, HarmonicShaper shaper,
                        FrameParams& params);

    Rate rate_;
    const Kernels& kernels_;
    HighPassFilter highPass_;
    LpcAnalyzer lpcAnalyzer_;
    WeightingFilter weightingFilter_;
    WeightedSynthesis synthesis_;
    Taming taming_;
    AlgebraicSearch algebraic_;
    Word16 prevLsp_[LpcOrder];
    Word16 prevWeighted_[PitchMax] = {};
    Word16 prevExcitation_[PitchMax] = {};
    EncoderTrace* trace_ = nullptr;
};

} // namespace qwfc::celp
