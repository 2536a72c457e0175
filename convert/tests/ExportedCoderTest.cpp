// The conversions give the same files over the codec library's exported
// stream context as over coder objects of their own.

#include "convert/ExportedCoder.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "convert/Conversion.h"
#include "convert/FileTexts.h"
#include "jobs/testing/JobDoubles.h"
#include "qwfc/header.h"

namespace quillet::convert {
namespace {

using namespace testing;
using jobs::testing::RecordingSink;
using jobs::testing::ScriptedPrompt;

class ExportedCoderTest : public ::testing::Test {
protected:
    // Runs a conversion with `coder` and returns the target's bytes.
    Bytes convert(StreamCoder& coder, const ConversionPaths& paths, std::optional<QwfCoding> toQwf)
    {
        ScriptedPrompt prompt{jobs::Answer::Yes};
        RecordingSink progress;
        jobs::CancelFlag cancel{false};
        const ConversionContext context{*files_, coder, progress, cancel, prompt};
        const auto end = toQwf ? ConvertWaveToQwf(paths, *toQwf, context) : ConvertQwfToWave(paths, context);
        EXPECT_EQ(end, jobs::EndCode::Done);
        auto bytes = ReadAll(*files_, paths.target).value_or(Bytes{});
        EXPECT_FALSE(files_->remove(paths.target));
        return bytes;
    }

    std::unique_ptr<platform::FileSystem> files_ = platform::MakeNativeFileSystem();
    TempFolder folder_;
    std::unique_ptr<StreamCoder> exported_ = MakeExportedCoder();
    std::unique_ptr<StreamCoder> own_ = MakeReentrantCoder();
};

// ADPCM state outlives a stream in the exported context, so only the
// process's first stream starts where a new coder object does: this test
// must stay the first one to code through the exports.
TEST_F(ExportedCoderTest, AdpcmEncodingOfTheFirstStreamMatches)
{
    const ConversionPaths paths{folder_.path("in.wav"), folder_.path("out.QWF")};
    WriteAll(*files_, paths.source, MonoWave(8000, TestSamples(5000)));
    const Bytes viaExports = convert(*exported_, paths, QwfCoding{8000, 5});
    EXPECT_EQ(viaExports.size(), 16u + 21u * 120u);
    EXPECT_EQ(viaExports, convert(*own_, paths, QwfCoding{8000, 5}));
}

TEST_F(ExportedCoderTest, CelpConversionsMatchBothWays)
{
    const ConversionPaths toQwf{folder_.path("in.wav"), folder_.path("out.QWF")};
    WriteAll(*files_, toQwf.source, MonoWave(8000, TestSamples(4800)));
    const Bytes qwf = convert(*exported_, toQwf, QwfCoding{8000, 2});
    EXPECT_EQ(qwf, convert(*own_, toQwf, QwfCoding{8000, 2}));

    const ConversionPaths toWave{folder_.path("in.qwf"), folder_.path("out.WAV")};
    WriteAll(*files_, toWave.source, qwf);
    EXPECT_EQ(convert(*exported_, toWave, std::nullopt), convert(*own_, toWave, std::nullopt));
}

// Probes the kind of a QWF file at every progress report, as a list refresh
// during a conversion does.
class ProbingProgress final : public jobs::ProgressSink {
public:
    ProbingProgress(platform::FileSystem& files, std::string probed) : files_(files), probed_(std::move(probed)) {}
    void report(const jobs::JobProgress&) override { kinds.push_back(GetKindText(files_, probed_)); }
    std::vector<std::string> kinds;

private:
    platform::FileSystem& files_;
    std::string probed_;
};

TEST_F(ExportedCoderTest, KindProbesDuringAConversionLeaveItsStreamAlone)
{
    const std::string probed = folder_.path("other.qwf");
    Bytes other(16);
    qwfc::WriteLongHeader(qwfc::MakeHeader(16000, 4).header, reinterpret_cast<std::uint8_t*>(other.data()));
    WriteAll(*files_, probed, other);
    const ConversionPaths paths{folder_.path("in.wav"), folder_.path("out.QWF")};
    WriteAll(*files_, paths.source, MonoWave(8000, TestSamples(4800)));
    const Bytes undisturbed = convert(*exported_, paths, QwfCoding{8000, 2});

    ScriptedPrompt prompt{jobs::Answer::Yes};
    ProbingProgress probing(*files_, probed);
    jobs::CancelFlag cancel{false};
    const ConversionContext context{*files_, *exported_, probing, cancel, prompt};
    ASSERT_EQ(ConvertWaveToQwf(paths, QwfCoding{8000, 2}, context), jobs::EndCode::Done);
    EXPECT_EQ(ReadAll(*files_, paths.target), undisturbed);
    ASSERT_FALSE(probing.kinds.empty());
    EXPECT_EQ(probing.kinds.front(), "HQ");
}

} // namespace
} // namespace quillet::convert
