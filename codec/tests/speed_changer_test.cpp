// Playback speed change and voice effects: flags, output counts, the normal-speed
// delay, step switches, pitch keeping, the effects and their state between recordings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "period_search.h"
#include "pitch_shift.h"
#include "speed_changer.h"
#include "time_stretcher.h"
#include "voice_effects.h"

namespace qwfc {
namespace {

using Samples = std::vector<int16_t>;

constexpr int kFlagsShortEcho = 0x82;
constexpr int kFlagsLongEcho = 0x83;

// Samples that never repeat within a test: n -> a distinct nonzero value.
int16_t Ramp(int n) { return static_cast<int16_t>(1 + n % 30000); }

Samples RampFrame(int index, int length)
{
    Samples frame(length);
    for (int i = 0; i < length; ++i)
        frame[i] = Ramp(index * length + i);
    return frame;
}

// A tone of period `period` built by repeating one period, so it repeats exactly.
Samples PeriodicSignal(int period, int length)
{
    Samples one(period);
    for (int i = 0; i < period; ++i) {
        const double t = 2 * std::numbers::pi * i / period;
        one[i] = static_cast<int16_t>(std::lround(9000 * std::sin(t) + 5000 * std::sin(2 * t + 1)));
    }
    Samples signal(length);
    for (int i = 0; i < length; ++i)
        signal[i] = one[i % period];
    return signal;
}

// Runs frames through a changer and collects everything it writes.
struct Player {
    explicit Player(SpeedChanger& changer) : changer(changer) {}

    SpeedChanger& changer;
    Samples output;
    std::vector<int> counts;

    int feed(int flags, const int16_t* frame, int length)
    {
        Samples out(2 * length);
        const int written = changer.process(flags, frame, length, out.data());
        if (written > 0)
            output.insert(output.end(), out.begin(), out.begin() + written);
        counts.push_back(written);
        return written;
    }
    int feed(int flags, const Samples& frame) { return feed(flags, frame.data(), static_cast<int>(frame.size())); }
};

// ---- flags ----

struct FlagsCase {
    int flags;
    bool rejected;
    bool effectsMode;
    int step;
    int pitchStep;
    VoiceEffect effect;
};

TEST(SpeedFlags, DecodesEveryField)
{
    const FlagsCase cases[] = {
        {0x00, false, false, 0, 0, VoiceEffect::None},
        {0x04, false, false, 4, 0, VoiceEffect::None},
        {0x0C, false, false, 12, 0, VoiceEffect::None},
        {0x0D, false, false, 12, 0, VoiceEffect::None},
        {0x0F, false, false, 12, 0, VoiceEffect::None},
        {0x45, false, false, 5, 0, VoiceEffect::None}, // bit 6 alone means nothing
        {0x30, false, false, 0, 0, VoiceEffect::None}, // bits 4-5 are not part of the step
        {0x80, false, true, 4, 0, VoiceEffect::None},
        {0x85, false, true, 4, 1, VoiceEffect::Vibrato},
        {0x9E, false, true, 4, 7, VoiceEffect::ShortEcho},
        {0x8B, false, true, 4, 2, VoiceEffect::LongEcho},
        {0xBF, false, true, 4, 7, VoiceEffect::LongEcho}, // bit 5 is ignored
        {0xC0, true, false, 4, 0, VoiceEffect::None},
        {0xC3, true, false, 4, 0, VoiceEffect::None},
        {0xFF, true, false, 4, 0, VoiceEffect::None},
        {0x1C5, true, false, 4, 0, VoiceEffect::None}, // only the low byte counts
        {0x305, false, false, 5, 0, VoiceEffect::None},
    };
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        const SpeedFlags decoded = DecodeSpeedFlags(c.flags);
        EXPECT_EQ(decoded.rejected, c.rejected);
        if (c.rejected)
            continue;
        EXPECT_EQ(decoded.effectsMode, c.effectsMode);
        EXPECT_EQ(decoded.step, c.step);
        EXPECT_EQ(decoded.pitchStep, c.pitchStep);
        EXPECT_EQ(decoded.effect, c.effect);
    }
}

TEST(SpeedChanger, ResetSelectsTheStepOfItsFlags)
{
    // A call at the step of the reset outputs that step's count; a call at another
    // step flushes the 240-sample history with the frame and outputs 240.
    const struct {
        int resetFlags, callStep, expectedCount;
    } cases[] = {
        {0x0F, 12, 480}, {0x0C, 12, 480}, {0x00, 0, 120}, {0x08, 8, 360}, {0x48, 8, 360},
        {0x88, 8, 240},  {0x85, 5, 240},  {0x85, 4, 240}, {0x0F, 8, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "reset 0x" << std::hex << c.resetFlags << ", step " << c.callStep);
        SpeedChanger changer;
        Player run{changer};
        EXPECT_EQ(changer.reset(c.resetFlags), 0);
        EXPECT_EQ(run.feed(c.callStep, PeriodicSignal(50, 240)), c.expectedCount);
    }
}

TEST(SpeedChanger, RejectsBothHighBitsAndChangesNothing)
{
    SpeedChanger changer;
    Player run{changer};
    ASSERT_EQ(run.changer.reset(0x04), 0);
    run.feed(0x04, RampFrame(0, 240));
    EXPECT_EQ(run.changer.reset(0xC3), SpeedChanger::kRejected);

    const Samples frame = RampFrame(1, 240);
    Samples out(480, int16_t{-7});
    EXPECT_EQ(run.changer.process(0xC0, frame.data(), 240, out.data()), SpeedChanger::kRejected);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == -7; }));

    // Still at normal speed with the first frame in the history.
    ASSERT_EQ(run.feed(0x04, frame), 240);
    EXPECT_EQ(Samples(run.output.end() - 240, run.output.end()), RampFrame(0, 240));
}

TEST(SpeedChanger, RejectsFrameLengthsOtherThan240And320)
{
    SpeedChanger changer;
    Samples frame(640, 1), out(1280);
    for (int length : {0, 160, 239, 321, 640})
        EXPECT_EQ(changer.process(0x04, frame.data(), length, out.data()), SpeedChanger::kRejected) << length;
}

// ---- normal speed ----

TEST(SpeedChanger, NormalSpeedDelaysBy240SamplesAfterASilentLeadIn)
{
    for (int length : {240, 320}) {
        SCOPED_TRACE(length);
        SpeedChanger changer;
        Player run{changer};
        run.changer.reset(0x04);
        Samples input;
        for (int f = 0; f < 6; ++f) {
            const Samples frame = RampFrame(f, length);
            input.insert(input.end(), frame.begin(), frame.end());
            EXPECT_EQ(run.feed(0x04, frame), length);
        }
        Samples expected(240, 0);
        expected.insert(expected.end(), input.begin(), input.end() - 240);
        EXPECT_EQ(run.output, expected);
    }
}

TEST(SpeedChanger, StartsAtNormalSpeedWithoutAReset)
{
    SpeedChanger changer;
    Player run{changer};
    run.feed(0x04, RampFrame(0, 240));
    run.feed(0x04, RampFrame(1, 240));
    Samples expected(240, 0);
    const Samples first = RampFrame(0, 240);
    expected.insert(expected.end(), first.begin(), first.end());
    EXPECT_EQ(run.output, expected);
}

// ---- speed steps ----

TEST(SpeedChanger, EveryStepOutputsItsCountPerFrame)
{
    const struct {
        int step, per240, per320;
    } table[] = {
        {0, 120, 160}, {1, 150, 200}, {2, 180, 240}, {3, 210, 280},  {4, 240, 320},  {5, 270, 360},  {6, 300, 400},
        {7, 330, 440}, {8, 360, 480}, {9, 390, 520}, {10, 420, 560}, {11, 450, 600}, {12, 480, 640},
    };
    const Samples signal = PeriodicSignal(73, 320 * 40);
    for (const auto& row : table) {
        for (int length : {240, 320}) {
            SCOPED_TRACE(testing::Message() << "step " << row.step << ", frames of " << length);
            const int expected = length == 240 ? row.per240 : row.per320;
            SpeedChanger changer;
            Player run{changer};
            run.changer.reset(row.step);
            for (int f = 0; f < 40; ++f)
                ASSERT_EQ(run.feed(row.step, signal.data() + f * length, length), expected) << "call " << f;
        }
    }
}

TEST(SpeedChanger, KeepsThePeriodOfAPeriodicSignalAtEveryStep)
{
    // Dropping or repeating whole periods of a periodic signal leaves it periodic and
    // continuous; the cross-fades of identical periods may lose one unit.
    constexpr int kPeriod = 80;
    for (int step = 0; step <= TimeStretcher::kMaxStep; ++step) {
        for (int length : {240, 320}) {
            SCOPED_TRACE(testing::Message() << "step " << step << ", frames of " << length);
            const Samples signal = PeriodicSignal(kPeriod, length * 30);
            SpeedChanger changer;
            Player run{changer};
            run.changer.reset(step);
            for (int f = 0; f < 30; ++f)
                run.feed(step, signal.data() + f * length, length);

            // The first calls carry the silent history and the fade into the signal.
            const std::size_t settled = 4 * static_cast<std::size_t>(run.counts.front());
            int16_t peak = 0;
            for (std::size_t n = settled; n < run.output.size(); ++n) {
                ASSERT_LE(std::abs(run.output[n] - run.output[n - kPeriod]), 2) << "sample " << n;
                peak = std::max<int16_t>(peak, run.output[n]);
            }
            EXPECT_GT(peak, 8000);
        }
    }
}

TEST(SpeedChanger, LeavesASlowToneFreeOfClicksAtEveryStep)
{
    // A tone rising by at most 32 units a sample: the cross-fades join each period
    // to its neighbours, so no output step may be much larger than that.
    Samples tone(320 * 30);
    for (std::size_t n = 0; n < tone.size(); ++n)
        tone[n] = static_cast<int16_t>(std::lround(10000 * std::sin(2 * std::numbers::pi * n / 2000)));
    for (int step = 0; step <= TimeStretcher::kMaxStep; ++step) {
        for (int length : {240, 320}) {
            SCOPED_TRACE(testing::Message() << "step " << step << ", frames of " << length);
            SpeedChanger changer;
            changer.reset(step);
            Player player{changer};
            for (int f = 0; f < 30; ++f)
                player.feed(step, tone.data() + f * length, length);
            int largest = 0;
            for (std::size_t n = 1; n < player.output.size(); ++n)
                largest = std::max(largest, std::abs(player.output[n] - player.output[n - 1]));
            EXPECT_LE(largest, 100);
        }
    }
}

TEST(SpeedChanger, StepChangeFlushesAllButTheLast240Samples)
{
    // From normal speed the history is the last 240 samples: the switching call
    // outputs them plus the frame less 240, and the new step starts on the next call.
    for (int length : {240, 320}) {
        SCOPED_TRACE(length);
        SpeedChanger changer;
        Player run{changer};
        run.changer.reset(0x04);
        const Samples signal = PeriodicSignal(61, length * 8);
        for (int f = 0; f < 3; ++f)
            run.feed(0x04, signal.data() + f * length, length);
        EXPECT_EQ(run.feed(0x08, signal.data() + 3 * length, length), length);
        EXPECT_EQ(Samples(run.output.end() - length, run.output.end()),
                  Samples(signal.begin() + 3 * length - 240, signal.begin() + 4 * length - 240));
        for (int f = 4; f < 8; ++f)
            EXPECT_EQ(run.feed(0x08, signal.data() + f * length, length), length * 3 / 2);
    }
}

TEST(SpeedChanger, ReturningToNormalSpeedResumesTheInput240SamplesBehind)
{
    // Whatever a step left in the history, the flush outputs all but the last 240
    // working samples, so normal speed continues exactly where the input is.
    for (int step = 0; step <= TimeStretcher::kMaxStep; ++step) {
        if (step == TimeStretcher::kNormalStep)
            continue;
        for (int length : {240, 320}) {
            SCOPED_TRACE(testing::Message() << "step " << step << ", frames of " << length);
            SpeedChanger changer;
            Player run{changer};
            run.changer.reset(step);
            Samples input;
            for (int f = 0; f < 9; ++f) {
                const Samples frame = RampFrame(f, length);
                input.insert(input.end(), frame.begin(), frame.end());
                run.feed(f < 6 ? step : 0x04, frame);
            }
            // The last three calls ran at normal speed: the first flushed, the other
            // two output the input from 240 samples before the end of the flushing frame.
            const std::size_t resumed = 7 * static_cast<std::size_t>(length) - 240;
            EXPECT_EQ(Samples(run.output.end() - 2 * length, run.output.end()),
                      Samples(input.begin() + resumed, input.begin() + resumed + 2 * length));
        }
    }
}

TEST(SpeedChanger, LongRunsOfSlowStepsPrintNoDiagnostics)
{
    // A pulse train whose period jumps between 16 and 120 samples keeps the history
    // as full as it gets; it must stay within its 360 samples and never run short.
    for (int step = 5; step <= TimeStretcher::kMaxStep; ++step) {
        for (int length : {240, 320}) {
            SCOPED_TRACE(testing::Message() << "step " << step << ", frames of " << length);
            Samples signal(length * 150);
            int period = 16, phase = 0;
            for (std::size_t n = 0; n < signal.size(); ++n) {
                if (n % 700 == 0)
                    period = 16 + static_cast<int>((n / 700 * 37) % 105);
                signal[n] = static_cast<int16_t>(phase < 8 ? 25000 : -1500);
                phase = (phase + 1) % period;
            }
            SpeedChanger changer;
            Player run{changer};
            run.changer.reset(step);
            testing::internal::CaptureStdout();
            for (int f = 0; f < 150; ++f)
                run.feed(step, signal.data() + f * length, length);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
            EXPECT_TRUE(std::all_of(run.counts.begin(), run.counts.end(),
                                    [&](int c) { return c == TimeStretcher::outputCount(step, length); }));
        }
    }
}

TEST(StraightLength, CarriesTheFractionSoLengthsSumToTheExactProduct)
{
    // The ratios of the speed steps. After any run of periods the lengths add up
    // to floor(sum of periods * (A * 2048^2 + B * 2048 + C) / 2048^3).
    const StraightLength::Ratio ratios[] = {
        {2048, 0, 0},      {3413, 682, 1365}, {6144, 0, 0},      {14336, 0, 0},     {16384, 0, 0},     {8192, 0, 0},
        {5461, 682, 1365}, {4096, 0, 0},      {3276, 1638, 819}, {2730, 1365, 682}, {2340, 1170, 585},
    };
    for (const auto& ratio : ratios) {
        SCOPED_TRACE(testing::Message() << ratio.a << " " << ratio.b << " " << ratio.c);
        const int64_t numerator = (int64_t{ratio.a} << 22) + (int64_t{ratio.b} << 11) + ratio.c;
        StraightLength lengths(ratio);
        int64_t periods = 0, total = 0;
        for (int i = 0; i < 5000; ++i) {
            const int period = 16 + (i * 37 + i / 7) % 105;
            periods += period;
            total += lengths.next(period);
            ASSERT_EQ(total, periods * numerator >> 33) << "after period " << i;
        }
    }
}

TEST(ConcatenateBounded, KeepsWhatFitsAndDropsTheEnd)
{
    const Samples first{1, 2, 3}, second{4, 5, 6, 7};
    const struct {
        std::size_t capacity;
        Samples expected;
    } cases[] = {
        {8, {1, 2, 3, 4, 5, 6, 7}},
        {7, {1, 2, 3, 4, 5, 6, 7}},
        {5, {1, 2, 3, 4, 5}},
        {3, {1, 2, 3}},
        {2, {1, 2}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        // One guard sample past the capacity shows that nothing is written beyond it.
        Samples dest(c.capacity + 1, int16_t{-1});
        const int kept = ConcatenateBounded(first, second, std::span(dest).first(c.capacity));
        ASSERT_EQ(kept, static_cast<int>(c.expected.size()));
        EXPECT_EQ(Samples(dest.begin(), dest.begin() + kept), c.expected);
        EXPECT_EQ(dest[c.capacity], -1);
    }
}

// ---- pitch search ----

TEST(PeriodSearch, FindsTheFirstWholeMultipleOfThePeriodInRange)
{
    const struct {
        int period, speechLag, shiftLag;
    } cases[] = {
        {57, 57, 57}, {30, 30, 30}, {16, 16, 16}, {64, 64, 64}, {120, 120, 0}, {10, 20, 20}, {7, 21, 21}, {45, 45, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        const Samples signal = PeriodicSignal(c.period, 240);
        EXPECT_EQ(FindSpeechPeriod(signal.data()), c.speechLag);
        if (c.shiftLag != 0) {
            EXPECT_EQ(FindShiftPeriod(signal.data()), c.shiftLag);
        }
    }
}

TEST(PeriodSearch, ShiftSearchWrapsEachDifferenceTo16Bits)
{
    // A ramp that wraps around the 16-bit range: at lag d every wrapped difference
    // equals 3185 * d modulo 65536, whose smallest magnitude in 16..64 is -487 at 41.
    // Unwrapped differences would favour another lag.
    Samples ramp16(128);
    for (int k = 0; k < 128; ++k)
        ramp16[k] = static_cast<int16_t>(3185 * k);
    EXPECT_EQ(FindShiftPeriod(ramp16.data()), 41);
}

// ---- pitch shift ----

TEST(PitchShifter, ScalesAToneByTheStretchOfItsCycles)
{
    // A tone of period 40: every cycle finds d = 40 and keeps e = (40 * c) >> 8 straight;
    // cycles run while 128 samples remain. The stretched length m follows, and the
    // output reads the tone at j * m / n.
    const struct {
        int step, length, stretched;
    } cases[] = {
        {1, 240, 160}, {2, 240, 160}, {3, 240, 200}, {4, 240, 280}, {5, 240, 320}, {6, 240, 320}, {7, 240, 360},
        {1, 320, 200}, {2, 320, 240}, {3, 320, 280}, {4, 320, 360}, {5, 320, 440}, {6, 320, 480}, {7, 320, 520},
    };
    constexpr double kAmplitude = 8000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", frames of " << c.length);
        Samples tone(c.length);
        for (int i = 0; i < c.length; ++i)
            tone[i] = static_cast<int16_t>(std::lround(kAmplitude * std::sin(2 * std::numbers::pi * i / 40)));
        PitchShifter shifter;
        shifter.apply(c.step, tone.data(), c.length);
        const double readStep = std::floor(c.stretched * 16384.0 / c.length) / 16384;
        for (int j = 0; j < c.length; ++j) {
            const double expected = kAmplitude * std::sin(2 * std::numbers::pi * j * readStep / 40);
            ASSERT_NEAR(tone[j], expected, 130) << "sample " << j;
        }
    }
}

// ---- vibrato ----

TEST(Vibrato, SineTablePoints)
{
    const struct {
        int index, value;
    } points[] = {
        {0, 0}, {1, 51}, {34, 1746}, {250, 11585}, {500, 16384}, {1000, 0}, {1500, -16384}, {1750, -11586}, {1999, -52},
    };
    for (const auto& p : points)
        EXPECT_EQ(VibratoSine(p.index), p.value) << p.index;
}

TEST(Vibrato, DelaysAnImpulseThroughTheAllPassInterpolator)
{
    // Sample n reads the sine at 2n. Up to n = 17 the delay is at least 17 whole
    // samples (f = 17, or 18 from n = 10), so nothing comes out. At n = 18, S[36] = 1849:
    // g = 462, f = 18, e = 206, y = (25600 * 50) >> 8. At n = 19, S[38] = 1951: g = 487,
    // f = 18, e = 231, y = 25600 - ((5000 * 25) >> 8).
    Samples signal(20, 0);
    signal[0] = 25600;
    Vibrato vibrato;
    vibrato.apply(signal.data(), 20);
    for (int n = 0; n < 18; ++n)
        EXPECT_EQ(signal[n], 0) << n;
    EXPECT_EQ(signal[18], 5000);
    EXPECT_EQ(signal[19], 25112);
}

TEST(Vibrato, PassesAConstantLevel)
{
    // An all-pass has unity gain at DC, whatever the delay does.
    Samples signal(4000, 1200);
    Vibrato vibrato;
    vibrato.apply(signal.data(), 4000);
    for (int n = 200; n < 4000; ++n)
        ASSERT_NEAR(signal[n], 1200, 2) << n;
}

// ---- echo ----

// Feeds a click of `level` as the first input sample, then silence, in effects
// mode with `flags`, and returns the output without the 240-sample lead-in.
Samples ClickResponse(SpeedChanger& changer, int flags, int16_t level, int frames)
{
    Player run{changer};
    Samples frame(240, 0);
    frame[0] = level;
    run.feed(flags, frame);
    frame[0] = 0;
    for (int f = 1; f < frames; ++f)
        run.feed(flags, frame);
    return Samples(run.output.begin() + 240, run.output.end());
}

Samples Impulses(std::size_t length, std::initializer_list<std::pair<std::size_t, int16_t>> at)
{
    Samples expected(length, 0);
    for (auto [index, value] : at)
        expected[index] = value;
    return expected;
}

TEST(Echo, AClickReturnsAfterTheDelayAtTheFeedbackGain)
{
    // Gain 10000/16384: 16384 -> 10000 -> 6103 -> 3724 -> 2272.
    SpeedChanger changer;
    changer.reset(kFlagsShortEcho);
    EXPECT_EQ(ClickResponse(changer, kFlagsShortEcho, 16384, 4),
              Impulses(720, {{0, 16384}, {160, 10000}, {320, 6103}, {480, 3724}, {640, 2272}}));

    changer.reset(kFlagsLongEcho);
    EXPECT_EQ(ClickResponse(changer, kFlagsLongEcho, 16384, 6),
              Impulses(1200, {{0, 16384}, {504, 10000}, {1008, 6103}}));
}

TEST(Echo, WrapsInsteadOfSaturating)
{
    Samples signal(161, 0);
    signal[0] = 30000;
    signal[160] = 30000;
    Echo echo;
    echo.apply(signal.data(), 161, EchoLength::Short);
    EXPECT_EQ(signal[160], static_cast<int16_t>(30000 + 18310 - 65536));
}

TEST(Echo, DelayFollowsTheEchoInUse)
{
    // A long echo used after a short one returns at 504 samples, not at 160.
    SpeedChanger changer;
    changer.reset(kFlagsShortEcho);
    ClickResponse(changer, kFlagsShortEcho, 16384, 2);
    changer.reset(kFlagsLongEcho);
    EXPECT_EQ(ClickResponse(changer, kFlagsLongEcho, 16384, 4), Impulses(720, {{0, 16384}, {504, 10000}}));

    changer.reset(kFlagsShortEcho);
    EXPECT_EQ(ClickResponse(changer, kFlagsShortEcho, 16384, 2), Impulses(240, {{0, 16384}, {160, 10000}}));
}

TEST(SpeedChanger, ResetSilencesTheEchoAndVibratoOfTheLastRecording)
{
    for (int flags : {0x81, kFlagsShortEcho, kFlagsLongEcho}) {
        SCOPED_TRACE(flags);
        SpeedChanger changer;
        changer.reset(flags);
        ClickResponse(changer, flags, 20000, 2);
        changer.reset(flags);
        Player next{changer};
        for (int f = 0; f < 5; ++f)
            next.feed(flags, Samples(240, 0));
        EXPECT_EQ(next.output, Samples(1200, 0));
    }
}

TEST(SpeedChanger, ResetForgetsWhatThePitchShiftLeftBehind)
{
    // With a period of 64 at pitch step 4 a cycle keeps 320 samples straight, so a
    // 240-sample frame reads the 80 samples after it that the last frame left there.
    // After a reset a recording sounds as it does in a fresh changer.
    constexpr int kPitchUp = 0x90;
    const Samples second = PeriodicSignal(64, 240 * 4);
    auto play = [&](SpeedChanger& changer) {
        changer.reset(kPitchUp);
        Player player{changer};
        for (int f = 0; f < 4; ++f)
            player.feed(kPitchUp, second.data() + f * 240, 240);
        return player.output;
    };
    SpeedChanger used;
    play(used);
    Player noise{used};
    for (int f = 0; f < 3; ++f)
        noise.feed(kPitchUp, RampFrame(f, 320));
    SpeedChanger fresh;
    EXPECT_EQ(play(used), play(fresh));
}

// ---- effects only on full frames ----

TEST(SpeedChanger, EffectsApplyToAFlushOfOneFrame)
{
    // After a reset at step 8 the first effects call flushes the 240 silent samples
    // of the history: one frame, so the vibrato runs over it and its phase moves on,
    // just as after a reset straight into effects mode.
    constexpr int kVibrato = 0x81;
    const Samples signal = PeriodicSignal(47, 240 * 4);
    auto play = [&](int resetFlags, int firstFlags) {
        SpeedChanger changer;
        changer.reset(resetFlags);
        Player player{changer};
        player.feed(firstFlags, signal.data(), 240);
        for (int f = 1; f < 4; ++f)
            player.feed(kVibrato, signal.data() + f * 240, 240);
        return player.output;
    };
    const Samples flushed = play(0x08, kVibrato);
    EXPECT_EQ(flushed, play(kVibrato, kVibrato));
    // Without the vibrato on the flush its phase lags a frame behind.
    EXPECT_NE(flushed, play(0x08, 0x04));
}

TEST(SpeedChanger, EffectsSkipAFlushOfAnotherLength)
{
    // Slow steps leave a history longer than 240 samples: the flush is longer than
    // a frame and comes out exactly as at plain normal speed.
    const Samples signal = PeriodicSignal(47, 240 * 4);
    auto flush = [&](int flags) {
        SpeedChanger changer;
        changer.reset(12);
        Player player{changer};
        for (int f = 0; f < 3; ++f)
            player.feed(12, signal.data() + f * 240, 240);
        const int count = player.feed(flags, signal.data() + 3 * 240, 240);
        return Samples(player.output.end() - count, player.output.end());
    };
    const Samples withEffects = flush(0x9E); // pitch step 7 and the short echo
    ASSERT_NE(withEffects.size(), 240u);
    EXPECT_EQ(withEffects, flush(0x04));
}

} // namespace
} // namespace qwfc
