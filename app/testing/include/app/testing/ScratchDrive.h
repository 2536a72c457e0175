#pragma once
// The recorder of a GUI test: a scratch folder mapped as a drive letter in the Wine prefix (a
// dosdevices link made before the test program runs: DRIVE of quillet_add_gui_test), which
// the fixture names as the recorder through the "drive" setting. Also the paths of a scratch PC
// folder, and plain file helpers for what the tests check on disk.
#include "platform/testing/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::testing {

// The program's paths are UTF-8; a std::filesystem path of std::string reads the ANSI code page.
std::filesystem::path Utf8Path(std::string_view utf8);
std::string Utf8(const std::filesystem::path& path);

// Writes `content` as the whole file, creating or replacing it.
void WriteFile(const std::filesystem::path& path, const std::string& content);
std::string ReadFile(const std::filesystem::path& path);
// The names of the files (not folders) in a folder, sorted; empty when there is no folder.
std::vector<std::string> FileNames(const std::filesystem::path& folder);
// `size` bytes that differ from file to file (`seed`), so a swap or a mix-up shows.
std::string Content(std::size_t size, int seed);
// A QWF file: the long header of a mode and rate, then `frames` bytes of frames.
std::string QwfFile(std::uint16_t rate, std::uint16_t mode, std::size_t frames, int seed);

class ScratchDrive {
public:
    // The letter mapped for this test program, taken from QUILLET_TEST_DRIVE; emptied.
    ScratchDrive();

    // False when the test program runs without its mapped drive (the test cannot run).
    bool Mapped() const { return letter_ != 0; }
    char Letter() const { return letter_; }
    // The value of the "drive" setting that names this drive (0 = A:).
    int DriveSetting() const { return letter_ - 'A'; }
    std::filesystem::path Root() const;
    // Voice\A to Voice\D for 0..3, MUSIC otherwise: the folders a formatted recorder has.
    std::filesystem::path Folder(int index) const;
    void CreateFolders() const;
    // Removes everything on the drive.
    void Clear() const;

private:
    char letter_ = 0;
};

// A scratch PC folder's path, and its Windows path with a trailing backslash as the document
// keeps its PC folder.
std::filesystem::path FolderPath(const platform::testing::TempFolder& folder);
std::string WithSeparator(const platform::testing::TempFolder& folder);

} // namespace quillet::testing
