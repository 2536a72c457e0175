// The WAVE reader on a file of the fuzzer's bytes: the header, then every
// sample it says the file holds.

#include <array>

#include "Require.h"
#include "convert/WaveReader.h"
#include "platform/testing/MemoryFileSystem.h"

using namespace quillet;
using fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::testing::MemoryFileSystem files;
    const platform::testing::Bytes content = platform::testing::ToBytes({data, size});
    files.put("/pc/input.wav", content);
    {
        convert::WaveReader reader(files);
        const bool opened = reader.WaveOpen("/pc/input.wav");
        // An open reader holds exactly one file; a failed open must leave none.
        Require(files.openFiles() == (opened ? 1 : 0), "the file stays open exactly when the header was read");
        Require(opened || reader.dataSize() == 0, "a file that does not open has no data");
        Require(reader.dataAvailable() <= reader.dataSize(), "no more samples than the data chunk claims");
        // Bounded by the input's size, because the data can't exceed the file.
        Require(reader.dataAvailable() <= size, "no more samples than the file holds");

        std::array<std::byte, 333> buffer; // odd, to cut samples in two
        std::uint64_t total = 0;
        std::error_code error;
        // Loops until readData gives 0; a reader that didn't open is expected to give 0 at once,
        // leaving total at 0.
        while (const std::size_t got = reader.readData(buffer, error))
            total += got;
        Require(!error, "a file in memory reads without error");
        Require(total == reader.dataAvailable(), "the samples read are the samples available");
        // Evaluated left to right: the first close reports whether a file was open, the second
        // must then report false.
        Require(reader.WaveClose() == opened && !reader.WaveClose(), "close tells whether a file was open");
    }
    // Checked after the reader's scope ends, so its destruction can't be what closes the file.
    Require(files.openFiles() == 0, "the reader closes its file");
    Require(*files.find("/pc/input.wav") == content, "reading never changes the file");
    return 0;
}
