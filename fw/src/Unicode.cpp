/*
 * Converts between UTF-8, UTF-16 and the ANSI code page in two calls: the first measures the
 * output, the second fills a buffer of that size. Empty input returns empty at once, because a
 * zero length would make the measuring call fail.
 */
#include "fw/Unicode.h"

#include <windows.h>

namespace fw {
namespace {

std::string Narrow(std::wstring_view text, UINT codePage)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    // The length is passed explicitly, so no terminating null is counted or written.
    const int bytes = ::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), length, narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

} // namespace

std::wstring Utf16(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int length = static_cast<int>(utf8.size());
    const int characters = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(characters), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), characters);
    return wide;
}

std::string Utf8(std::wstring_view utf16) { return Narrow(utf16, CP_UTF8); }

// The conversion goes through UTF-16; characters missing from the ANSI code page become its
// default character.
std::string AnsiText(std::string_view utf8) { return Narrow(Utf16(utf8), CP_ACP); }

} // namespace fw
