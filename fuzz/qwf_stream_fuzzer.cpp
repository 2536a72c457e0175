// A QWF stream through the codec library's exported functions, in either
// direction and every mode the bytes choose. Decoding takes its header as the
// bytes give it or built for the chosen mode, then whole frames of the bytes;
// encoding codes the bytes as PCM and decodes what it wrote. Every buffer is
// exactly as long as the interface promises to read or write, so the sanitizer
// sees any access beyond it.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <vector>

#include "Require.h"
#include "qwfc.h"
#include "qwfc/modes.h"

namespace {

using quillet::fuzz::Require;

constexpr std::array<std::uint16_t, 6> kModes{0, 1, 2, 4, 5, 6};
constexpr std::array<std::uint16_t, 3> kRates{8000, 12000, 16000};

// What an opened stream must report for its mode.
void CheckOpened(int result, const QwfHeader& info)
{
    Require(result == 4 || result == 16, "a header is 4 or 16 bytes long");
    const auto mode = qwfc::FindMode(info.mode);
    Require(mode && mode->pcmFrame == info.pcm_frame && mode->frameBytes == info.frame_bytes,
            "an open stream's frame sizes are its mode's");
    Require(qwfc::IsSupportedRate(info.sample_rate), "an open stream's rate is supported");
}

// Decodes every whole frame that `frames` holds.
void DecodeFrames(const QwfHeader& info, FuzzedDataProvider& frames)
{
    while (frames.remaining_bytes() >= info.frame_bytes) {
        std::vector<std::uint8_t> frame = frames.ConsumeBytes<std::uint8_t>(info.frame_bytes);
        std::vector<std::int16_t> pcm(info.pcm_frame);
        Qwfc_frame(pcm.data(), frame.data());
    }
}

// A header for the chosen mode and rate, short or long.
std::array<std::uint8_t, 16> HeaderFor(FuzzedDataProvider& input)
{
    const std::uint16_t mode = input.PickValueInArray(kModes);
    const std::size_t rateCode = input.ConsumeIntegralInRange<std::size_t>(0, kRates.size() - 1);
    std::array<std::uint8_t, 16> header{'Q', 'W', 'F'};
    if (input.ConsumeBool()) {
        header[3] = static_cast<std::uint8_t>(mode | rateCode << 4);
        return header;
    }
    const auto info = *qwfc::FindMode(mode);
    header[3] = static_cast<std::uint8_t>(input.ConsumeIntegralInRange(1, 3) << 6);
    const std::uint16_t fields[] = {kRates[rateCode], mode, info.pcmFrame, info.frameBytes, 16};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        header[4 + 2 * i] = static_cast<std::uint8_t>(fields[i]);
        header[5 + 2 * i] = static_cast<std::uint8_t>(fields[i] >> 8);
    }
    return header;
}

void DecodeStream(FuzzedDataProvider& input)
{
    std::array<std::uint8_t, 16> header{};
    if (input.ConsumeBool())
        header = HeaderFor(input);
    else
        input.ConsumeData(header.data(), header.size());
    QwfHeader info{};
    const int result = Qwfc_initial(QWFC_DECODE, 0, 0, &info, header.data());
    if (result < 0) {
        Require(result == QWFC_ERR_ARGUMENT || result == QWFC_ERR_HEADER, "a bad header gives -1 or -4");
        return;
    }
    CheckOpened(result, info);
    DecodeFrames(info, input);
}

void EncodeStream(FuzzedDataProvider& input)
{
    Qwfc_version(input.ConsumeIntegral<std::uint8_t>());
    const std::uint16_t mode = input.PickValueInArray(kModes);
    const std::uint16_t rate = input.PickValueInArray(kRates);
    std::array<std::uint8_t, 16> header{};
    QwfHeader info{};
    const int result = Qwfc_initial(QWFC_ENCODE, rate, mode, &info, header.data());
    CheckOpened(result, info);
    Require(info.mode == mode && info.sample_rate == rate, "an encode stream has the mode and rate asked for");

    std::vector<std::uint8_t> coded;
    while (input.remaining_bytes() > 0) {
        std::vector<std::int16_t> pcm(info.pcm_frame);
        input.ConsumeData(pcm.data(), pcm.size() * sizeof pcm[0]);
        std::vector<std::uint8_t> frame(info.frame_bytes);
        Qwfc_frame(pcm.data(), frame.data());
        coded.insert(coded.end(), frame.begin(), frame.end());
    }

    QwfHeader decoded{};
    Require(Qwfc_initial(QWFC_DECODE, 0, 0, &decoded, header.data()) == result, "a written header reads back");
    Require(decoded.mode == mode && decoded.sample_rate == rate, "a written header keeps mode and rate");
    FuzzedDataProvider frames(coded.data(), coded.size());
    DecodeFrames(decoded, frames);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool())
        EncodeStream(input);
    else
        DecodeStream(input);
    return 0;
}
