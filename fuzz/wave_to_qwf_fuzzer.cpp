// The WAVE-to-QWF conversion job as the program runs it, over the codec
// library's exported stream, on a source file of the fuzzer's bytes, in the
// quality and with the read or write failure and the Cancel the bytes choose.

#include <algorithm>
#include <array>

#include "ConversionScene.h"
#include "Require.h"
#include "convert/ExportedCoder.h"
#include "qwfc/header.h"

namespace {

using namespace quillet;
using fuzz::Require;

// A completed target is a long header for the coding and whole frames after it.
void CheckTarget(fuzz::ConversionScene& scene, convert::QwfCoding coding)
{
    const platform::testing::Bytes& target = *scene.files().find(scene.paths().target);
    Require(target.size() > qwfc::kLongHeaderBytes, "a completed target holds frames");
    std::array<std::uint8_t, qwfc::kLongHeaderBytes> header{};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(target.data()), header.size(), header.begin());
    QwfHeader info{};
    Require(qwfc::ParseHeader(header.data(), info) == static_cast<int>(qwfc::kLongHeaderBytes),
            "the target starts with a long header");
    Require(info.mode == coding.mode && info.sample_rate == coding.sampleRate, "the header tells the coding");
    Require((target.size() - header.size()) % info.frame_bytes == 0, "the target holds whole frames");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const convert::QwfCoding coding = *convert::CodingForType(input.ConsumeBool() ? "LP" : "SP");
    fuzz::ConversionScene scene(input, "speech.wav", "speech.QWF");
    const auto coder = convert::MakeExportedCoder();
    const jobs::EndCode code = convert::ConvertWaveToQwf(scene.paths(), coding, scene.context(*coder));
    scene.check(code);
    if (code == jobs::EndCode::Done)
        CheckTarget(scene, coding);
    return 0;
}
