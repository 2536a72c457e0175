/*
 * Converts a mono float signal from one sample rate to another with a Blackman-windowed sinc
 * filter, fed in pieces. Create first builds a table of taps with one row per phase, and gives up
 * if the cancel flag is set meanwhile. After that, push appends input and emits every output whose
 * input window is complete, and finish emits the rest as if silence followed. Input is kept in a
 * sliding buffer whose absolute start is tracked in keptStart_, so positions stay valid after
 * older samples are dropped.
 */
#include "convert/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace quillet::convert {
namespace {

// Zero crossings of the sinc on each side of the centre, at the cutoff.
constexpr int kZeroCrossings = 16;

// The Blackman window over [-1, 1].
double Window(double x)
{
    return 0.42 + 0.5 * std::cos(std::numbers::pi * x) + 0.08 * std::cos(2 * std::numbers::pi * x);
}

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

} // namespace

std::optional<Resampler> Resampler::Create(std::uint32_t fromRate, std::uint32_t toRate, const jobs::CancelFlag& cancel)
{
    Resampler resampler(fromRate, toRate);
    if (!resampler.buildTaps(cancel))
        return std::nullopt;
    return resampler;
}

// The cutoff is the lower Nyquist limit relative to the input: 16000 to 8000 Hz gives 0.5, which
// widens the window to ceil(16 / 0.5) = 32 samples on each side. Because of the gcd, outputs fall
// on only to / gcd distinct fractions of an input sample.
Resampler::Resampler(std::uint32_t fromRate, std::uint32_t toRate)
    : from_(fromRate),
      to_(toRate),
      cutoff_(std::min(1.0, static_cast<double>(toRate) / fromRate)),
      halfWidth_(static_cast<int>(std::ceil(kZeroCrossings / cutoff_))),
      phaseStep_(std::gcd(from_, to_))
{}

bool Resampler::buildTaps(const jobs::CancelFlag& cancel)
{
    // There is one row of 2 * halfWidth_ taps per phase. From 11025 to 8000 Hz the gcd is 25,
    // which gives 320 rows. At equal rates a single row remains, which is zero at every nonzero
    // integer distance and so passes samples through unchanged.
    const std::uint64_t phases = to_ / phaseStep_;
    taps_.reserve(phases * 2 * static_cast<std::size_t>(halfWidth_));
    for (std::uint64_t phase = 0; phase < phases; ++phase) {
        if (cancel)
            return false;
        const double fraction = static_cast<double>(phase) / static_cast<double>(phases);
        for (int k = -halfWidth_ + 1; k <= halfWidth_; ++k) {
            const double distance = k - fraction;
            taps_.push_back(static_cast<float>(cutoff_ * Sinc(cutoff_ * distance) * Window(distance / halfWidth_)));
        }
    }
    return true;
}

std::uint64_t Resampler::outputCount(std::uint64_t inputCount) const { return (inputCount * to_ + from_ - 1) / from_; }

float Resampler::sampleAt(std::uint64_t index) const
{
    return index >= keptStart_ && index < received_ ? kept_[index - keptStart_] : 0.0f;
}

void Resampler::produce(std::uint64_t available, std::vector<float>& output)
{
    const std::uint64_t total = outputCount(received_);
    for (; next_ < total; ++next_) {
        // The output's position in input samples, whole and fraction.
        const std::uint64_t whole = next_ * from_ / to_;
        // An output needs input up to index whole + halfWidth_; until that sample has arrived, the
        // loop stops and waits for the next push.
        if (whole + static_cast<std::uint64_t>(halfWidth_) >= available)
            break;
        const std::uint64_t phase = next_ * from_ % to_ / phaseStep_;
        const float* tap = taps_.data() + phase * 2 * static_cast<std::uint64_t>(halfWidth_);
        double sum = 0;
        for (int k = -halfWidth_ + 1; k <= halfWidth_; ++k, ++tap) {
            const auto index = static_cast<std::int64_t>(whole) + k;
            if (index >= 0)
                sum += sampleAt(static_cast<std::uint64_t>(index)) * *tap;
        }
        output.push_back(static_cast<float>(sum));
    }
    // Input before the next output's window is no longer needed.
    const std::uint64_t needed = next_ * from_ / to_;
    const std::uint64_t keepFrom = needed > static_cast<std::uint64_t>(halfWidth_) ? needed - halfWidth_ : 0;
    if (keepFrom > keptStart_) {
        const auto drop = std::min<std::uint64_t>(keepFrom - keptStart_, kept_.size());
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(drop));
        keptStart_ += drop;
    }
}

void Resampler::push(std::span<const float> input, std::vector<float>& output)
{
    kept_.insert(kept_.end(), input.begin(), input.end());
    received_ += input.size();
    produce(received_, output);
}

// Half the largest value keeps whole + halfWidth_ from wrapping, so no output waits, and sampleAt
// reads every index past received_ as zero.
void Resampler::finish(std::vector<float>& output)
{
    // Past the end the input is silence.
    produce(UINT64_MAX / 2, output);
}

} // namespace quillet::convert
