// The exported C interface: one process-wide stream context over the reentrant coders.

#include <cstring>
#include <memory>
#include <new>

#include "qwfc.h"
#include "qwfc/coder.h"
#include "qwfc/header.h"
#include "qwfc/speed_changer.h"

namespace {

struct StreamContext {
    uint8_t version = qwfc::kDefaultVersion;
    int direction = 0; // 0 until a stream is opened
    QwfHeader header{};
    std::unique_ptr<qwfc::FrameEncoder> encoder;
    std::unique_ptr<qwfc::FrameDecoder> decoder;
    qwfc::SpeedChanger speedChanger; // works on the frames of the open stream
};

StreamContext& context()
{
    static StreamContext instance;
    return instance;
}

int openEncode(StreamContext& ctx, uint16_t sampleRate, uint16_t mode, QwfHeader* info, uint8_t* header)
{
    ctx.direction = QWFC_ENCODE;
    const qwfc::NewHeader made = qwfc::makeHeader(sampleRate, mode, ctx.version);
    std::memcpy(ctx.header.magic, made.header.magic, 3);
    ctx.header.version = made.header.version;
    ctx.header.sample_rate = made.header.sample_rate;
    ctx.header.mode = made.header.mode;
    if (made.result < 0)
        return made.result;

    ctx.header = made.header;
    int length = static_cast<int>(qwfc::kLongHeaderBytes);
    if (qwfc::isLongForm(ctx.version)) {
        qwfc::writeLongHeader(ctx.header, header);
    } else {
        qwfc::writeShortHeader(ctx.header, header);
        length = static_cast<int>(qwfc::kShortHeaderBytes);
    }
    // Every stream starts from a fresh coder, so a recording codes the same whatever ran before.
    ctx.encoder = qwfc::makeEncoder(mode);
    ctx.decoder.reset();
    *info = ctx.header;
    return length;
}

int openDecode(StreamContext& ctx, QwfHeader* info, const uint8_t* header)
{
    ctx.direction = QWFC_DECODE;
    QwfHeader parsed{};
    const int length = qwfc::parseHeader(header, parsed);
    if (length < 0)
        return length;

    ctx.header = parsed;
    ctx.decoder = qwfc::makeDecoder(parsed.mode);
    ctx.encoder.reset();
    *info = ctx.header;
    return length;
}

} // namespace

extern "C" {

QWFC_API void Qwfc_version(int v) { context().version = qwfc::versionByteFor(v); }

QWFC_API int Qwfc_initial(int direction, uint16_t sample_rate, uint16_t mode, QwfHeader* info, uint8_t* header)
{
    StreamContext& ctx = context();
    try {
        switch (direction) {
        case QWFC_ENCODE:
            return openEncode(ctx, sample_rate, mode, info, header);
        case QWFC_DECODE:
            return openDecode(ctx, info, header);
        default:
            return QWFC_ERR_ARGUMENT;
        }
    } catch (const std::bad_alloc&) {
        return QWFC_ERR_ARGUMENT;
    }
}

QWFC_API int Qwfc_frame(int16_t* pcm, uint8_t* data)
{
    StreamContext& ctx = context();
    if (ctx.direction == QWFC_ENCODE && ctx.encoder)
        ctx.encoder->encode(pcm, data);
    else if (ctx.direction == QWFC_DECODE && ctx.decoder)
        ctx.decoder->decode(data, pcm);
    return 0;
}

QWFC_API int Qwmd_initial(int flags) { return context().speedChanger.reset(flags) < 0 ? -1 : 0; }

QWFC_API int Qwmd_frame(int flags, const int16_t* src, int16_t* dst)
{
    StreamContext& ctx = context();
    // The caller learns the output count from the step; only a refusal is reported.
    return ctx.speedChanger.process(flags, src, ctx.header.pcm_frame, dst) < 0 ? -1 : 0;
}

} // extern "C"
