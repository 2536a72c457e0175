/*
 * Gives tests real files to work on: whole-file byte reads and writes, the sorted names of a
 * folder's regular files, reproducible pseudo-random bytes, QWF files made of a long header plus
 * such bytes, and conversions between UTF-8 strings and paths. ScratchDrive takes its letter from
 * the first character of QUILLET_TEST_DRIVE, keeps it only when that root answers
 * GetFileAttributesW, and then removes everything in the root. Folder maps indexes 0 to 3 to
 * Voice\A to Voice\D and every other index to MUSIC.
 */
#include "app/testing/ScratchDrive.h"

#include "qwfc/header.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace quillet::testing {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> FileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overload turns a missing or unreadable folder into an empty list instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file())
            names.push_back(Utf8(entry.path().filename()));
    std::ranges::sort(names);
    return names;
}

std::string Content(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    // Unsigned arithmetic wraps, so the same size and seed always give the same bytes; each byte
    // is the top eight bits of the state after one multiply-and-add step.
    unsigned state = 2166136261u ^ static_cast<unsigned>(seed);
    for (char& byte : bytes) {
        state = state * 16777619u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string QwfFile(std::uint16_t rate, std::uint16_t mode, std::size_t frames, int seed)
{
    std::array<std::uint8_t, qwfc::kLongHeaderBytes> header{};
    qwfc::WriteLongHeader(qwfc::MakeHeader(rate, mode).header, header.data());
    // The result is kLongHeaderBytes plus `frames` bytes long.
    return std::string(header.begin(), header.end()) + Content(frames, seed);
}

ScratchDrive::ScratchDrive()
{
    const char* letter = std::getenv("QUILLET_TEST_DRIVE");
    if (!letter || !std::isalpha(static_cast<unsigned char>(letter[0])))
        return;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
    const wchar_t root[] = {static_cast<wchar_t>(upper), L':', L'\\', L'\0'};
    if (::GetFileAttributesW(root) == INVALID_FILE_ATTRIBUTES)
        return;
    letter_ = upper;
    // Emptied at once so each test starts on a bare drive.
    Clear();
}

fs::path ScratchDrive::Root() const { return fs::path(std::string{letter_, ':', '\\'}); }

fs::path ScratchDrive::Folder(int index) const
{
    if (index >= 0 && index < 4)
        return Root() / "Voice" / std::string(1, static_cast<char>('A' + index));
    return Root() / "MUSIC";
}

void ScratchDrive::CreateFolders() const
{
    for (int index = 0; index <= 4; ++index)
        fs::create_directories(Folder(index));
}

void ScratchDrive::Clear() const
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Root(), error))
        fs::remove_all(entry.path(), error);
}

fs::path FolderPath(const platform::testing::TempFolder& folder) { return Utf8Path(folder.root()); }

std::string WithSeparator(const platform::testing::TempFolder& folder) { return folder.root() + "\\"; }

// Going through std::u8string makes the path read the bytes as UTF-8 rather than in the active
// code page.
fs::path Utf8Path(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace quillet::testing
