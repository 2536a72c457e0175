#pragma once
// A sample-rate converter for any pair of rates: each output sample is the
// input under a windowed-sinc low-pass whose cutoff is the lower of the two
// Nyquist frequencies, so nothing above the output's band folds back into it.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "jobs/Job.h"

namespace quillet::convert {

class Resampler {
public:
    // Nothing when `cancel` is set while the filter is worked out: for rates
    // with a small common divisor and far apart it has many taps.
    static std::optional<Resampler> Create(std::uint32_t fromRate, std::uint32_t toRate,
                                           const jobs::CancelFlag& cancel);

    // Takes more input and appends every output sample it now can.
    void push(std::span<const float> input, std::vector<float>& output);
    // Ends the input: appends the outputs that remain, so `inputCount` input
    // samples give OutputCount(inputCount) outputs in all.
    void finish(std::vector<float>& output);

    std::uint64_t outputCount(std::uint64_t inputCount) const;

private:
    Resampler(std::uint32_t fromRate, std::uint32_t toRate);
    // False when cancelled.
    bool buildTaps(const jobs::CancelFlag& cancel);
    float sampleAt(std::uint64_t index) const;
    void produce(std::uint64_t available, std::vector<float>& output);

    std::uint64_t from_;
    std::uint64_t to_;
    double cutoff_;           // of the input's Nyquist frequency, at most 1
    int halfWidth_;           // input samples each side of an output's position
    std::uint64_t phaseStep_; // from_ % to_ comes in multiples of it
    // The filter's 2 * halfWidth_ taps for each fraction an output's position can have.
    std::vector<float> taps_;
    std::vector<float> kept_;
    std::uint64_t keptStart_ = 0; // input index of kept_[0]
    std::uint64_t received_ = 0;
    std::uint64_t next_ = 0; // the next output's index
};

} // namespace quillet::convert
