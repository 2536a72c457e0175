#pragma once
// One QWF stream: opened for encoding or decoding, then coded frame by frame.
// The exported functions keep one of these for the whole process; a program
// that codes several streams at once keeps one per stream.

#include <cstdint>
#include <memory>

#include "qwfc.h"
#include "qwfc/coder.h"
#include "qwfc/header.h"

namespace qwfc {

class Stream {
public:
    // The version byte later encode streams write into their header (0x01 for
    // the short form); 0x40 until set.
    void setVersion(uint8_t version) { version_ = version; }

    // Opens an encode stream and writes its header to `header` (room for 16
    // bytes): the header's length (4 or 16), or QWFC_ERR_RATE / QWFC_ERR_MODE.
    // After a refusal nothing may be coded until an open succeeds; `info` is
    // written only on success.
    int openEncode(uint16_t sampleRate, uint16_t mode, QwfHeader& info, uint8_t* header);

    // Opens a decode stream from the first bytes of a stream (4 of a short
    // header, 16 of a long one): the header's length, or QWFC_ERR_HEADER /
    // QWFC_ERR_ARGUMENT. `info` is written only on success.
    int openDecode(const uint8_t* header, QwfHeader& info);

    // Codes one frame in the stream's direction: pcm_frame samples <-> frame_bytes
    // bytes. Nothing happens before a stream was opened.
    void codeFrame(int16_t* pcm, uint8_t* data);
    void encode(const int16_t* pcm, uint8_t* frame);
    void decode(const uint8_t* frame, int16_t* pcm);

    // The open stream's header; all zero before the first open.
    const QwfHeader& header() const { return header_; }

private:
    enum class Direction { None, Encode, Decode };

    uint8_t version_ = kDefaultVersion;
    Direction direction_ = Direction::None;
    QwfHeader header_{};
    std::unique_ptr<FrameEncoder> encoder_;
    std::unique_ptr<FrameDecoder> decoder_;
};

} // namespace qwfc
