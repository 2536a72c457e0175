/*
 * Windows only: turns the wide-character argv into UTF-8 strings and expands * and ? in an
 * argument's file-name part into the matching files. Conversion in both directions makes two API
 * calls, one to ask the length and one to fill a string of that length. Matches walks
 * FindFirstFileW and FindNextFileW, with the search handle closed by a unique_ptr deleter.
 * ExpandWildcards keeps any argument that matches nothing unchanged.
 */
#include "WideCommandLine.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "platform/FileSystem.h"

namespace quillet::cli {
namespace {

std::string ToUtf8(const std::wstring& wide)
{
    // Empty text returns early, since a zero-length conversion reports size 0, which the API uses
    // for failure.
    if (wide.empty())
        return {};
    // With a null buffer the call returns the number of UTF-8 bytes needed. The second call below
    // fills a string of exactly that size.
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::wstring ToWide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

// The deleter closes the search handle on every way out of Matches.
struct FindCloser {
    void operator()(HANDLE find) const { FindClose(find); }
};
using FindHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, FindCloser>;

// The files `pattern` matches, with the pattern's folder before each name.
std::vector<std::string> Matches(const std::string& pattern)
{
    // Found names carry no folder. The pattern's folder part, as SplitPath gives it, is put back
    // in front, so each match is reachable the same way the pattern was.
    const std::string folder = platform::SplitPath(pattern).folder;
    WIN32_FIND_DATAW found{};
    const FindHandle find(FindFirstFileW(ToWide(pattern).c_str(), &found));
    std::vector<std::string> names;
    if (find.get() == INVALID_HANDLE_VALUE)
        return names;
    do {
        // Folders that match are skipped, so only files are returned.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(folder + ToUtf8(found.cFileName));
    } while (FindNextFileW(find.get(), &found));
    // Sorting gives a fixed byte order of the UTF-8 names, independent of the order the search
    // returns them in.
    std::ranges::sort(names);
    return names;
}

} // namespace

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    // Starts at 1, leaving out the program's own name.
    for (int i = 1; i < argc; ++i)
        arguments.push_back(ToUtf8(argv[i]));
    return arguments;
}

std::vector<std::string> ExpandWildcards(const std::vector<std::string>& arguments)
{
    std::vector<std::string> expanded;
    for (const std::string& argument : arguments) {
        // Only the name part is checked, so a * or ? in the folder part is passed on as it stands.
        const bool wild = platform::SplitPath(argument).name.find_first_of("*?") != std::string::npos;
        const auto matches = wild ? Matches(argument) : std::vector<std::string>{};
        // A non-wild argument, or a pattern that matches nothing, is kept verbatim, so the command
        // later reports it as a missing file.
        if (matches.empty())
            expanded.push_back(argument);
        else
            expanded.insert(expanded.end(), matches.begin(), matches.end());
    }
    return expanded;
}

} // namespace quillet::cli
