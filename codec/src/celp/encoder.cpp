/*
 * Turns each frame of 240 PCM samples into one frame's coded parameters. The frame is high-pass
 * filtered and LPC-analysed, the last subframe's LPC set is quantized as LSPs, and the speech is
 * perceptually weighted. Open-loop pitch lags and harmonic shapers come from a normalized copy of
 * the weighted speech and its past, and each subframe is then searched against the LPC filter the
 * decoder will rebuild. The filters, prevLsp_, prevWeighted_, prevExcitation_ and taming_ carry
 * state from one frame to the next, so frames must be encoded in order. CelpEncoder owns an
 * EncoderCore and packs its parameters into bytes.
 */
#include "encoder_core.h"

#include "dsp.h"
#include "excitation.h"
#include "lsp.h"
#include "multipulse_search.h"
#include "tables.h"

#include "celp.h"

#include <algorithm>

namespace qwfc::celp {

EncoderCore::EncoderCore(Rate rate, const Kernels& kernels) : rate_(rate), kernels_(kernels)
{
    // The first frame's LSP conversion and quantization need a previous LSP vector, so the DC
    // table stands in as that vector.
    std::copy(LspDcTable, LspDcTable + LpcOrder, prevLsp_);
}

template <typename T>
void EncoderCore::trace(std::string_view stage, int subframe, const T* values, int count)
{
    // Without an attached trace this returns before any copying, so tracing costs nothing
    // otherwise.
    if (trace_ == nullptr)
        return;
    // Widened to Word32 for the trace interface; count must not exceed Frame.
    Word32 copy[Frame];
    std::copy(values, values + count, copy);
    trace_->record(stage, subframe, std::span<const Word32>(copy, static_cast<size_t>(count)));
}

void EncoderCore::encode(const int16_t* pcm, FrameParams& params)
{
    // The 5.3 kbit/s algebraic search is reset once per frame, before any subframe search.
    if (rate_ == Rate::Rate53)
        algebraic_.startFrame();

    Word16 signal[Frame];
    std::copy(pcm, pcm + Frame, signal);
    highPass_.apply(signal, Frame);
    trace("hp", -1, signal, Frame);

    Word16 lpc[SubFrames * LpcOrder];
    lpcAnalyzer_.analyze(kernels_, signal, lpc);
    trace("unqlpc", -1, lpc, SubFrames * LpcOrder);

    Word16 lsp[LpcOrder];
    LpcToLsp(lpc + (SubFrames - 1) * LpcOrder, prevLsp_, lsp);
    trace("lsp", -1, lsp, LpcOrder);
    // prevLsp_ still holds the previous frame's vector here; it is replaced only after
    // interpolation below.
    params.lspIndex = QuantizeLsp(lsp, prevLsp_);
    trace("lspid", -1, &params.lspIndex, 1);

    // The weighting filter below overwrites signal in place, so the analyzer must take the
    // high-passed frame first.
    lpcAnalyzer_.delayFrame(signal);
    Word16 weights[SubFrames * WeightsPerSubframe];
    PerceptualWeights(lpc, weights);
    trace("perlpc", -1, weights, SubFrames * WeightsPerSubframe);
    weightingFilter_.apply(signal, weights);
    trace("wsp", -1, signal, Frame);

    // Pitch analysis runs on a normalized copy of the weighted speech and its past.
    Word16 history[PitchMax + Frame];
    std::copy(prevWeighted_, prevWeighted_ + PitchMax, history);
    std::copy(signal, signal + Frame, history + PitchMax);
    NormalizeVector(history, PitchMax + Frame);
    // One lag for each pair of subframes, analysed from the first sample of subframe 0 and of
    // subframe 2.
    for (int i = 0; i < SubFrames / 2; ++i)
        params.openLoopLag[i] = EstimatePitch(kernels_, history, PitchMax + i * 2 * SubFrLen);
    trace("olp", -1, params.openLoopLag, 2);

    HarmonicShaper shapers[SubFrames];
    Word16 shaperValues[2 * SubFrames];
    for (int i = 0; i < SubFrames; ++i) {
        // Subframe i uses the open-loop lag of its pair, i >> 1.
        shapers[i] = FindHarmonicShaper(kernels_, history, PitchMax + i * SubFrLen, params.openLoopLag[i >> 1]);
        shaperValues[2 * i] = shapers[i].lag;
        shaperValues[2 * i + 1] = shapers[i].gain;
    }
    trace("pw", -1, shaperValues, 2 * SubFrames);

    // history is rebuilt without normalization because the shaper must filter the true weighted
    // samples.
    std::copy(prevWeighted_, prevWeighted_ + PitchMax, history);
    std::copy(signal, signal + Frame, history + PitchMax);
    // The last PitchMax weighted samples are kept for the next frame before the shaper overwrites
    // signal.
    std::copy(history + Frame, history + Frame + PitchMax, prevWeighted_);
    for (int i = 0; i < SubFrames; ++i)
        ApplyHarmonicShaper(signal, history, i * SubFrLen, shapers[i]);
    trace("hnf", -1, signal, Frame);

    // The searches work with the LPC filter the decoder will have.
    InverseQuantizeLsp(lsp, prevLsp_, params.lspIndex, false);
    trace("qntlsp", -1, lsp, LpcOrder);
    Word16 decodedLpc[SubFrames * LpcOrder];
    InterpolateLsp(decodedLpc, lsp, prevLsp_);
    trace("qntlpc", -1, decodedLpc, SubFrames * LpcOrder);
    std::copy(lsp, lsp + LpcOrder, prevLsp_);

    for (int sfc = 0; sfc < SubFrames; ++sfc)
        encodeSubframe(signal + sfc * SubFrLen, sfc, decodedLpc + sfc * LpcOrder, weights + sfc * WeightsPerSubframe,
                       shapers[sfc], params);
}

// signal enters as a subframe of shaped speech and leaves as its total excitation. It becomes the
// search target, then the fixed codebook output, then the sum with the adaptive contribution.
void EncoderCore::encodeSubframe(Word16* signal, int sfc, const Word16* lpc, const Word16* weights,
                                 HarmonicShaper shaper, FrameParams& params)
{
    SubframeParams& sub = params.sub[sfc];

    Word16 impulse[SubFrLen];
    WeightedSynthesis::impulseResponse(impulse, lpc, weights, shaper);
    trace("impresp", sfc, impulse, SubFrLen);
    // Subtracting the synthesis filter's ringing from earlier subframes leaves the target that the
    // codebooks must match.
    synthesis_.subtractRinging(signal, lpc, weights, shaper);
    trace("target", sfc, signal, SubFrLen);

    SearchAdaptiveCodebook(kernels_, signal, impulse, prevExcitation_, params, sfc, rate_, taming_,
                           lpcAnalyzer_.toneDetected());
    const Word16 choice[] = {sub.lagOffset, sub.gainIndex};
    trace("acbk", sfc, choice, 2);
    trace("target2", sfc, signal, SubFrLen);

    const Word16 lag = params.openLoopLag[sfc >> 1];
    if (rate_ == Rate::Rate63)
        SearchMultipulse(kernels_, signal, signal, impulse, lag, sfc, sub);
    else
        algebraic_.search(kernels_, signal, signal, impulse, static_cast<Word16>(lag - Pstep + sub.lagOffset),
                          sub.gainIndex, sub);
    const Word32 fixed[] = {sub.gainLevel, sub.grid, sub.train, sub.pulseSigns, sub.pulsePositions};
    trace("fcbk", sfc, fixed, 5);
    trace("fexc", sfc, signal, SubFrLen);

    Word16 adaptive[SubFrLen];
    // This is decoded before prevExcitation_ shifts, because pastExcitation must point PitchMax
    // samples before this subframe.
    DecodeAdaptiveCodebook(kernels_, adaptive, prevExcitation_, lag, sub.lagOffset, sub.gainIndex, rate_);
    std::copy(prevExcitation_ + SubFrLen, prevExcitation_ + PitchMax, prevExcitation_);
    for (int i = 0; i < SubFrLen; ++i) {
        // The fixed contribution counts twice; add saturates the sum.
        signal[i] = add(shl(signal[i], 1), adaptive[i]);
        prevExcitation_[PitchMax - SubFrLen + i] = signal[i];
    }
    trace("exc", sfc, signal, SubFrLen);

    taming_.update(lag, sub.lagOffset, sub.gainIndex, rate_);
    trace("err", sfc, taming_.errors(), Taming::Blocks);

    // This must follow the excitation update, so that the next subframe's ringing comes from this
    // excitation.
    synthesis_.update(signal, lpc, weights);
}

} // namespace qwfc::celp

namespace qwfc {

CelpEncoder::CelpEncoder(celp::Rate rate) : CelpEncoder(rate, celp::BestKernels()) {}

// The core keeps kernels by reference, so they must outlive the encoder.
CelpEncoder::CelpEncoder(celp::Rate rate, const celp::Kernels& kernels)
    : core_(std::make_unique<celp::EncoderCore>(rate, kernels))
{}

CelpEncoder::~CelpEncoder() = default;

void CelpEncoder::encode(const int16_t* pcm, uint8_t* frame)
{
    // A fresh FrameParams each frame; Pack writes FrameBytes(rate) bytes.
    celp::FrameParams params;
    core_->encode(pcm, params);
    celp::Pack(params, core_->rate(), frame);
}

} // namespace qwfc
