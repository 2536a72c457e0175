/*
 * Writes and reads 16- and 32-bit unsigned integers at a byte pointer, lowest byte first, whatever
 * the host's byte order. Each 32-bit form is handled as two 16-bit halves, with the low half at
 * the lower address.
 */
#pragma once
// Little-endian fields of the RIFF and QWF layouts.

#include <cstddef>
#include <cstdint>

namespace quillet::convert {

inline void Put16(std::byte* p, std::uint16_t v)
{
    p[0] = static_cast<std::byte>(v);
    p[1] = static_cast<std::byte>(v >> 8);
}

inline void Put32(std::byte* p, std::uint32_t v)
{
    Put16(p, static_cast<std::uint16_t>(v));
    Put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

inline std::uint16_t Get16(const std::byte* p)
{
    return static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) | std::to_integer<unsigned>(p[1]) << 8);
}

inline std::uint32_t Get32(const std::byte* p) { return Get16(p) | static_cast<std::uint32_t>(Get16(p + 2)) << 16; }

} // namespace quillet::convert
