/*
 * Converts one frame's parameters to and from bytes, with fields written least significant bit
 * first one after another. The layout is: the LSP index, the two open-loop lags less PitchMin, the
 * lag offsets of subframes 1 and 3, four 12-bit gain words, four grid bits, then pulse signs and
 * positions whose widths depend on the rate. At 6.3 kbit/s the high parts of the four position
 * words are merged into one mixed-radix number. Unpack reads the same order and reports frames
 * that fail its range tests.
 */
#include "frame.h"

#include <cstring>

namespace qwfc::celp {
namespace {

// Fields follow one another least significant bit first across the whole frame.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : out_(out) {}

    // Bits are only ever ORed in, so the buffer must start zeroed; pos_ carries on across calls.
    void put(uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i, ++pos_)
            if ((value >> i) & 1u)
                out_[pos_ >> 3] = static_cast<uint8_t>(out_[pos_ >> 3] | (1u << (pos_ & 7)));
    }

private:
    uint8_t* out_;
    int pos_ = 0;
};

class BitReader {
public:
    explicit BitReader(const uint8_t* in) : in_(in) {}

    uint32_t get(int bits)
    {
        uint32_t value = 0;
        for (int i = 0; i < bits; ++i, ++pos_)
            value |= static_cast<uint32_t>((in_[pos_ >> 3] >> (pos_ & 7)) & 1u) << i;
        return value;
    }

private:
    const uint8_t* in_;
    int pos_ = 0;
};

constexpr int GainBits = 12;
constexpr uint32_t TrainBit = 1u << 11;
constexpr int HighLagByte = 123; // lag 141: the largest the frame may carry

// Position words at 6.3 kbit/s: low bits stored as they are, the high parts
// combined into one mixed-radix number.
constexpr int PositionLowBits63[SubFrames] = {16, 14, 16, 14};
constexpr int SignBits63[SubFrames] = {6, 5, 6, 5};
constexpr uint32_t MsbRadix[SubFrames] = {810, 90, 9, 1};
constexpr int MsbPositionBits = 13;
constexpr int PositionBits53 = 12;
constexpr int SignBits53 = 4;

// The 6.3 kbit/s gain word keeps its top bit for the train flag when the lag is short.
bool UsesTrainBit(Rate rate, Word16 lag) { return rate == Rate::Rate63 && lag < TrainLagLimit; }

} // namespace

void Pack(const FrameParams& params, Rate rate, uint8_t* frame)
{
    std::memset(frame, 0, static_cast<size_t>(FrameBytes(rate)));
    BitWriter out(frame);
    out.put(static_cast<uint32_t>(params.lspIndex), 24);
    out.put(static_cast<uint32_t>(params.openLoopLag[0] - PitchMin), 8);
    out.put(static_cast<uint32_t>(params.openLoopLag[1] - PitchMin), 8);
    out.put(static_cast<uint32_t>(params.sub[1].lagOffset), 2);
    out.put(static_cast<uint32_t>(params.sub[3].lagOffset), 2);
    for (int i = 0; i < SubFrames; ++i) {
        const SubframeParams& s = params.sub[i];
        // The gain word is gainIndex · NumOfGainLev + gainLevel; at 6.3 kbit/s a set train adds
        // TrainBit.
        uint32_t gain = static_cast<uint32_t>(s.gainIndex * NumOfGainLev + s.gainLevel);
        if (rate == Rate::Rate63 && s.train != 0)
            gain |= TrainBit;
        out.put(gain, GainBits);
    }
    for (const SubframeParams& s : params.sub)
        out.put(static_cast<uint32_t>(s.grid), 1);

    if (rate == Rate::Rate53) {
        for (const SubframeParams& s : params.sub)
            out.put(static_cast<uint32_t>(s.pulseSigns), SignBits53);
        for (const SubframeParams& s : params.sub)
            out.put(static_cast<uint32_t>(s.pulsePositions), PositionBits53);
        return;
    }
    uint32_t msb = 0;
    for (int i = 0; i < SubFrames; ++i)
        msb += (static_cast<uint32_t>(params.sub[i].pulsePositions) >> PositionLowBits63[i]) * MsbRadix[i];
    // A zero bit precedes the position fields; Unpack skips it.
    out.put(0, 1);
    out.put(msb, MsbPositionBits);
    for (int i = 0; i < SubFrames; ++i)
        out.put(static_cast<uint32_t>(params.sub[i].pulsePositions), PositionLowBits63[i]);
    for (int i = 0; i < SubFrames; ++i)
        out.put(static_cast<uint32_t>(params.sub[i].pulseSigns), SignBits63[i]);
}

bool Unpack(const uint8_t* frame, Rate rate, FrameParams& params)
{
    BitReader in(frame);
    params.lspIndex = static_cast<Word32>(in.get(24));
    for (Word16& lag : params.openLoopLag) {
        const uint32_t byte = in.get(8);
        // Lag bytes above HighLagByte mark the frame invalid, and the remaining fields are left
        // unread.
        if (byte > HighLagByte)
            return true;
        lag = static_cast<Word16>(byte + PitchMin);
    }
    // The offsets of subframes 0 and 2 are not sent; they are always 1.
    params.sub[0].lagOffset = 1;
    params.sub[1].lagOffset = static_cast<Word16>(in.get(2));
    params.sub[2].lagOffset = 1;
    params.sub[3].lagOffset = static_cast<Word16>(in.get(2));

    for (int i = 0; i < SubFrames; ++i) {
        SubframeParams& s = params.sub[i];
        uint32_t gain = in.get(GainBits);
        int entries = NbFilt170;
        s.train = 0;
        // When the train bit applies, bit 11 is the train flag, the low 11 bits hold the gain, and
        // only NbFilt085 entries are valid.
        if (UsesTrainBit(rate, params.openLoopLag[i >> 1])) {
            s.train = static_cast<Word16>(gain >> 11);
            gain &= TrainBit - 1;
            entries = NbFilt085;
        }
        s.gainIndex = static_cast<Word16>(gain / NumOfGainLev);
        // A gain index beyond the chosen table marks the frame invalid.
        if (s.gainIndex >= entries)
            return true;
        s.gainLevel = static_cast<Word16>(gain % NumOfGainLev);
    }
    for (SubframeParams& s : params.sub)
        s.grid = static_cast<Word16>(in.get(1));

    if (rate == Rate::Rate53) {
        for (SubframeParams& s : params.sub)
            s.pulseSigns = static_cast<Word16>(in.get(SignBits53));
        for (SubframeParams& s : params.sub)
            s.pulsePositions = static_cast<Word32>(in.get(PositionBits53));
        return false;
    }
    in.get(1); // unused bit
    uint32_t msb = in.get(MsbPositionBits);
    uint32_t high[SubFrames];
    for (int i = 0; i < SubFrames; ++i) {
        // Division and remainder undo the mixed radix: 1021 gives 1 (rest 211), 2 (rest 31), 3
        // (rest 4) and 4.
        high[i] = msb / MsbRadix[i];
        msb %= MsbRadix[i];
    }
    for (int i = 0; i < SubFrames; ++i)
        params.sub[i].pulsePositions =
            static_cast<Word32>((high[i] << PositionLowBits63[i]) | in.get(PositionLowBits63[i]));
    for (int i = 0; i < SubFrames; ++i)
        params.sub[i].pulseSigns = static_cast<Word16>(in.get(SignBits63[i]));
    return false;
}

} // namespace qwfc::celp
