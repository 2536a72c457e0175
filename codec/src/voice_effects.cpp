#include "voice_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qwfc {

namespace {

constexpr int kSineLength = 2000;
constexpr int kSineScale = 16384;
constexpr int kVibratoRate = 2;      // sine table steps per sample
constexpr int kVibratoDepth = 8 * 2; // the delay swings up to 16 samples either way

constexpr int kEchoGain = 10000; // over 16384

std::array<int16_t, kSineLength> MakeSineTable()
{
    std::array<int16_t, kSineLength> table{};
    for (int i = 0; i < kSineLength; ++i) {
        const double value = kSineScale * std::sin(2 * std::numbers::pi * i / kSineLength);
        // Where the true value is a whole number (0, +-16384) the computed one may
        // land a hair below it; take the whole number rather than the floor.
        const double nearest = std::round(value);
        table[i] = static_cast<int16_t>(std::abs(value - nearest) < 1e-6 ? nearest : std::floor(value));
    }
    return table;
}

} // namespace

int VibratoSine(int index)
{
    static const std::array<int16_t, kSineLength> table = MakeSineTable();
    return table[index];
}

void Vibrato::reset() { *this = Vibrato{}; }

void Vibrato::apply(int16_t* samples, int count)
{
    for (int i = 0; i < count; ++i)
        samples[i] = next(samples[i]);
}

int16_t Vibrato::next(int16_t x)
{
    int phase = kVibratoRate * sampleCount_ + phaseBase_;
    if (phase >= kSineLength) {
        phase -= kSineLength;
        sampleCount_ = 0;
        phaseBase_ = phase;
    }
    // The swing splits into whole samples of delay and a fraction (in 1/256) that
    // the all-pass interpolation supplies.
    const int swing = (VibratoSine(phase) * kVibratoDepth) >> 6;
    const int whole = kVibratoDepth + 1 + (swing >> 8);
    const int fraction = swing & 255;

    std::copy_backward(line_.begin(), line_.end() - 1, line_.end());
    line_[0] = x;

    const int weight = 256 - fraction;
    const auto y =
        static_cast<int16_t>(line_[whole + 1] + ((line_[whole] * weight) >> 8) - ((previousOutput_ * weight) >> 8));
    previousOutput_ = y;
    ++sampleCount_;
    return y;
}

void Echo::reset() { *this = Echo{}; }

void Echo::apply(int16_t* samples, int count, EchoLength length)
{
    const int delay = length == EchoLength::Short ? kShortDelay : kLongDelay;
    int readIndex = (writeIndex_ + kLongDelay - delay) % kLongDelay;
    for (int i = 0; i < count; ++i) {
        const auto y = static_cast<int16_t>(samples[i] + ((kEchoGain * buffer_[readIndex]) >> 14));
        samples[i] = y;
        buffer_[writeIndex_] = y;
        writeIndex_ = (writeIndex_ + 1) % kLongDelay;
        readIndex = (readIndex + 1) % kLongDelay;
    }
}

} // namespace qwfc
