#include "weighted_synthesis.h"

namespace qwfc::celp {
namespace {

void ShiftIn(Word16* delay, Word16 value)
{
    for (int j = LpcOrder - 1; j > 0; --j)
        delay[j] = delay[j - 1];
    delay[0] = value;
}

} // namespace

void WeightedSynthesis::impulseResponse(Word16* response, const Word16* lpc, const Word16* weights,
                                        HarmonicShaper shaper)
{
    Word16 fir[LpcOrder] = {};
    Word16 iir[LpcOrder] = {};
    Word16 history[PitchMax + SubFrLen] = {};

    Word32 acc = 0x04000000;
    for (int i = 0; i < SubFrLen; ++i) {
        for (int j = 0; j < LpcOrder; ++j)
            acc = L_mac(acc, lpc[j], fir[j]);
        const Word32 synthesized = L_shl(acc, 2);

        for (int j = 0; j < LpcOrder; ++j)
            acc = L_msu(acc, weights[j], fir[j]);
        acc = L_shl(acc, 1);
        ShiftIn(fir, round_w(synthesized));

        for (int j = 0; j < LpcOrder; ++j)
            acc = L_mac(acc, weights[LpcOrder + j], iir[j]);
        ShiftIn(iir, round_w(L_shl(acc, 2)));
        history[PitchMax + i] = iir[0];

        acc = L_msu(L_deposit_h(iir[0]), shaper.gain, history[PitchMax - shaper.lag + i]);
        response[i] = round_w(acc);
        acc = 0;
    }
}

void WeightedSynthesis::subtractRinging(Word16* target, const Word16* lpc, const Word16* weights,
                                        HarmonicShaper shaper) const
{
    Word16 fir[LpcOrder];
    Word16 iir[LpcOrder];
    for (int j = 0; j < LpcOrder; ++j) {
        fir[j] = firDelay_[j];
        iir[j] = iirDelay_[j];
    }
    Word16 history[PitchMax + SubFrLen];
    for (int i = 0; i < PitchMax; ++i)
        history[i] = weightedError_[i];

    for (int i = 0; i < SubFrLen; ++i) {
        Word32 acc = 0;
        for (int j = 0; j < LpcOrder; ++j)
            acc = L_mac(acc, lpc[j], fir[j]);
        const Word32 synthesized = L_shl(acc, 2);

        for (int j = 0; j < LpcOrder; ++j)
            acc = L_msu(acc, weights[j], fir[j]);
        ShiftIn(fir, round_w(synthesized));

        for (int j = 0; j < LpcOrder; ++j)
            acc = L_mac(acc, weights[LpcOrder + j], iir[j]);
        ShiftIn(iir, round_w(L_shl(acc, 2)));
        history[PitchMax + i] = iir[0];

        acc = L_deposit_h(sub(target[i], iir[0]));
        acc = L_mac(acc, shaper.gain, history[PitchMax - shaper.lag + i]);
        target[i] = round_w(acc);
    }
}

void WeightedSynthesis::update(const Word16* excitation, const Word16* lpc, const Word16* weights)
{
    for (int i = SubFrLen; i < PitchMax; ++i)
        weightedError_[i - SubFrLen] = weightedError_[i];

    for (int i = 0; i < SubFrLen; ++i) {
        Word32 acc = L_shr(L_deposit_h(excitation[i]), 3);
        for (int j = 0; j < LpcOrder; ++j)
            acc = L_mac(acc, lpc[j], firDelay_[j]);
        const Word32 synthesized = L_shl(acc, 2);

        for (int j = 0; j < LpcOrder; ++j)
            acc = L_msu(acc, weights[j], firDelay_[j]);
        ShiftIn(firDelay_, round_w(synthesized));

        for (int j = 0; j < LpcOrder; ++j)
            acc = L_mac(acc, weights[LpcOrder + j], iirDelay_[j]);
        ShiftIn(iirDelay_, round_w(L_shl(acc, 2)));
        weightedError_[PitchMax - SubFrLen + i] = iirDelay_[0];
    }
}

} // namespace qwfc::celp
