/*
 * Builds one scene from the fuzzer's bytes: an optional cancel report, then an optional read
 * failure and write failure, with the remaining bytes as the source file. After the job returns,
 * check hands its code to the witness and compares the file system with what that code allows.
 */
#include "ConversionScene.h"

#include <algorithm>

#include "Require.h"

namespace quillet::fuzz {
namespace {

// A false byte gives nothing and consumes no value.
template <typename T>
std::optional<T> Maybe(FuzzedDataProvider& input)
{
    if (!input.ConsumeBool())
        return std::nullopt;
    return input.ConsumeIntegral<T>();
}

} // namespace

ConversionScene::ConversionScene(FuzzedDataProvider& input, const std::string& sourceName,
                                 const std::string& targetName)
    : witness_(Maybe<std::uint8_t>(input)), paths_{"/pc/" + sourceName, "/pc/" + targetName}
{
    if (const auto bytes = Maybe<std::uint16_t>(input))
        files_.failReadsAfter(*bytes);
    if (const auto bytes = Maybe<std::uint16_t>(input))
        files_.failWritesAfter(*bytes);
    source_ = platform::testing::ToBytes(input.ConsumeRemainingBytes<std::uint8_t>());
    files_.put(paths_.source, source_);
}

void ConversionScene::check(jobs::EndCode code) const
{
    witness_.checkEnded(code);
    Require(files_.openFiles() == 0, "the job closes every file it opened");
    const platform::testing::Bytes* source = files_.find(paths_.source);
    Require(source != nullptr && *source == source_, "the source is never changed");
    std::vector<std::string> expected{paths_.source};
    if (code == jobs::EndCode::Done)
        expected.push_back(paths_.target);
    // With both paths the order follows the bytes: /pc/memo.WAV sorts before /pc/memo.qwf, since
    // 'W' is below 'q'.
    std::ranges::sort(expected); // as filePaths() lists them
    Require(files_.filePaths() == expected, "only a completed job leaves its target, and nothing else is written");
}

} // namespace quillet::fuzz
