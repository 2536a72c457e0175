#pragma once
// One QWF stream being coded, opened for encoding or decoding and then coded
// frame by frame. The conversion jobs run over this interface, so the same job
// can drive a coder object of its own (parallel conversions, the file probe)
// or the codec library's single exported stream context (the program).

#include <cstdint>
#include <memory>
#include <span>

#include "qwfc.h"
#include "qwfc/header.h"

namespace quillet::convert {

class StreamCoder {
public:
    virtual ~StreamCoder() = default;

    // Opens an encode stream with a long header: the header length, or a
    // negative codec error (QWFC_ERR_RATE, QWFC_ERR_MODE).
    virtual int openEncode(std::uint16_t sampleRate, std::uint16_t mode, QwfHeader& info,
                           std::span<std::uint8_t, qwfc::kLongHeaderBytes> header) = 0;

    // Opens a decode stream from the first 16 bytes of a stream: the header
    // form's length (4 or 16; info.header_length tells where the frames start),
    // or a negative codec error.
    virtual int openDecode(std::span<const std::uint8_t, qwfc::kLongHeaderBytes> header, QwfHeader& info) = 0;

    // Codes one frame of the open stream: info.pcm_frame samples <-> info.frame_bytes bytes.
    virtual void encode(const std::int16_t* pcm, std::uint8_t* frame) = 0;
    virtual void decode(const std::uint8_t* frame, std::int16_t* pcm) = 0;
};

// A coder that owns its whole state: any number of them may run at once.
std::unique_ptr<StreamCoder> MakeReentrantCoder();

} // namespace quillet::convert
