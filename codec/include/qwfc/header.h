#pragma once
// The QWF stream header in its two forms: the 4-byte short header and the
// 16-byte long header (which is also the QwfHeader record).

#include <cstddef>
#include <cstdint>

#include "qwfc.h"

namespace qwfc {

constexpr std::size_t kShortHeaderBytes = 4;
constexpr std::size_t kLongHeaderBytes = 16;
constexpr uint8_t kDefaultVersion = 0x40;

// True when byte 3 of a stream marks the long form (bit 6 or 7 set).
constexpr bool IsLongForm(uint8_t versionOrType) { return (versionOrType & 0xC0) != 0; }

// The version byte an encoder writes for a Qwfc_version argument.
uint8_t VersionByteFor(int v);

// Serialises `header` as the 16-byte long form (little-endian).
void WriteLongHeader(const QwfHeader& header, uint8_t* out);

// Writes the 4-byte short form for the header's mode and rate.
void WriteShortHeader(const QwfHeader& header, uint8_t* out);

// Reads the header at the start of a stream: 4 bytes of `bytes` for the short
// form, 16 for the long one. Returns the header length (4 or 16) and fills
// `header`, or returns QWFC_ERR_HEADER / QWFC_ERR_ARGUMENT. On failure `header`
// may hold what was read so far.
int ParseHeader(const uint8_t* bytes, QwfHeader& header);

// A long header for a new stream, or nothing when the rate or mode is not allowed.
struct NewHeader {
    int result; // 16, or QWFC_ERR_RATE / QWFC_ERR_MODE
    QwfHeader header;
};
NewHeader MakeHeader(uint16_t sampleRate, uint16_t mode, uint8_t version = kDefaultVersion);

} // namespace qwfc
