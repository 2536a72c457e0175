#pragma once
// The window's one crossing between encodings: Windows takes and gives UTF-16, while the
// window's own strings and everything the engine takes or gives are UTF-8.
#include <string>
#include <string_view>

namespace fw {

std::wstring Utf16(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

// For the few calls that exist in an ANSI form only: the text in the ANSI code page, with the
// characters it cannot hold replaced.
std::string AnsiText(std::string_view utf8);

} // namespace fw
