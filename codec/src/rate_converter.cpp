#include "qwfc/rate_converter.h"

#include <algorithm>

namespace qwfc {

namespace {

constexpr std::array<int16_t, RateConverter::kTaps> kLowPass{
    -3,    -46,   -86,  -87,   5,    196,  379,   360,   -15,  -676, -1245,
    -1159, 23,    2285, 5032,  7291, 8164, 7291,  5032,  2285, 23,   -1159,
    -1245, -676,  -15,  360,   379,  196,  5,     -87,   -86,  -46,  -3};

// Gain of about 1.092 that the down path applies, scaled by 16384.
constexpr int32_t kDownGain = 17890;

int16_t saturate(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

} // namespace

void RateConverter::reset(int up, int down) {
    up_ = up;
    down_ = down;
    downLine_.fill(0);
    upLine_.fill(0);
}

int32_t RateConverter::filter(DelayLine& line, int16_t x) {
    std::copy_backward(line.begin(), line.end() - 1, line.end());
    line[0] = x;
    int32_t acc = 0;
    for (int k = 0; k < kTaps; ++k) acc += kLowPass[k] * line[k];
    return acc;
}

void RateConverter::downConvert(const int16_t* in, int16_t* out, int n) {
    int16_t* stage = intermediate_.data();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < up_; ++j) {
            const int32_t v = (up_ * filter(downLine_, j == 0 ? in[i] : 0)) >> 15;
            stage[i * up_ + j] = saturate((v * kDownGain) >> 14);
        }
    }
    const int produced = n * up_ / down_;
    for (int k = 0; k < produced; ++k) out[k] = stage[k * down_];
}

void RateConverter::upConvert(const int16_t* in, int16_t* out, int n) {
    int16_t* stage = intermediate_.data();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < down_; ++j)
            stage[i * down_ + j] = saturate((down_ * filter(upLine_, j == 0 ? in[i] : 0)) >> 15);
    }
    const int produced = n * down_ / up_;
    for (int k = 0; k < produced; ++k) out[k] = stage[k * up_];
}

} // namespace qwfc
