/* qwfc: the QWF voice codec library.
 *
 * One process-wide stream context: open a stream with Qwfc_initial, then code it
 * frame by frame with Qwfc_frame. The speed changer (Qwmd_*) post-processes the
 * decoded frames of the open stream for playback. Drive it from one thread at a
 * time; programs that need several streams at once keep a qwfc::Stream each
 * (<qwfc/stream.h>) and a qwfc::SpeedChanger each (<qwfc/speed_changer.h>).
 */
#ifndef QWFC_H
#define QWFC_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(QWFC_BUILDING_DLL)
#define QWFC_API __declspec(dllexport)
#else
#define QWFC_API __declspec(dllimport)
#endif
#else
#define QWFC_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The 16-byte long stream header, little-endian, and the information record
 * that Qwfc_initial hands back. */
typedef struct QwfHeader {
    uint8_t magic[3];       /* "QWF" */
    uint8_t version;        /* 0x40, 0x80 or 0xC0 in a long header; 0x01 for a short one */
    uint16_t sample_rate;   /* 8000, 12000 or 16000 */
    uint16_t mode;          /* 0, 1, 2, 4, 5 or 6 */
    uint16_t pcm_frame;     /* PCM samples per frame */
    uint16_t frame_bytes;   /* bytes per coded frame */
    uint32_t header_length; /* offset of the first frame */
} QwfHeader;

enum { QWFC_ENCODE = 1, QWFC_DECODE = 2 };

/* Qwfc_initial results below zero. */
enum {
    QWFC_ERR_ARGUMENT = -1, /* bad direction, or frame sizes that do not match the mode */
    QWFC_ERR_RATE = -2,     /* encode: sample rate not 8000, 12000 or 16000 */
    QWFC_ERR_MODE = -3,     /* encode: mode not 0, 1, 2, 4, 5 or 6 */
    QWFC_ERR_HEADER = -4    /* decode: bad magic, rate or mode */
};

/* Selects the header form later encode streams write: 0 short (4 bytes),
 * 1, 2, 3 long (16 bytes, version byte 0x40, 0x80, 0xC0). Only the low two bits count. */
QWFC_API void Qwfc_version(int v);

/* Opens an encode or decode stream. Returns the header length (4 or 16) or a
 * negative QWFC_ERR_* code. `info` is written only on success. A null `info`
 * or `header` gives QWFC_ERR_ARGUMENT and leaves the open stream as it was. */
QWFC_API int Qwfc_initial(int direction, uint16_t sample_rate, uint16_t mode, QwfHeader* info, uint8_t* header);

/* Codes one frame of the open stream: pcm_frame samples <-> frame_bytes bytes.
 * Returns 0, or QWFC_ERR_ARGUMENT for a null buffer. */
QWFC_API int Qwfc_frame(int16_t* pcm, uint8_t* data);

/* Resets the speed changer and its effects. Returns 0, or -1 for the flags 0xC0. */
QWFC_API int Qwmd_initial(int flags);

/* Speed-changes one decoded frame of the open stream into `dst`, which must hold
 * 2 * pcm_frame samples. Returns 0, or -1 for the flags 0xC0 or a null buffer. */
QWFC_API int Qwmd_frame(int flags, const int16_t* src, int16_t* dst);

#ifdef __cplusplus
}
#endif

#endif
