/*
 * Rebuilds a subframe's excitation from its coded parameters. The adaptive part periodically
 * extends the past excitation at the closed-loop lag, then filters it with the taps of a pitch
 * gain entry. Plain integers are used where a bound shows no partial sum can saturate; otherwise
 * the saturating chain runs. The fixed part places signed pulses of one amplitude and then repeats
 * them at the pitch lag. At 6.3 kbit/s the pulses come from a combinatorial index and may form a
 * pulse train; at 5.3 kbit/s they come from an algebraic index and get pitch sharpening.
 */
#include "excitation.h"

#include "dsp.h"
#include "tables.h"

namespace qwfc::celp {

// Reads from PitchMax - lag - HalfOrder, so lag + HalfOrder must not exceed PitchMax.
void PitchResidual(Word16* out, const Word16* pastExcitation, Word16 lag)
{
    constexpr int HalfOrder = ClPitchOrd / 2;
    for (int i = 0; i < HalfOrder; ++i)
        out[i] = pastExcitation[PitchMax - lag - HalfOrder + i];
    // The last lag samples, repeated as often as the subframe needs.
    const Word16* period = pastExcitation + PitchMax - lag;
    // phase wraps at lag, so with lag 18 the output at HalfOrder + 18 repeats period[0].
    for (int i = 0, phase = 0; i < SubFrLen + HalfOrder; ++i, phase = phase + 1 == lag ? 0 : phase + 1)
        out[HalfOrder + i] = period[phase];
}

const Word16* PitchGainEntry(Rate rate, Word16 openLoopLag, Word16 gainIndex)
{
    // Only 6.3 kbit/s frames with a short open-loop lag use the smaller gain table.
    const bool small = rate == Rate::Rate63 && openLoopLag < TrainLagLimit;
    return (small ? AcbkGainTable085 : AcbkGainTable170) + gainIndex * AcbkGainEntry;
}

void DecodeAdaptiveCodebook(const Kernels& kernels, Word16 out[SubFrLen], const Word16* pastExcitation,
                            Word16 openLoopLag, Word16 lagOffset, Word16 gainIndex, Rate rate)
{
    Word16 residual[SubFrLen + ClPitchOrd - 1];
    PitchResidual(residual, pastExcitation, static_cast<Word16>(openLoopLag - Pstep + lagOffset));
    const Word16* taps = PitchGainEntry(rate, openLoopLag, gainIndex);
    // The sum of the tap magnitudes times the largest residual magnitude, doubled, bounds every
    // partial sum of the L_mac chain; within MaxWord32 the plain sum is exact.
    const bool plain =
        2 * MagnitudeSum(taps, ClPitchOrd) * PeakMagnitude(residual, SubFrLen + ClPitchOrd - 1) <= MaxWord32;
    Word32 sums[SubFrLen];
    if (plain)
        kernels.filter(residual, taps, ClPitchOrd, sums, SubFrLen);
    if (plain) {
        // round_w(L_shl(2 sum, 1)): the rounded high half of 4 sum, clamped where the shift saturates.
        for (int i = 0; i < SubFrLen; ++i)
            out[i] = saturate((sums[i] + 0x2000) >> 14);
        return;
    }
    // Otherwise the saturating chain runs sample by sample, as the values are defined.
    for (int i = 0; i < SubFrLen; ++i) {
        Word32 acc = 0;
        for (int j = 0; j < ClPitchOrd; ++j)
            acc = L_mac(acc, residual[i + j], taps[j]);
        out[i] = round_w(L_shl(acc, 1));
    }
}

void PulseTrain(Word16* dst, const Word16* src, Word16 lag)
{
    // Keeping the original pulses makes in-place calls add only the original pulses, never copies
    // already added.
    Word16 pulses[SubFrLen];
    for (int i = 0; i < SubFrLen; ++i) {
        pulses[i] = src[i];
        dst[i] = src[i];
    }
    // For lag L, a pulse at p also appears at p + L, p + 2L and so on while inside the subframe;
    // the additions saturate.
    for (int start = lag; start < SubFrLen; start += lag)
        for (int i = start; i < SubFrLen; ++i)
            dst[i] = add(dst[i], pulses[i - start]);
}

namespace {

void Multipulse(Word16 out[SubFrLen], const SubframeParams& params, Word16 openLoopLag, int subframe)
{
    const Word16 amplitude = FcbkGainTable[params.gainLevel];
    // Starting the count at MaxPulseNum minus this subframe's pulse count selects the table rows
    // for that many pulses.
    int taken = MaxPulseNum - PulseCountTable[subframe];
    Word32 rest = params.pulsePositions;
    for (int i = 0; i < SubFrLen / Sgrid && taken < MaxPulseNum; ++i) {
        const Word32 skip = CombinatorialTable[taken][i];
        // When the remaining index reaches the table entry, grid slot i holds no pulse: the entry
        // is subtracted and the slot skipped. Otherwise a pulse goes there, and the loop stops
        // once all pulses are placed.
        if (L_sub(rest, skip) >= 0) {
            rest = L_sub(rest, skip);
            continue;
        }
        ++taken;
        // Sign bits are read from the top down, one per pulse in placement order.
        const bool negative = (params.pulseSigns & (1 << (MaxPulseNum - taken))) != 0;
        out[params.grid + Sgrid * i] = negative ? negate(amplitude) : amplitude;
    }
    if (params.train != 0)
        PulseTrain(out, out, openLoopLag);
}

void Algebraic(Word16 out[SubFrLen], const SubframeParams& params, Word16 openLoopLag)
{
    const Word16 amplitude = FcbkGainTable[params.gainLevel];
    Word32 positions = params.pulsePositions;
    for (int i = 0; i < NumPulses53; ++i) {
        // Pulse i sits on track 2i + grid, at eight times its 3-bit index: index 5 on grid 1 for
        // pulse 0 gives position 41.
        const int pos = (positions & 7) * 8 + 2 * i + params.grid;
        positions >>= 3;
        // The last track reaches past the subframe; such a position carries no pulse.
        if (pos < SubFrLen)
            out[pos] = (params.pulseSigns & (1 << i)) != 0 ? amplitude : negate(amplitude);
    }

    // Pitch sharpening at the lag the gain entry implies.
    const int lag = openLoopLag - 1 + params.lagOffset + Epsi170Table[params.gainIndex];
    if (lag < TrainLagLimit) {
        const Word16 gain = Gain170Table[params.gainIndex];
        // out[i - lag] may already be sharpened, so each pulse recurs at every multiple of lag.
        for (int i = lag; i < SubFrLen; ++i)
            out[i] = add(out[i], mult(out[i - lag], gain));
    }
}

} // namespace

void DecodeFixedCodebook(Word16 out[SubFrLen], const SubframeParams& params, Word16 openLoopLag, int subframe,
                         Rate rate)
{
    // Both decoders write only pulse positions, so every other sample must start at zero.
    for (int i = 0; i < SubFrLen; ++i)
        out[i] = 0;
    if (rate == Rate::Rate63)
        Multipulse(out, params, openLoopLag, subframe);
    else
        Algebraic(out, params, openLoopLag);
}

} // namespace qwfc::celp
