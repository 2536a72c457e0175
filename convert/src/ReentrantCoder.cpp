/*
 * Adapts a qwfc::Stream to the StreamCoder interface. Each override passes straight to the one
 * stream the object owns, turning the fixed-size header spans into plain pointers.
 * MakeReentrantCoder builds a new coder on every call, so no two callers share a stream.
 */
#include "convert/StreamCoder.h"

#include "qwfc/stream.h"

namespace quillet::convert {
namespace {

// A stream of its own: the header form stays the long one the program writes.
class ReentrantCoder final : public StreamCoder {
public:
    int openEncode(std::uint16_t sampleRate, std::uint16_t mode, QwfHeader& info,
                   std::span<std::uint8_t, qwfc::kLongHeaderBytes> header) override
    {
        return stream_.openEncode(sampleRate, mode, info, header.data());
    }

    int openDecode(std::span<const std::uint8_t, qwfc::kLongHeaderBytes> header, QwfHeader& info) override
    {
        return stream_.openDecode(header.data(), info);
    }

    void encode(const std::int16_t* pcm, std::uint8_t* frame) override { stream_.encode(pcm, frame); }
    void decode(const std::uint8_t* frame, std::int16_t* pcm) override { stream_.decode(frame, pcm); }

private:
    qwfc::Stream stream_;
};

} // namespace

std::unique_ptr<StreamCoder> MakeReentrantCoder() { return std::make_unique<ReentrantCoder>(); }

} // namespace quillet::convert
