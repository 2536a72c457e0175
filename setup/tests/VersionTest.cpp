// Every packaged file tells the project's version in its version resource.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The folder of the running test program, where the packaged files are looked for; a longer path
// is cut at MAX_PATH.
std::filesystem::path ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

std::vector<std::string> PackagedFiles()
{
    std::vector<std::string> files;
    // QUILLET_PACKAGED_FILES is a comma-separated list of file names, split here at each comma.
    std::istringstream list(QUILLET_PACKAGED_FILES);
    for (std::string file; std::getline(list, file, ',');)
        files.push_back(file);
    return files;
}

// The file's version as its fixed record numbers it ("1.1.0"), and the text of one string value.
struct FileVersion {
    std::string numbers;
    std::wstring fileVersionText;
    std::wstring productName;
};

// Returns false when the file has no version resource or its fixed record cannot be read; missing
// string values leave empty texts but still return true.
bool ReadVersion(const std::filesystem::path& path, FileVersion& version)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return false;
    std::vector<BYTE> data(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
        return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed)
        return false;
    version.numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                      std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                      std::to_string(HIWORD(fixed->dwFileVersionLS));
    // Reads only from the 040904B0 string table; a string kept under any other table reads as
    // empty.
    auto text = [&](const wchar_t* name) {
        wchar_t* value = nullptr;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        return ::VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) && value
                   ? std::wstring(value)
                   : std::wstring();
    };
    version.fileVersionText = text(L"FileVersion");
    version.productName = text(L"ProductName");
    return true;
}

TEST(VersionTest, EveryPackagedFileCarriesTheProjectsVersion)
{
    const std::vector<std::string> files = PackagedFiles();
    ASSERT_FALSE(files.empty());
    const std::string expected = QUILLET_VERSION;
    for (const std::string& file : files) {
        FileVersion version;
        ASSERT_TRUE(ReadVersion(ProgramFolder() / file, version)) << file << " has no version resource";
        EXPECT_EQ(version.numbers, expected) << file;
        // The expected version is widened byte by byte, which fits because it must equal numbers,
        // which holds only digits and dots.
        EXPECT_EQ(version.fileVersionText, std::wstring(expected.begin(), expected.end())) << file;
        EXPECT_EQ(version.productName, L"Quillet") << file;
    }
}

} // namespace
