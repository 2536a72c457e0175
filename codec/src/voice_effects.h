#pragma once
// The voice effects played at normal speed: a vibrato and two echoes.

#include <array>
#include <cstdint>

namespace qwfc {

// The vibrato's sine table: 16384 * sin(2 pi i / 2000), rounded down, for i in 0..1999.
int VibratoSine(int index);

// A delay line whose length swings slowly around 17 samples, read through a
// first-order all-pass interpolator.
class Vibrato {
public:
    void reset();
    void apply(int16_t* samples, int count);

private:
    static constexpr int kLineLength = 50;

    int16_t next(int16_t x);

    std::array<int16_t, kLineLength> line_{};
    int16_t previousOutput_ = 0;
    int phaseBase_ = 0;
    int sampleCount_ = 0;
};

enum class EchoLength { Short, Long };

// A feedback echo: every sample comes back after the delay at 10000/16384 of its level.
class Echo {
public:
    static constexpr int kShortDelay = 160;
    static constexpr int kLongDelay = 504;

    void reset();
    void apply(int16_t* samples, int count, EchoLength length);

private:
    std::array<int16_t, kLongDelay> buffer_{};
    int writeIndex_ = 0;
};

} // namespace qwfc
