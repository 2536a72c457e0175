/*
 * Adapts StreamCoder to the qwfc C functions, choosing the long-header version before each open.
 * Encode and decode both call Qwfc_frame with the PCM buffer first and the frame second; the
 * conversions call each one only after its matching open.
 */
#include "convert/ExportedCoder.h"

namespace quillet::convert {
namespace {

// The program always writes the long header (version byte 0x40).
constexpr int kLongHeaderVersion = 1;

class ExportedCoder final : public StreamCoder {
public:
    int openEncode(std::uint16_t sampleRate, std::uint16_t mode, QwfHeader& info,
                   std::span<std::uint8_t, qwfc::kLongHeaderBytes> header) override
    {
        Qwfc_version(kLongHeaderVersion);
        // Returns the library's result: the header length, or a negative value on failure.
        return Qwfc_initial(QWFC_ENCODE, sampleRate, mode, &info, header.data());
    }

    int openDecode(std::span<const std::uint8_t, qwfc::kLongHeaderBytes> header, QwfHeader& info) override
    {
        Qwfc_version(kLongHeaderVersion);
        // The library reads the header without writing to it.
        return Qwfc_initial(QWFC_DECODE, 0, 0, &info, const_cast<std::uint8_t*>(header.data()));
    }

    void encode(const std::int16_t* pcm, std::uint8_t* frame) override
    {
        Qwfc_frame(const_cast<std::int16_t*>(pcm), frame);
    }

    void decode(const std::uint8_t* frame, std::int16_t* pcm) override
    {
        Qwfc_frame(pcm, const_cast<std::uint8_t*>(frame));
    }
};

} // namespace

// The only way to get this coder, returned as its interface.
std::unique_ptr<StreamCoder> MakeExportedCoder() { return std::make_unique<ExportedCoder>(); }

} // namespace quillet::convert
