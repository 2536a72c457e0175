/*
 * Upper-cases names, finds the extension from the last dot, and accepts only names with no
 * separator that are not "." or "..".
 */
#include "jobs/FileNames.h"

#include <cctype>

namespace quillet::jobs {

std::string ToUpper(std::string_view text)
{
    std::string upper(text);
    // Casts through unsigned char, because passing a negative char to toupper is undefined.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::string ExtensionOf(std::string_view name)
{
    const auto dot = name.rfind('.');
    // Keeps the dot: "a.b.mp3" gives ".mp3".
    return dot == std::string_view::npos ? std::string{} : std::string(name.substr(dot));
}

bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

} // namespace quillet::jobs
