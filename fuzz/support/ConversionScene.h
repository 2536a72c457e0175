#pragma once
// One conversion job over files in memory, set up from the fuzzer's bytes:
// the source file, a read or write failure at a chosen byte, Cancel at a
// chosen progress report. Checks what every conversion promises whatever the
// input: End exactly once, every file closed, the source untouched, and a
// target left behind only by a job that completed.

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "JobWitness.h"
#include "convert/Conversion.h"
#include "platform/testing/MemoryFileSystem.h"

namespace quillet::fuzz {

class ConversionScene {
public:
    // Takes the faults and the cancel point from the end of `input` and the
    // rest as the source's content.
    ConversionScene(FuzzedDataProvider& input, const std::string& sourceName, const std::string& targetName);

    const convert::ConversionPaths& paths() const { return paths_; }
    platform::testing::MemoryFileSystem& files() { return files_; }
    convert::ConversionContext context(convert::StreamCoder& coder)
    {
        return {files_, coder, witness_, witness_.cancel(), witness_};
    }

    // Aborts when the job that returned `code` broke a promise.
    void check(jobs::EndCode code) const;

private:
    platform::testing::MemoryFileSystem files_;
    JobWitness witness_;
    convert::ConversionPaths paths_;
    platform::testing::Bytes source_;
};

} // namespace quillet::fuzz
