// The file lists' kind text for a file of the fuzzer's bytes, under a name
// whose extension the bytes choose.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "Require.h"
#include "convert/FileTexts.h"
#include "jobs/FileNames.h"
#include "platform/testing/MemoryFileSystem.h"

using namespace quillet;
using fuzz::Require;

namespace {

// Mixed cases of the QWF and WAV extensions, a name without one, and one ending in .txt, so the
// branch depends only on the last extension in any case.
constexpr std::array<std::string_view, 7> kNames{"memo.qwf", "MEMO.QWF", "voice.Wav",      "voice.WAV",
                                                 "song.mp3", "notes",    "archive.qwf.txt"};
// Includes the empty text, which the check below accepts for a QWF file.
constexpr std::array<std::string_view, 6> kQwfKinds{"", "SLP", "LP", "HQ", "SP", "SHQ"};

// Digits followed by KHz: 8KHz has size 4, leaving 1 digit to check; KHz alone leaves 0 digits and
// fails.
bool IsRateText(const std::string& text)
{
    // min stops the subtraction wrapping below zero for texts shorter than 3.
    const auto digits = text.size() - std::min<std::size_t>(text.size(), 3);
    return text.ends_with("KHz") && digits > 0 &&
           std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(digits),
                       [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string path = "/pc/" + std::string(input.PickValueInArray(kNames));
    // The name takes its choice from the bytes first; all that remain become the file's content.
    const platform::testing::Bytes content = platform::testing::ToBytes(input.ConsumeRemainingBytes<std::uint8_t>());
    platform::testing::MemoryFileSystem files;
    files.put(path, content);

    const std::string kind = convert::GetKindText(files, path);
    // Upper-cased, so memo.qwf and MEMO.QWF take the same branch.
    const std::string extension = jobs::ToUpper(jobs::ExtensionOf(path));
    if (extension == ".QWF")
        Require(std::ranges::find(kQwfKinds, kind) != kQwfKinds.end(), "a QWF file's kind is a mode's name");
    else if (extension == ".WAV")
        Require(IsRateText(kind), "a WAVE file's kind is its rate in kHz");
    else
        Require(kind.empty(), "other files have no kind");
    Require(files.openFiles() == 0, "the probe closes the file");
    Require(*files.find(path) == content, "probing never changes the file");
    return 0;
}
