#include "platform/FileSystem.h"
#include "platform/testing/DeepFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

using namespace std::string_literals;

namespace quillet::platform {
namespace {

std::span<const std::byte> BytesOf(const std::string& text)
{
    return std::as_bytes(std::span(text.data(), text.size()));
}

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        root_ = std::filesystem::temp_directory_path() / ("quillet-fs-" + std::to_string(random()));
        std::filesystem::create_directories(root_);
    }
    void TearDown() override
    {
        testing::RemoveFoldersDeepestFirst(deepFolders_);
        std::filesystem::remove_all(root_);
    }

    std::vector<std::string> deepFolders_;

    std::string path(const std::string& name) const { return JoinPath(root_.string(), name); }

    void writeFile(const std::string& file, const std::string& content, CreateMode mode = CreateMode::Replace)
    {
        auto created = fs_->create(file, mode);
        ASSERT_TRUE(created) << created.error.message();
        ASSERT_FALSE(created.value->write(BytesOf(content)));
        ASSERT_FALSE(created.value->close());
    }

    std::string readFile(const std::string& file)
    {
        auto opened = fs_->openRead(file);
        EXPECT_TRUE(opened) << file << ": " << opened.error.message();
        if (!opened)
            return {};
        std::string content;
        std::byte buffer[7]; // small on purpose: several reads per file
        std::error_code error;
        while (const std::size_t got = opened.value->read(buffer, error))
            content.append(reinterpret_cast<const char*>(buffer), got);
        EXPECT_FALSE(error);
        return content;
    }

    std::filesystem::path root_;
    std::unique_ptr<FileSystem> fs_ = MakeNativeFileSystem();
};

TEST_F(FileSystemTest, WrittenBytesReadBackAndStatusTellsSize)
{
    const std::string content = "voice\0data\r\n\x1a end"s;
    writeFile(path("a.bin"), content);
    EXPECT_EQ(readFile(path("a.bin")), content);
    auto status = fs_->status(path("a.bin"));
    ASSERT_TRUE(status);
    EXPECT_FALSE(status.value.isFolder);
    EXPECT_EQ(status.value.size, content.size());
    const auto age = std::chrono::system_clock::now() - status.value.lastWrite;
    EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(5));
}

TEST_F(FileSystemTest, ExclusiveCreateRefusesAnExistingFileAndKeepsIt)
{
    writeFile(path("keep.qwf"), "original");
    auto again = fs_->create(path("keep.qwf"), CreateMode::Exclusive);
    EXPECT_EQ(again.error, std::errc::file_exists);
    EXPECT_EQ(readFile(path("keep.qwf")), "original");

    writeFile(path("keep.qwf"), "new", CreateMode::Replace);
    EXPECT_EQ(readFile(path("keep.qwf")), "new");
}

TEST_F(FileSystemTest, RenameNeverReplacesAnExistingFile)
{
    writeFile(path("from"), "moving");
    writeFile(path("to"), "staying");
    EXPECT_EQ(fs_->rename(path("from"), path("to")), std::errc::file_exists);
    EXPECT_EQ(readFile(path("from")), "moving");
    EXPECT_EQ(readFile(path("to")), "staying");

    EXPECT_FALSE(fs_->rename(path("from"), path("free")));
    EXPECT_EQ(readFile(path("free")), "moving");
    EXPECT_EQ(fs_->status(path("from")).error, std::errc::no_such_file_or_directory);
}

TEST_F(FileSystemTest, ListsFilesAndFoldersWithTheirKinds)
{
    writeFile(path("one.qwf"), "12345");
    ASSERT_FALSE(fs_->makeFolder(path("Sub")));
    auto listed = fs_->listFolder(root_.string());
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed.value.size(), 2u);
    std::sort(listed.value.begin(), listed.value.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    EXPECT_EQ(listed.value[0].name, "Sub");
    EXPECT_TRUE(listed.value[0].status.isFolder);
    EXPECT_EQ(listed.value[1].name, "one.qwf");
    EXPECT_EQ(listed.value[1].status.size, 5u);

    ASSERT_FALSE(fs_->remove(path("one.qwf")));
    EXPECT_EQ(fs_->listFolder(root_.string()).value.size(), 1u);
}

TEST_F(FileSystemTest, FailuresAreReportedNotHidden)
{
    EXPECT_FALSE(fs_->listFolder(path("missing")));
    EXPECT_FALSE(fs_->openRead(path("missing")));
    EXPECT_FALSE(fs_->openRead(root_.string()));
    EXPECT_FALSE(fs_->create(path("missing/x"), CreateMode::Replace));
    EXPECT_EQ(fs_->remove(path("missing")), std::errc::no_such_file_or_directory);
    EXPECT_EQ(fs_->rename(path("missing"), path("other")), std::errc::no_such_file_or_directory);
    EXPECT_EQ(fs_->makeFolder(root_.string()), std::errc::file_exists);
}

TEST_F(FileSystemTest, PathsLongerThanTheOldWindowsLimitWork)
{
    std::string folder = root_.string();
    for (int level = 0; level < 4; ++level) {
        folder = JoinPath(folder, std::string(90, static_cast<char>('a' + level)));
        ASSERT_FALSE(fs_->makeFolder(folder)) << folder.size();
        deepFolders_.push_back(folder);
    }
    ASSERT_GT(folder.size(), 360u);
    const std::string file = JoinPath(folder, "IC_A0001.QWF");
    writeFile(file, "deep");
    EXPECT_EQ(readFile(file), "deep");
    EXPECT_EQ(fs_->status(file).value.size, 4u);
    ASSERT_EQ(fs_->listFolder(folder).value.size(), 1u);
    const std::string renamed = JoinPath(folder, "IC_A0002.QWF");
    EXPECT_FALSE(fs_->rename(file, renamed));
    EXPECT_TRUE(fs_->space(folder));
    EXPECT_FALSE(fs_->remove(renamed));
}

TEST_F(FileSystemTest, SpaceOfTheVolumeIsPlausible)
{
    auto space = fs_->space(root_.string());
    ASSERT_TRUE(space) << space.error.message();
    EXPECT_GT(space.value.totalBytes, 0u);
    EXPECT_LE(space.value.freeBytes, space.value.totalBytes);
}

TEST(JoinPath, AddsExactlyOneSeparator)
{
    const std::string sep(1, kPathSeparator);
    EXPECT_EQ(JoinPath("E:" + sep + "Voice", "A"), "E:" + sep + "Voice" + sep + "A");
    EXPECT_EQ(JoinPath("E:" + sep, "Voice"), "E:" + sep + "Voice");
    EXPECT_EQ(JoinPath("root/", "x"), "root/x");
    EXPECT_EQ(JoinPath("", "x"), "x");
}

TEST(SplitPath, CutsAfterTheLastSeparatorOfEitherKind)
{
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"E:\\Voice\\A\\IC_A0001.QWF", "E:\\Voice\\A\\", "IC_A0001.QWF"},
        {"/home/me/memo.wav", "/home/me/", "memo.wav"},
        {"pc\\sub/mixed.wav", "pc\\sub/", "mixed.wav"},
        {"bare.qwf", "", "bare.qwf"},
        {"folder/", "folder/", ""},
    };
    for (const auto& c : cases) {
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.folder + parts.name, c.path);
    }
}

} // namespace
} // namespace quillet::platform
