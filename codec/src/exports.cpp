// The exported C interface: one process-wide stream and the speed changer that works on its frames.

#include <new>

#include "qwfc.h"
#include "qwfc/stream.h"
#include "speed_changer.h"

namespace {

struct StreamContext {
    qwfc::Stream stream;
    qwfc::SpeedChanger speedChanger;
};

StreamContext& Context()
{
    static StreamContext instance;
    return instance;
}

} // namespace

extern "C" {

QWFC_API void Qwfc_version(int v) { Context().stream.setVersion(qwfc::VersionByteFor(v)); }

QWFC_API int Qwfc_initial(int direction, uint16_t sample_rate, uint16_t mode, QwfHeader* info, uint8_t* header)
{
    if (!info || !header)
        return QWFC_ERR_ARGUMENT;
    qwfc::Stream& stream = Context().stream;
    try {
        switch (direction) {
        case QWFC_ENCODE:
            return stream.openEncode(sample_rate, mode, *info, header);
        case QWFC_DECODE:
            return stream.openDecode(header, *info);
        default:
            return QWFC_ERR_ARGUMENT;
        }
    } catch (const std::bad_alloc&) {
        return QWFC_ERR_ARGUMENT;
    }
}

QWFC_API int Qwfc_frame(int16_t* pcm, uint8_t* data)
{
    if (!pcm || !data)
        return QWFC_ERR_ARGUMENT;
    Context().stream.codeFrame(pcm, data);
    return 0;
}

QWFC_API int Qwmd_initial(int flags) { return Context().speedChanger.reset(flags) < 0 ? -1 : 0; }

QWFC_API int Qwmd_frame(int flags, const int16_t* src, int16_t* dst)
{
    if (!src || !dst)
        return -1;
    StreamContext& ctx = Context();
    // The caller learns the output count from the step; only a refusal is reported.
    return ctx.speedChanger.process(flags, src, ctx.stream.header().pcm_frame, dst) < 0 ? -1 : 0;
}

} // extern "C"
