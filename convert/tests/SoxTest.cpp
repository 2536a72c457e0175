// Another program must read the WAVE files we write: sox, where it is installed.

#include "convert/WaveWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TestSupport.h"

namespace quillet::convert {
namespace {

using namespace testing;

#ifndef _WIN32
// Runs the command through the shell with stdout and stderr both sent to outputFile. It returns
// the file's text with trailing line endings removed, or "failed" when the command exits with a
// nonzero status.
std::string RunShell(const std::string& command, const std::string& outputFile)
{
    if (std::system((command + " > '" + outputFile + "' 2>&1").c_str()) != 0)
        return "failed";
    std::ifstream in(outputFile);
    std::ostringstream text;
    text << in.rdbuf();
    std::string result = text.str();
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
        result.pop_back();
    return result;
}
#endif

TEST(Sox, ReadsTheWaveFilesWeWrite)
{
#ifdef _WIN32
    GTEST_SKIP() << "sox runs on the build machine, not under Windows";
#else
    // The test is skipped, not failed, when sox cannot be run.
    if (std::system("sox --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed";
    auto files = platform::MakeNativeFileSystem();
    TempFolder folder;
    const std::string answer = folder.path("answer.txt");
    for (const std::uint16_t rate : {8000, 12000, 16000}) {
        SCOPED_TRACE(rate);
        const std::string wave = folder.path("written.wav");
        // The seed is the rate, so each pass writes different samples.
        const Bytes samples = TestSamples(1001, rate);
        WaveWriter writer(*files);
        writer.WaveSetFormat(rate);
        ASSERT_TRUE(writer.WaveCreate(wave, samples.size()));
        ASSERT_TRUE(writer.WaveWrite(samples));
        ASSERT_TRUE(writer.WaveFinish());

        // soxi must report the rate, one channel and 16 bits, all read from the header the writer
        // produced.
        EXPECT_EQ(RunShell("soxi -r '" + wave + "'", answer), std::to_string(rate));
        EXPECT_EQ(RunShell("soxi -c '" + wave + "'", answer), "1");
        EXPECT_EQ(RunShell("soxi -b '" + wave + "'", answer), "16");
        // The sample count must be 1001, so the data size in the header agrees with the bytes
        // written.
        EXPECT_EQ(RunShell("soxi -s '" + wave + "'", answer), "1001");
        const std::string raw = folder.path("samples.raw");
        // Converts back to headerless little-endian signed 16-bit samples. The test expects sox to
        // print nothing while doing so.
        ASSERT_EQ(RunShell("sox '" + wave + "' -t raw -e signed-integer -b 16 -L '" + raw + "'", answer), "");
        // The raw samples must match the written bytes exactly, which shows sox read the data as
        // the same sample format.
        EXPECT_EQ(ReadAll(*files, raw), samples);
    }
#endif
}

} // namespace
} // namespace quillet::convert
