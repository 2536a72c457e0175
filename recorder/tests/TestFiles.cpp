/*
 * Reads and writes whole files in binary, lists the regular files of a folder, and makes
 * repeatable test bytes. Every path and name goes through u8path or u8string, so UTF-8 names
 * survive.
 */
#include "TestFiles.h"

#include <fstream>
#include <sstream>

namespace quillet::recorder::testing {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream content;
    // If the file could not be opened nothing is inserted, so an unreadable path reads as an empty
    // string.
    content << in.rdbuf();
    return content.str();
}

void WriteAll(const std::string& path, const std::string& content)
{
    const std::filesystem::path file = std::filesystem::u8path(path);
    // Missing parent folders are made first, so tests can write into folders that do not exist
    // yet.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

std::set<std::string> FileNames(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder)))
        if (entry.is_regular_file()) {
            // The name is taken as UTF-8 and copied byte for byte into a std::string, matching the
            // UTF-8 names the tests compare against.
            const std::u8string name = entry.path().filename().u8string();
            names.emplace(reinterpret_cast<const char*>(name.data()), name.size());
        }
    return names;
}

std::string PatternBytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    // Each step is a linear congruential update, and each byte is bits 16 to 23 of the state. The
    // result is a repeatable sequence of its own for each seed.
    unsigned state = seed * 2654435761u + 1;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 16);
    }
    return bytes;
}

} // namespace quillet::recorder::testing
