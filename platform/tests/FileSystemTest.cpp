/*
 * Tests the native file system from MakeNativeFileSystem and the StagedFile built on it, each test
 * in a fresh TempFolder. The file-system tests cover byte-exact writing and reading, seeking,
 * exclusive creation, both kinds of rename, file identity, refusing pipes and devices, deep paths,
 * last-write times and volume space. StagedFileTest covers staged writing, where content goes to a
 * temporary file beside the target and reaches the target only at commit. FaultyFileSystem makes
 * writes fail or times be refused. The free-standing tests fix how JoinPath, SplitPath and the
 * temporary-name check behave.
 */
#include "platform/FileSystem.h"
#include "platform/StagedFile.h"
#include "platform/testing/DeepFolders.h"
#include "platform/testing/FaultyFileSystem.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace std::string_literals;

namespace quillet::platform {
namespace {

// The span borrows the string's storage, embedded zero bytes included, so `text` must outlive the
// write that uses it.
std::span<const std::byte> BytesOf(const std::string& text)
{
    return std::as_bytes(std::span(text.data(), text.size()));
}

class FileSystemTest : public ::testing::Test {
protected:
    // TearDown runs before the members are destroyed, so the folders made by the deep-path test
    // are gone before folder_'s destructor removes the root.
    void TearDown() override { testing::RemoveFoldersDeepestFirst(deepFolders_); }

    // Filled shallowest first by PathsLongerThanTheOldWindowsLimitWork; empty for every other
    // test.
    std::vector<std::string> deepFolders_;

    std::string path(const std::string& name) const { return folder_.path(name); }

    // An ASSERT failing here returns from this helper only, so the calling test goes on. write and
    // close give an error_code that is false on success.
    void writeFile(const std::string& file, const std::string& content, CreateMode mode = CreateMode::Replace)
    {
        auto created = fs_->create(file, mode);
        ASSERT_TRUE(created) << created.error.message();
        ASSERT_FALSE(created.value->write(BytesOf(content)));
        ASSERT_FALSE(created.value->close());
    }

    // Reads until read gives 0, at the end or on a failure, and `error` tells which. When opening
    // fails, the failure is recorded and an empty string is returned.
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

    testing::TempFolder folder_;
    std::unique_ptr<FileSystem> fs_ = MakeNativeFileSystem();
};

TEST_F(FileSystemTest, WrittenBytesReadBackAndStatusTellsSize)
{
    // The s suffix keeps the zero byte, so content is 17 bytes (5+1+4+2+1+4). The zero, CR LF and
    // 0x1A bytes would be lost or altered by a C-string copy or a text-mode stream.
    const std::string content = "voice\0data\r\n\x1a end"s;
    writeFile(path("a.bin"), content);
    EXPECT_EQ(readFile(path("a.bin")), content);
    auto status = fs_->status(path("a.bin"));
    ASSERT_TRUE(status);
    EXPECT_FALSE(status.value.isFolder);
    EXPECT_EQ(status.value.size, content.size());
    // abs allows for a clock that runs slightly ahead of the file system's timestamps, within five
    // minutes either way.
    const auto age = std::chrono::system_clock::now() - status.value.lastWrite;
    EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(5));
}

TEST_F(FileSystemTest, SeekMovesWhereTheNextReadBegins)
{
    writeFile(path("a.bin"), "0123456789");
    auto opened = fs_->openRead(path("a.bin"));
    ASSERT_TRUE(opened);
    InputFile& file = *opened.value;
    const auto readSome = [&file] {
        std::byte buffer[4];
        std::error_code error;
        const std::size_t got = file.read(buffer, error);
        EXPECT_FALSE(error);
        return std::string(reinterpret_cast<const char*>(buffer), got);
    };
    EXPECT_EQ(readSome(), "0123");
    // Each seek sets where the next 4-byte read starts. Offset 7 gives only "789" because the file
    // ends there. Offset 10 is the end and 99 is past it: both seeks succeed and the read gives 0
    // bytes with no error.
    for (const auto& [offset, expected] : {std::pair{7u, "789"}, {2u, "2345"}, {0u, "0123"}, {10u, ""}, {99u, ""}}) {
        ASSERT_FALSE(file.seek(offset)) << offset;
        EXPECT_EQ(readSome(), expected) << offset;
    }
}

TEST_F(FileSystemTest, ExclusiveCreateRefusesAnExistingFileAndKeepsIt)
{
    writeFile(path("keep.qwf"), "original");
    auto again = fs_->create(path("keep.qwf"), CreateMode::Exclusive);
    // The failed exclusive create must leave the existing file as it was, not truncate it.
    EXPECT_EQ(again.error, std::errc::file_exists);
    EXPECT_EQ(readFile(path("keep.qwf")), "original");

    writeFile(path("keep.qwf"), "new", CreateMode::Replace);
    // Replace truncates: the result is "new", not "new" written over the start of "original".
    EXPECT_EQ(readFile(path("keep.qwf")), "new");
}

TEST_F(FileSystemTest, RenameNeverReplacesAnExistingFile)
{
    writeFile(path("from"), "moving");
    writeFile(path("to"), "staying");
    // A taken target makes rename fail with file_exists, and both files keep their content.
    EXPECT_EQ(fs_->rename(path("from"), path("to")), std::errc::file_exists);
    EXPECT_EQ(readFile(path("from")), "moving");
    EXPECT_EQ(readFile(path("to")), "staying");

    EXPECT_FALSE(fs_->rename(path("from"), path("free")));
    EXPECT_EQ(readFile(path("free")), "moving");
    EXPECT_EQ(fs_->status(path("from")).error, std::errc::no_such_file_or_directory);
}

TEST_F(FileSystemTest, RenameReplacingPutsTheNewFileOverTheOld)
{
    writeFile(path("new"), "complete");
    writeFile(path("old"), "previous");
    // Unlike rename, the old target is overwritten and the source name disappears.
    EXPECT_FALSE(fs_->renameReplacing(path("new"), path("old")));
    EXPECT_EQ(readFile(path("old")), "complete");
    EXPECT_EQ(fs_->status(path("new")).error, std::errc::no_such_file_or_directory);

    EXPECT_FALSE(fs_->renameReplacing(path("old"), path("free")));
    EXPECT_EQ(readFile(path("free")), "complete");
    // A missing source fails without touching the existing target.
    EXPECT_EQ(fs_->renameReplacing(path("missing"), path("free")), std::errc::no_such_file_or_directory);
    EXPECT_EQ(readFile(path("free")), "complete");
}

TEST_F(FileSystemTest, FlushedFileKeepsItsContentAndALateFlushFails)
{
    auto created = fs_->create(path("flushed"), CreateMode::Exclusive);
    ASSERT_TRUE(created);
    ASSERT_FALSE(created.value->write(BytesOf("on disk")));
    EXPECT_FALSE(created.value->flush());
    EXPECT_FALSE(created.value->close());
    // A flush after close reports an error instead of passing silently.
    EXPECT_TRUE(created.value->flush());
    EXPECT_EQ(readFile(path("flushed")), "on disk");
}

TEST_F(FileSystemTest, IdentityTellsWhetherTwoPathsNameOneFile)
{
    writeFile(path("one"), "1");
    writeFile(path("two"), "1");
    ASSERT_FALSE(fs_->makeFolder(path("sub")));
    // sub/../one names the same file by a different spelling, so identity must not simply compare
    // path strings.
    const std::string roundabout = JoinPath(JoinPath(path("sub"), ".."), "one");

    EXPECT_TRUE(IsSameFile(*fs_, path("one"), path("one")));
    EXPECT_TRUE(IsSameFile(*fs_, path("one"), roundabout));
    EXPECT_FALSE(IsSameFile(*fs_, path("one"), path("two")));
    EXPECT_FALSE(IsSameFile(*fs_, path("one"), path("missing")));
    // Two missing paths are never the same file, even when the paths are equal.
    EXPECT_FALSE(IsSameFile(*fs_, path("missing"), path("missing")));
    EXPECT_EQ(fs_->identity(path("missing")).error, std::errc::no_such_file_or_directory);
}

#ifdef _WIN32
TEST_F(FileSystemTest, DevicesAreNotOpenedForReading)
{
    EXPECT_EQ(fs_->openRead("NUL").error, FileError::NotRegularFile);
    // Windows' NUL device is refused as NotRegularFile, and the error's message text is fixed too.
    EXPECT_EQ(fs_->openRead("NUL").error.message(), "Not a regular file");
}
#else
TEST_F(FileSystemTest, PipesAndDevicesAreRefusedWithoutWaiting)
{
    // Opening a pipe nobody writes to would wait for ever if it were opened as a file.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // The fixture's file system must check the kind of file without waiting for a writer.
    EXPECT_EQ(fs_->openRead(path("pipe")).error, FileError::NotRegularFile);
    EXPECT_EQ(fs_->openRead("/dev/null").error, FileError::NotRegularFile);
    // A folder is reported as is_a_directory, not as NotRegularFile.
    EXPECT_EQ(fs_->openRead(folder_.root()).error, std::errc::is_a_directory);

    // Refusing special files must not stop regular files from opening.
    writeFile(path("plain"), "plain");
    EXPECT_EQ(readFile(path("plain")), "plain");
}
#endif

TEST_F(FileSystemTest, ListsFilesAndFoldersWithTheirKinds)
{
    writeFile(path("one.qwf"), "12345");
    ASSERT_FALSE(fs_->makeFolder(path("Sub")));
    auto listed = fs_->listFolder(folder_.root());
    ASSERT_TRUE(listed);
    // Exactly the two made entries: the folder itself and its parent are not listed.
    ASSERT_EQ(listed.value.size(), 2u);
    // The listing's order is not relied on. Sorting by bytes puts "Sub" before "one.qwf" because
    // upper-case letters come first.
    std::sort(listed.value.begin(), listed.value.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    EXPECT_EQ(listed.value[0].name, "Sub");
    EXPECT_TRUE(listed.value[0].status.isFolder);
    EXPECT_EQ(listed.value[1].name, "one.qwf");
    EXPECT_EQ(listed.value[1].status.size, 5u);

    ASSERT_FALSE(fs_->remove(path("one.qwf")));
    EXPECT_EQ(fs_->listFolder(folder_.root()).value.size(), 1u);
}

TEST_F(FileSystemTest, FailuresAreReportedNotHidden)
{
    EXPECT_FALSE(fs_->listFolder(path("missing")));
    EXPECT_FALSE(fs_->openRead(path("missing")));
    EXPECT_FALSE(fs_->openRead(folder_.root()));
    // Creating inside a folder that does not exist fails instead of making the folder.
    EXPECT_FALSE(fs_->create(path("missing/x"), CreateMode::Replace));
    EXPECT_EQ(fs_->remove(path("missing")), std::errc::no_such_file_or_directory);
    EXPECT_EQ(fs_->rename(path("missing"), path("other")), std::errc::no_such_file_or_directory);
    // makeFolder on an existing folder is an error, not a quiet success.
    EXPECT_EQ(fs_->makeFolder(folder_.root()), std::errc::file_exists);
}

TEST_F(FileSystemTest, PathsLongerThanTheOldWindowsLimitWork)
{
    std::string folder = folder_.root();
    for (int level = 0; level < 4; ++level) {
        // Each level adds a separator and 90 characters, so four levels add 364 characters to the
        // root. That is well past the old Windows limit of 260.
        folder = JoinPath(folder, std::string(90, static_cast<char>('a' + level)));
        ASSERT_FALSE(fs_->makeFolder(folder)) << folder.size();
        // Recorded so TearDown removes these folders, which hold the file this test leaves behind.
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
    // Only success is checked: space() must accept a path this long.
    EXPECT_TRUE(fs_->space(folder));
    EXPECT_FALSE(fs_->remove(renamed));
}

// A recording's date: 4 March 2021, 05:06:08.25 UTC, the fraction a whole
// number of the 100 ns ticks Windows counts.
const FileTime kRecorded = std::chrono::sys_days{std::chrono::year{2021} / 3 / 4} + std::chrono::hours(5) +
                           std::chrono::minutes(6) + std::chrono::milliseconds(8250);

TEST_F(FileSystemTest, LastWriteTimeIsSetAsGivenAndTheContentKept)
{
    // Past 2038 too, where a 32-bit count of seconds ends.
    const FileTime later = std::chrono::sys_days{std::chrono::year{2040} / 1 / 1} + std::chrono::seconds(2);
    // Both times go through the same steps. writeFile replaces memo.qwf on the second pass, and
    // the new time is then set again.
    for (const FileTime time : {kRecorded, later}) {
        writeFile(path("memo.qwf"), "voice");
        EXPECT_FALSE(fs_->setLastWrite(path("memo.qwf"), time));
        const auto status = fs_->status(path("memo.qwf"));
        ASSERT_TRUE(status);
        EXPECT_EQ(status.value.lastWrite, time);
        EXPECT_EQ(status.value.size, 5u);
        // The folder holds only memo.qwf, so entry 0 is that file, and the listing must report the
        // same time as status.
        EXPECT_EQ(fs_->listFolder(folder_.root()).value.at(0).status.lastWrite, time);
        EXPECT_EQ(readFile(path("memo.qwf")), "voice");
    }
    EXPECT_EQ(fs_->setLastWrite(path("missing"), kRecorded), std::errc::no_such_file_or_directory);
}

TEST_F(FileSystemTest, SpaceOfTheVolumeIsPlausible)
{
    auto space = fs_->space(folder_.root());
    ASSERT_TRUE(space) << space.error.message();
    EXPECT_GT(space.value.totalBytes, 0u);
    // Free space can never exceed the total.
    EXPECT_LE(space.value.freeBytes, space.value.totalBytes);
}

class StagedFileTest : public FileSystemTest {
protected:
    // The names in the folder, sorted.
    std::vector<std::string> names()
    {
        std::vector<std::string> names;
        for (const FolderEntry& entry : fs_->listFolder(folder_.root()).value)
            names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Takes the file system as a parameter so a test can pass FaultyFileSystem, while the path is
    // still in folder_. It returns whatever Create gave, after recording any failure.
    std::unique_ptr<StagedFile> stage(FileSystem& fs, const std::string& name, CreateMode mode)
    {
        auto staged = StagedFile::Create(fs, path(name), mode);
        EXPECT_TRUE(staged) << staged.error.message();
        return std::move(staged.value);
    }
};

TEST_F(StagedFileTest, TargetChangesOnlyAtCommit)
{
    for (const CreateMode mode : {CreateMode::Replace, CreateMode::Exclusive}) {
        auto staged = stage(*fs_, "memo.wav", mode);
        ASSERT_TRUE(staged);
        ASSERT_FALSE(staged->write(BytesOf("new ")));
        ASSERT_FALSE(staged->write(BytesOf("content")));
        // Writes before commit leave the target absent in both modes.
        EXPECT_EQ(fs_->status(path("memo.wav")).error, std::errc::no_such_file_or_directory);
        // The temporary file sits in the target's folder, so commit only renames within that
        // folder.
        EXPECT_EQ(SplitPath(staged->temporaryPath()).folder, SplitPath(path("memo.wav")).folder);
        EXPECT_FALSE(staged->commit());
        EXPECT_EQ(readFile(path("memo.wav")), "new content");
        EXPECT_EQ(names(), std::vector<std::string>{"memo.wav"});
        // Removed so the next mode starts without a target; Exclusive would otherwise refuse it.
        ASSERT_FALSE(fs_->remove(path("memo.wav")));
    }
}

TEST_F(StagedFileTest, ReplaceKeepsTheOldFileUntilTheNewOneIsComplete)
{
    writeFile(path("memo.wav"), "old");
    {
        auto abandoned = stage(*fs_, "memo.wav", CreateMode::Replace);
        ASSERT_FALSE(abandoned->write(BytesOf("half")));
    }
    EXPECT_EQ(readFile(path("memo.wav")), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"memo.wav"});

    auto staged = stage(*fs_, "memo.wav", CreateMode::Replace);
    ASSERT_FALSE(staged->write(BytesOf("whole")));
    EXPECT_FALSE(staged->commit());
    EXPECT_EQ(readFile(path("memo.wav")), "whole");
}

TEST_F(StagedFileTest, ExclusiveNeverReplaces)
{
    writeFile(path("taken"), "mine");
    // Exclusive refuses a taken name already at Create.
    EXPECT_EQ(StagedFile::Create(*fs_, path("taken"), CreateMode::Exclusive).error, std::errc::file_exists);

    // A file that appears while the new one is written stays too.
    auto staged = stage(*fs_, "late", CreateMode::Exclusive);
    ASSERT_FALSE(staged->write(BytesOf("ours")));
    writeFile(path("late"), "theirs");
    // Exclusive is checked again at commit, so a target made meanwhile is kept and the commit
    // fails.
    EXPECT_EQ(staged->commit(), std::errc::file_exists);
    EXPECT_EQ(readFile(path("late")), "theirs");
    EXPECT_EQ(names(), (std::vector<std::string>{"late", "taken"}));
}

TEST_F(StagedFileTest, FailedWriteCommitsNothing)
{
    writeFile(path("memo.wav"), "old");
    testing::FaultyFileSystem faulty;
    // The failing write and the commit both report no_space_on_device, the old target stays, and
    // the temporary file is removed.
    faulty.failWritesAfter(3);
    auto staged = stage(faulty, "memo.wav", CreateMode::Replace);
    EXPECT_EQ(staged->write(BytesOf("too long")), std::errc::no_space_on_device);
    EXPECT_EQ(staged->commit(), std::errc::no_space_on_device);
    EXPECT_EQ(readFile(path("memo.wav")), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"memo.wav"});
}

TEST_F(StagedFileTest, TargetAppearsWithTheTimeGiven)
{
    for (const CreateMode mode : {CreateMode::Exclusive, CreateMode::Replace}) {
        auto staged = stage(*fs_, "memo.wav", mode);
        // The time is set before writing and applied by commit, so the target appears already
        // carrying it.
        staged->setLastWrite(kRecorded);
        ASSERT_FALSE(staged->write(BytesOf("whole")));
        EXPECT_FALSE(staged->commit());
        EXPECT_EQ(fs_->status(path("memo.wav")).value.lastWrite, kRecorded);
        EXPECT_EQ(readFile(path("memo.wav")), "whole");
    }
}

TEST_F(StagedFileTest, ARefusedTimeKeepsTheTimeOfWritingAndTheFile)
{
    testing::FaultyFileSystem faulty;
    // A refused time does not fail the commit. The target keeps the time of writing, checked
    // against the clock below.
    faulty.refuseTimes();
    auto staged = stage(faulty, "memo.wav", CreateMode::Exclusive);
    staged->setLastWrite(kRecorded);
    ASSERT_FALSE(staged->write(BytesOf("whole")));
    EXPECT_FALSE(staged->commit());
    EXPECT_EQ(readFile(path("memo.wav")), "whole");
    const auto age = std::chrono::system_clock::now() - fs_->status(path("memo.wav")).value.lastWrite;
    EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(5));
    EXPECT_EQ(names(), std::vector<std::string>{"memo.wav"});
}

TEST_F(StagedFileTest, TemporaryNamesInUseAreSkipped)
{
    auto first = stage(*fs_, "memo.wav", CreateMode::Replace);
    auto second = stage(*fs_, "memo.wav", CreateMode::Replace);
    ASSERT_TRUE(first && second);
    // A second staging of the same target takes a different temporary name instead of sharing the
    // first one's file.
    EXPECT_NE(first->temporaryPath(), second->temporaryPath());
    ASSERT_FALSE(second->write(BytesOf("second")));
    EXPECT_FALSE(second->commit());
    // Discarding the first leaves the second's committed file and removes only the first's
    // temporary file.
    EXPECT_FALSE(first->discard());
    EXPECT_EQ(readFile(path("memo.wav")), "second");
    EXPECT_EQ(names(), std::vector<std::string>{"memo.wav"});
}

TEST_F(StagedFileTest, TargetsOfLongNamesGetTemporaryNamesTheFileSystemTakes)
{
    // Two-byte characters begin at odd offsets 1, 3, ..., 253, so their lead bytes sit at odd
    // indices.
    std::string accented = "a"; // then 127 two-byte characters: 255 bytes
    for (int i = 0; i < 127; ++i)
        accented += "\xC3\xA9";
    // The names are 251, 255 and 255 bytes. With "~" and ".tmp" added, none would fit in 255 bytes
    // uncut.
    for (const std::string& name : {std::string(247, 'a') + ".QWF", std::string(255, 'b'), accented}) {
        SCOPED_TRACE(name.size());
        // The second one takes the numbered form, which is longer still.
        auto first = stage(*fs_, name, CreateMode::Replace);
        auto second = stage(*fs_, name, CreateMode::Replace);
        ASSERT_TRUE(first && second);
        for (const auto& [staged, suffix] : {std::pair{first.get(), ".tmp"}, std::pair{second.get(), ".2.tmp"}}) {
            const std::string temporary = SplitPath(staged->temporaryPath()).name;
            EXPECT_LE(temporary.size(), 255u);
            EXPECT_TRUE(StagedFile::IsTemporaryName(temporary));
            ASSERT_TRUE(temporary.ends_with(suffix)) << temporary;
            // The start of the name, cut between two characters.
            const std::string kept = temporary.substr(1, temporary.size() - 1 - std::strlen(suffix));
            EXPECT_TRUE(name.starts_with(kept));
            EXPECT_GE(kept.size(), 240u);
            // The byte after the kept part must not match 10xxxxxx. Otherwise the cut would split
            // a character. For the accented name with ".tmp", 250 would end at an even index,
            // inside a character, so 249 is kept.
            EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80);
        }
        ASSERT_FALSE(second->write(BytesOf("whole")));
        EXPECT_FALSE(second->commit());
        EXPECT_FALSE(first->discard());
        EXPECT_EQ(readFile(path(name)), "whole");
        EXPECT_EQ(names(), std::vector<std::string>{name});
        ASSERT_FALSE(fs_->remove(path(name)));
    }
}

TEST(StagedFileNames, TellTheTemporaryFormFromOtherNames)
{
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {"~IC_A0004.QWF.tmp", true}, {"~memo.wav.2.tmp", true}, {"~x.tmp", true},     {"~.tmp", false},
        {"IC_A0004.tmp", false},     {"~IC_A0004.QWF", false},  {"memo~.tmp", false}, {"~memo.TMP.wav", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StagedFile::IsTemporaryName(c.name), c.temporary) << c.name;
}

TEST_F(StagedFileTest, MissingFolderFailsAtCreate)
{
    // A missing folder is reported at Create, before anything is written.
    EXPECT_EQ(StagedFile::Create(*fs_, path("nodir/x.qwf"), CreateMode::Replace).error,
              std::errc::no_such_file_or_directory);
}

TEST(JoinPath, AddsExactlyOneSeparator)
{
    const std::string sep(1, kPathSeparator);
    // No separator is added after one that is already there, as "E:" plus a separator followed by
    // "Voice" shows.
    EXPECT_EQ(JoinPath("E:" + sep + "Voice", "A"), "E:" + sep + "Voice" + sep + "A");
    EXPECT_EQ(JoinPath("E:" + sep, "Voice"), "E:" + sep + "Voice");
    // A trailing '/' counts even where kPathSeparator differs.
    EXPECT_EQ(JoinPath("root/", "x"), "root/x");
    // An empty base gives the name alone, with no leading separator.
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
    // The folder keeps its trailing separator, so folder plus name always gives back the path, and
    // a path ending in a separator has an empty name.
    for (const auto& c : cases) {
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.folder + parts.name, c.path);
    }
}

} // namespace
} // namespace quillet::platform
