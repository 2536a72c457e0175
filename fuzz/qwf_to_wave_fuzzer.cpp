// The QWF-to-WAVE conversion job as the program runs it, over the codec
// library's exported stream, on a source file of the fuzzer's bytes, with the
// read or write failure and the Cancel the bytes choose.

#include <algorithm>
#include <array>

#include "ConversionScene.h"
#include "Require.h"
#include "convert/ExportedCoder.h"
#include "convert/WaveReader.h"
#include "qwfc/header.h"

namespace {

using namespace quillet;
using fuzz::Require;

// A completed target is a WAVE file of whole decoded frames at the stream's rate.
void CheckTarget(fuzz::ConversionScene& scene)
{
    QwfHeader info{};
    std::array<std::uint8_t, qwfc::kLongHeaderBytes> header{};
    const platform::testing::Bytes& source = *scene.files().find(scene.paths().source);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(source.data()), std::min(source.size(), header.size()),
                header.begin());
    Require(qwfc::ParseHeader(header.data(), info) > 0, "only a valid stream converts");

    // Read back as a player would later, without the faults the job met.
    platform::testing::MemoryFileSystem later;
    later.put("/pc/played.wav", *scene.files().find(scene.paths().target));
    convert::WaveReader reader(later);
    Require(reader.WaveOpen("/pc/played.wav"), "the target is a WAVE file");
    Require(reader.format() == convert::PcmMono16(info.sample_rate), "the target has the stream's rate");
    Require(reader.dataSize() % (2u * info.pcm_frame) == 0, "the target holds whole frames");
    Require(reader.dataAvailable() == reader.dataSize(), "the target holds all the samples it announces");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    fuzz::ConversionScene scene(input, "memo.qwf", "memo.WAV");
    const auto coder = convert::MakeExportedCoder();
    const jobs::EndCode code = convert::ConvertQwfToWave(scene.paths(), scene.context(*coder));
    scene.check(code);
    if (code == jobs::EndCode::Done)
        CheckTarget(scene);
    return 0;
}
