#include "rate_converter.h"

#include <algorithm>

namespace qwfc {

namespace {

constexpr std::array<int16_t, RateConverter::kTaps> kLowPass{
    -3,   -46,  -86,  -87, 5,     196,   379,  360, -15, -676, -1245, -1159, 23,  2285, 5032, 7291, 8164,
    7291, 5032, 2285, 23,  -1159, -1245, -676, -15, 360, 379,  196,   5,     -87, -86,  -46,  -3};

// Gain of about 1.092 that the down path applies, scaled by 16384.
constexpr int32_t kDownGain = 17890;

int16_t Saturate(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

} // namespace

void RateConverter::reset(int up, int down)
{
    up_ = up;
    down_ = down;
    downPath_.samples.fill(0);
    upPath_.samples.fill(0);
}

// The low-pass output at one sample of the zero-stuffed signal, `position`
// counted at the intermediate rate from the frame's first input sample. Only
// every `interpolation`-th tap meets a real sample; the stuffed zeros add nothing.
int32_t RateConverter::Path::filterAt(int position, int interpolation) const
{
    const int newest = position / interpolation;
    int32_t acc = 0;
    for (int tap = position % interpolation, index = kHistory + newest; tap < kTaps; tap += interpolation, --index)
        acc += kLowPass[tap] * samples[index];
    return acc;
}

void RateConverter::Path::take(const int16_t* in, int n) { std::copy_n(in, n, samples.begin() + kHistory); }

void RateConverter::Path::keepHistory(int n) { std::copy_n(samples.begin() + n, kHistory, samples.begin()); }

void RateConverter::downConvert(const int16_t* in, int16_t* out, int n)
{
    downPath_.take(in, n);
    const int produced = n * up_ / down_;
    for (int k = 0; k < produced; ++k) {
        const int32_t v = (up_ * downPath_.filterAt(k * down_, up_)) >> 15;
        out[k] = Saturate((v * kDownGain) >> 14);
    }
    downPath_.keepHistory(n);
}

void RateConverter::upConvert(const int16_t* in, int16_t* out, int n)
{
    upPath_.take(in, n);
    const int produced = n * down_ / up_;
    for (int k = 0; k < produced; ++k)
        out[k] = Saturate((down_ * upPath_.filterAt(k * up_, down_)) >> 15);
    upPath_.keepHistory(n);
}

} // namespace qwfc
