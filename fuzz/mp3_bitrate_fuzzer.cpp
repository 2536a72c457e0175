// The MP3 bit-rate probe on a file of the fuzzer's bytes.

#include <algorithm>
#include <array>
#include <string_view>

#include "Require.h"
#include "platform/testing/MemoryFileSystem.h"
#include "recorder/Mp3BitRate.h"

using namespace quillet;
using fuzz::Require;

namespace {

// Every text the probe may give: the rate table's, "free", "bad" and "".
constexpr std::array<std::string_view, 25> kTexts{
    "",    "bad", "free", "8",   "16",  "24",  "32",  "40",  "48",  "56",  "64",  "80",  "96",
    "112", "128", "160",  "192", "224", "256", "288", "320", "352", "384", "416", "448",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::testing::MemoryFileSystem files;
    const platform::testing::Bytes content = platform::testing::ToBytes({data, size});
    files.put("/pc/song.mp3", content);
    const std::string rate = recorder::ReadMp3BitRate(files, "/pc/song.mp3");
    Require(std::ranges::find(kTexts, rate) != kTexts.end(), "the rate is a text of the table");
    Require(files.openFiles() == 0, "the probe closes the file");
    Require(*files.find("/pc/song.mp3") == content, "probing never changes the file");
    return 0;
}
