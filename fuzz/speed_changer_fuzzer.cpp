// The speed changer through the library's exports: a decode stream of the
// mode the bytes choose gives the frame length, then frames of the bytes with
// flags of the bytes, speed and effects changing from call to call. The output
// buffer is exactly the two frames the interface asks for.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <vector>

#include "Require.h"
#include "qwfc.h"

using quillet::fuzz::Require;

namespace {

constexpr std::array<std::uint8_t, 6> kModes{0, 1, 2, 4, 5, 6};

bool Refused(int flags) { return (flags & 0xC0) == 0xC0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::array<std::uint8_t, 16> header{'Q', 'W', 'F', input.PickValueInArray(kModes)};
    QwfHeader info{};
    Require(Qwfc_initial(QWFC_DECODE, 0, 0, &info, header.data()) == 4, "a short header opens");

    const int initialFlags = input.ConsumeIntegral<std::uint16_t>();
    Require(Qwmd_initial(initialFlags) == (Refused(initialFlags) ? -1 : 0), "initial refuses only 0xC0");
    while (input.remaining_bytes() > 0) {
        const int flags = input.ConsumeIntegral<std::uint8_t>();
        std::vector<std::int16_t> frame(info.pcm_frame);
        input.ConsumeData(frame.data(), frame.size() * sizeof frame[0]);
        std::vector<std::int16_t> played(2u * info.pcm_frame);
        Require(Qwmd_frame(flags, frame.data(), played.data()) == (Refused(flags) ? -1 : 0),
                "a frame is Refused only for 0xC0");
    }
    return 0;
}
