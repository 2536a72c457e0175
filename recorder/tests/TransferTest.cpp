/*
 * Tests the two copy directions: Download copies named files of one recorder folder to a PC
 * folder, and Upload copies PC files into a recorder folder under new names. Download is preceded
 * by ConfirmDownloadTargets, which refuses bad requests and asks about targets that already exist.
 * Upload runs a plan from PlanUpload, which checks each file, counts numbers and free space, and
 * asks before replacing. Both report to a sink whose trace reads S with the file count at each
 * start, P with a percent per chunk, and E with the end code. Both stop when the shared cancel
 * flag turns true, and both tell errors through a scripted prompt.
 */
#include "recorder/Transfer.h"

#include "RecorderFixture.h"
#include "jobs/Strings.h"

namespace quillet::recorder {

namespace text = jobs::text;
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Copies go in chunks of this size, with one progress report per chunk. Tests size their files in
// multiples of it to know where reports fall and where faults strike.
constexpr std::size_t kChunk = 1'024'000;

// When a recording was made: an even second, as FAT drives keep times.
const platform::FileTime kRecorded = std::chrono::sys_days{std::chrono::year{2021} / 3 / 4} + std::chrono::hours(5) +
                                     std::chrono::minutes(6) + std::chrono::seconds(8);

class DownloadTest : public RecorderFixture {
protected:
    DownloadRequest request(int folderIndex, std::vector<std::string> names)
    {
        return {recorder, folderIndex, std::move(names), pcFolder};
    }
};

TEST_F(DownloadTest, CopiesInChunksAndReportsPercentPerChunk)
{
    const std::string big = PatternBytes(2'500'000, 1);
    WriteAll(platform::JoinPath(voiceFolder('B'), "IC_B0001.QWF"), big);
    EXPECT_EQ(Download(fs, request(1, {"IC_B0001.QWF"}), sink, cancel, prompt), jobs::EndCode::Done);
    EXPECT_EQ(ReadAll(pcFile("IC_B0001.QWF")), big);
    // Chunks end at 1,024,000, 2,048,000 and 2,500,000 bytes, which is 40.96, 81.92 and 100
    // percent. These are reported truncated as P40, P81 and P100, and E0 is Done.
    EXPECT_EQ(sink.trace(), "S1 P40 P81 P100 E0");
    EXPECT_THAT(prompt.told, IsEmpty());
}

TEST_F(DownloadTest, EmptyFileIsCopiedWithoutProgressReports)
{
    WriteAll(platform::JoinPath(voiceFolder('A'), "IC_A0001.QWF"), "");
    addRecording('A', 2);
    // The empty file gets its start report and nothing more. The second file gets a single P100
    // because it fits in one chunk.
    EXPECT_EQ(Download(fs, request(0, {"IC_A0001.QWF", "IC_A0002.QWF"}), sink, cancel, prompt), jobs::EndCode::Done);
    EXPECT_TRUE(std::filesystem::exists(pcFile("IC_A0001.QWF")));
    EXPECT_EQ(ReadAll(pcFile("IC_A0001.QWF")), "");
    EXPECT_EQ(sink.trace(), "S2 S2 P100 E0");
    // The second start report carries index 1, the file's position in the request.
    EXPECT_EQ(sink.reports[1].index, 1);
}

TEST_F(DownloadTest, EveryIndexOutsideTheVoiceFoldersReadsMusic)
{
    WriteAll(platform::JoinPath(musicFolder(), "SONG.MP3"), "music");
    // Indexes above 3 and below 0 all read from MUSIC, as RecorderFilePath does.
    for (int index : {4, 5, -1}) {
        // Removes the copy made in the last round, so each round checks a file it made itself.
        std::filesystem::remove(pcFile("SONG.MP3"));
        EXPECT_EQ(Download(fs, request(index, {"SONG.MP3"}), sink, cancel, prompt), jobs::EndCode::Done) << index;
        EXPECT_EQ(ReadAll(pcFile("SONG.MP3")), "music") << index;
    }
}

TEST_F(DownloadTest, CancelRemovesThePartFileAndKeepsCompletedOnes)
{
    WriteAll(platform::JoinPath(voiceFolder('A'), "IC_A0001.QWF"), "first");
    WriteAll(platform::JoinPath(voiceFolder('A'), "IC_A0002.QWF"), PatternBytes(3 * kChunk, 2));
    addRecording('A', 3);
    // Cancel after the first chunk of the second file.
    sink.onReport = [&](const jobs::JobProgress& report) {
        if (report.phase == jobs::ProgressPhase::Progress && report.index == 1)
            cancel = true;
    };
    EXPECT_EQ(Download(fs, request(0, {"IC_A0001.QWF", "IC_A0002.QWF", "IC_A0003.QWF"}), sink, cancel, prompt),
              jobs::EndCode::Cancelled);
    // The part of the second file is removed, the first stays whole, and the third never starts.
    // E3 is Cancelled.
    EXPECT_THAT(FileNames(pcFolder), ElementsAre("IC_A0001.QWF"));
    EXPECT_EQ(ReadAll(pcFile("IC_A0001.QWF")), "first");
    EXPECT_EQ(sink.trace(), "S3 P100 S3 P33 E3");
}

TEST_F(DownloadTest, UnreadableSourceStopsWithFileOpenFailed)
{
    // Numbers 1 and 3 exist but 2 does not, so the second file cannot be opened.
    addRecordings('C', 1);
    addRecording('C', 3);
    const auto end = Download(fs, request(2, {"IC_C0001.QWF", "IC_C0002.QWF", "IC_C0003.QWF"}), sink, cancel, prompt);
    EXPECT_EQ(end, jobs::EndCode::Failed);
    EXPECT_THAT(prompt.toldIds(), ElementsAre(text::kFileOpenFailed));
    EXPECT_EQ(prompt.told[0].text, "File open failed.");
    EXPECT_THAT(FileNames(pcFolder), ElementsAre("IC_C0001.QWF"));
    EXPECT_EQ(sink.reports.back().phase, jobs::ProgressPhase::End);
    // The first file finished and the second got its start report. The run then ended with E1,
    // which is Failed.
    EXPECT_EQ(sink.trace(), "S3 P100 S3 E1");
}

TEST_F(DownloadTest, TargetThatCannotBeCreatedStopsWithFileOpenFailed)
{
    addRecordings('A', 2);
    // A folder at the second target's path makes that target impossible to create. The first file,
    // already copied, stays.
    std::filesystem::create_directories(pcFile("IC_A0002.QWF")); // a folder in the way
    EXPECT_EQ(Download(fs, request(0, {"IC_A0001.QWF", "IC_A0002.QWF"}), sink, cancel, prompt), jobs::EndCode::Failed);
    EXPECT_THAT(prompt.toldIds(), ElementsAre(text::kFileOpenFailed));
    EXPECT_EQ(ReadAll(pcFile("IC_A0001.QWF")), contentOf("IC_A0001.QWF"));
}

TEST_F(DownloadTest, ReadOrWriteFailingMidwayRemovesThePartFile)
{
    const std::string source = platform::JoinPath(voiceFolder('A'), "IC_A0002.QWF");
    enum class Fault { Read, Write };
    for (Fault fault : {Fault::Read, Fault::Write}) {
        SCOPED_TRACE(fault == Fault::Read ? "read" : "write");
        // Each round starts from an empty PC folder and rewrites both sources.
        std::filesystem::remove_all(pcFolder);
        std::filesystem::create_directories(pcFolder);
        addRecording('A', 1);
        WriteAll(source, PatternBytes(2 * kChunk, 3));
        // Faults are armed at kChunk + 10 bytes, inside the second chunk of a two-chunk file, so
        // they strike after part of the file was written.
        if (fault == Fault::Read)
            fs.failReadsOf(source, kChunk + 10);
        else
            fs.failWritesAfter(kChunk + 10);
        jobs::testing::ScriptedPrompt told;
        EXPECT_EQ(Download(fs, request(0, {"IC_A0001.QWF", "IC_A0002.QWF"}), sink, cancel, told),
                  jobs::EndCode::Failed);
        EXPECT_THAT(told.toldIds(), ElementsAre(text::kFileOpenFailed));
        EXPECT_THAT(FileNames(pcFolder), ElementsAre("IC_A0001.QWF"));
        // Faults stay armed on the shared fake until cleared, so each round clears its own.
        fs.clearFaults();
    }
}

TEST_F(DownloadTest, ExistingTargetsAreReplacedOnlyWhenConfirmed)
{
    addRecordings('A', 2);
    WriteAll(pcFile("IC_A0001.QWF"), "old one");
    WriteAll(pcFile("IC_A0002.QWF"), "old two");
    const auto both = request(0, {"IC_A0001.QWF", "IC_A0002.QWF"});
    // The first existing target gets Ok and the second gets Cancel. One Cancel makes the whole
    // confirm false.
    prompt.answers = {jobs::Answer::Ok, jobs::Answer::Cancel};
    EXPECT_FALSE(ConfirmDownloadTargets(fs, both, prompt));
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].text,
              "\"IC_A0001.QWF\" already exists. It will be overwritten.\nDo you want to continue?");
    // The questions only ask: Cancel at the second leaves the first file as it was.
    EXPECT_EQ(ReadAll(pcFile("IC_A0001.QWF")), "old one");
    EXPECT_EQ(ReadAll(pcFile("IC_A0002.QWF")), "old two");

    prompt.answers = {jobs::Answer::Ok, jobs::Answer::Ok};
    // With both answered Ok the confirm returns true but leaves the old files as they are. Only
    // Download replaces them.
    ASSERT_TRUE(ConfirmDownloadTargets(fs, both, prompt));
    EXPECT_THAT(FileNames(pcFolder), ElementsAre("IC_A0001.QWF", "IC_A0002.QWF"));
    EXPECT_EQ(Download(fs, both, sink, cancel, prompt), jobs::EndCode::Done);
    EXPECT_EQ(ReadAll(pcFile("IC_A0001.QWF")), contentOf("IC_A0001.QWF"));
    EXPECT_EQ(ReadAll(pcFile("IC_A0002.QWF")), contentOf("IC_A0002.QWF"));
}

TEST_F(DownloadTest, FailedCopyLeavesTheTargetItWouldHaveReplaced)
{
    const std::string source = platform::JoinPath(voiceFolder('A'), "IC_A0001.QWF");
    enum class Fault { MissingSource, Read, Write, Flush, Shrunk };
    const struct {
        Fault fault;
        const char* name;
        // failedPath is the path the prompt's failure record must name. That is the source for a
        // missing, unreadable or shrunk source, and the target for write and flush faults.
        std::string failedPath;
    } cases[] = {
        {Fault::MissingSource, "missing source", source},
        {Fault::Read, "read", source},
        {Fault::Write, "write", pcFile("IC_A0001.QWF")},
        {Fault::Flush, "flush", pcFile("IC_A0001.QWF")},
        {Fault::Shrunk, "shrunk", source},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round puts the old target back and recreates the source, unless the case is about a
        // missing source.
        WriteAll(pcFile("IC_A0001.QWF"), "kept");
        std::filesystem::remove(source);
        if (c.fault != Fault::MissingSource)
            WriteAll(source, PatternBytes(2 * kChunk, 6));
        if (c.fault == Fault::Read)
            fs.failReadsOf(source, kChunk + 10);
        if (c.fault == Fault::Write)
            fs.failWritesAfter(kChunk + 10);
        if (c.fault == Fault::Flush)
            fs.failFlushes();
        if (c.fault == Fault::Shrunk)
            fs.shrinkReadsOf(source, kChunk + 10);
        jobs::testing::ScriptedPrompt told;
        EXPECT_EQ(Download(fs, request(0, {"IC_A0001.QWF"}), sink, cancel, told), jobs::EndCode::Failed);
        EXPECT_THAT(told.toldIds(), ElementsAre(text::kFileOpenFailed));
        ASSERT_EQ(told.failures.size(), 1u);
        EXPECT_EQ(told.failures[0].path, c.failedPath);
        EXPECT_TRUE(told.failures[0].error);
        // Whatever failed, the target keeps its old content and no other file is left beside it.
        EXPECT_EQ(ReadAll(pcFile("IC_A0001.QWF")), "kept");
        EXPECT_THAT(FileNames(pcFolder), ElementsAre("IC_A0001.QWF"));
        fs.clearFaults();
    }
}

TEST_F(DownloadTest, RecorderFolderAsTargetIsRefusedBeforeAnyQuestion)
{
    addRecordings('A', 2);
    auto ownFolder = request(0, {"IC_A0001.QWF", "IC_A0002.QWF"});
    // The PC folder is the recorder's own folder A, so each source would also be its own target.
    ownFolder.pcFolder = voiceFolder('A');
    EXPECT_FALSE(ConfirmDownloadTargets(fs, ownFolder, prompt));
    // This refusal comes before any question about existing targets, and it quotes the first name.
    EXPECT_THAT(prompt.asked, IsEmpty());
    ASSERT_THAT(prompt.toldIds(), ElementsAre(text::kOwnTarget));
    EXPECT_EQ(prompt.told[0].text, "\"IC_A0001.QWF\" is both the source and the target.");
    EXPECT_EQ(ReadAll(platform::JoinPath(voiceFolder('A'), "IC_A0001.QWF")), contentOf("IC_A0001.QWF"));
}

TEST_F(DownloadTest, NamesWithAPathAreRefusedBeforeAnything)
{
    addRecordings('B', 1);
    WriteAll(temp.path("outside"), "kept");
    // A name holding a path part, with a PC folder that also points upward, must not reach outside
    // either folder.
    const std::string escaping = "../B/IC_B0001.QWF";
    auto upward = request(0, {escaping});
    upward.pcFolder = platform::JoinPath(pcFolder, "../../..");
    EXPECT_FALSE(ConfirmDownloadTargets(fs, upward, prompt));
    EXPECT_EQ(Download(fs, upward, sink, cancel, prompt), jobs::EndCode::Failed);
    EXPECT_THAT(prompt.asked, IsEmpty());
    // Both the confirm and Download refuse the name, each telling kFileOpenFailed with the name
    // and NotPlainName. Download reports only its end, E1.
    EXPECT_THAT(prompt.toldIds(), ElementsAre(text::kFileOpenFailed, text::kFileOpenFailed));
    ASSERT_EQ(prompt.failures.size(), 2u);
    EXPECT_EQ(prompt.failures[0].path, escaping);
    EXPECT_EQ(prompt.failures[0].error, platform::FileError::NotPlainName);
    EXPECT_EQ(sink.trace(), "E1");
    EXPECT_THAT(FileNames(pcFolder), IsEmpty());
}

TEST_F(DownloadTest, AFolderInTheWayIsNamedAndNothingStarts)
{
    addRecordings('A', 2);
    WriteAll(pcFile("IC_A0001.QWF"), "old one");
    std::filesystem::create_directories(pcFile("IC_A0002.QWF"));
    // Ok answers the question about the existing IC_A0001.QWF, so the refusal comes from the
    // folder named like the second target.
    prompt.answers = {jobs::Answer::Ok};
    EXPECT_FALSE(ConfirmDownloadTargets(fs, request(0, {"IC_A0001.QWF", "IC_A0002.QWF"}), prompt));
    ASSERT_THAT(prompt.toldIds(), ElementsAre(text::kFolderInTheWay));
    EXPECT_EQ(prompt.told[0].text, "A folder named \"IC_A0002.QWF\" is in the way: no file of that name can be "
                                   "copied there.\nNothing was copied.");
    ASSERT_EQ(prompt.failures.size(), 1u);
    // The failure names the full target path, not the bare name.
    EXPECT_EQ(prompt.failures[0].path, pcFile("IC_A0002.QWF"));
    EXPECT_EQ(ReadAll(pcFile("IC_A0001.QWF")), "old one");
}

TEST_F(DownloadTest, ACopyWhoseTimeIsRefusedIsDoneWithTheTimeOfCopying)
{
    addRecording('A', 1);
    ASSERT_FALSE(fs.setLastWrite(platform::JoinPath(voiceFolder('A'), "IC_A0001.QWF"), kRecorded));
    // After refuseTimes the copy cannot take its source's time. Download still ends Done without
    // telling anything, and the copy keeps the time it was written, within five minutes of now.
    fs.refuseTimes();
    EXPECT_EQ(Download(fs, request(0, {"IC_A0001.QWF"}), sink, cancel, prompt), jobs::EndCode::Done);
    EXPECT_EQ(ReadAll(pcFile("IC_A0001.QWF")), contentOf("IC_A0001.QWF"));
    const auto age = std::chrono::system_clock::now() - fs.status(pcFile("IC_A0001.QWF")).value.lastWrite;
    EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(5));
    EXPECT_THAT(prompt.told, IsEmpty());
}

TEST_F(DownloadTest, NothingSelectedIsRefused)
{
    // A request with no names at all is refused with kChooseSome.
    EXPECT_FALSE(ConfirmDownloadTargets(fs, request(0, {}), prompt));
    EXPECT_THAT(prompt.toldIds(), ElementsAre(text::kChooseSome));
}

class UploadTest : public RecorderFixture {
protected:
    // Builds an UploadRequest with 2^40 bytes free, so only tests that lower recorderFreeBytes
    // meet the space check. The listing of the recorder folder is taken at this moment and stored
    // in the request.
    UploadRequest request(int folderIndex, std::vector<std::string> names, std::int32_t product = 7680)
    {
        return {recorder,  folderIndex,      product,
                pcFolder,  std::move(names), ListRecorderFolder(fs, recorder, folderIndex).value,
                1ull << 40};
    }
    void addPcFile(const std::string& name, const std::string& content) { WriteAll(pcFile(name), content); }

    // An MP3 frame header at offset 3: MPEG-1 layer III at the rate index.
    static std::string mp3(int rateIndex)
    {
        // rateIndex goes into the high four bits of the byte after the two header bytes, and the
        // rest is filler.
        return std::string("ID3\xFF\xFB", 5) + static_cast<char>(rateIndex << 4) + "\x00 rest";
    }
};

TEST_F(UploadTest, VoiceFilesTakeTheFolderNextNumbers)
{
    addRecordings('B', 5);
    addPcFile("IC_A0001.QWF", "first upload");
    addPcFile("ic_c0009.qwf", "second upload");
    // Source names do not matter for voice files. With five recordings in B, the two uploads
    // become numbers 6 and 7 under letter B.
    const auto plan = PlanUpload(fs, request(1, {"IC_A0001.QWF", "ic_c0009.qwf"}), prompt);
    ASSERT_TRUE(plan);
    EXPECT_EQ(Upload(fs, *plan, sink, cancel, prompt), jobs::EndCode::Done);
    EXPECT_EQ(ReadAll(platform::JoinPath(voiceFolder('B'), "IC_B0006.QWF")), "first upload");
    EXPECT_EQ(ReadAll(platform::JoinPath(voiceFolder('B'), "IC_B0007.QWF")), "second upload");
    EXPECT_EQ(FileNames(voiceFolder('B')).size(), 7u);
    EXPECT_EQ(sink.trace(), "S2 P100 S2 P100 E0");
}

TEST_F(UploadTest, CopiesKeepTheTimeOfTheirSourceBothWays)
{
    addRecordings('A', 2);
    WriteAll(pcFile("IC_A0002.QWF"), "an older copy");
    addPcFile("IC_B0001.QWF", "voice");
    addPcFile("song.mp3", mp3(3));
    const auto download = [&](const std::string& name) {
        return Download(fs, {recorder, 0, {name}, pcFolder}, sink, cancel, prompt);
    };
    const auto upload = [&](int folderIndex, const std::string& name) {
        const auto plan = PlanUpload(fs, request(folderIndex, {name}), prompt);
        // A refused plan counts as Failed, so that case fails its Done check.
        return plan ? Upload(fs, *plan, sink, cancel, prompt) : jobs::EndCode::Failed;
    };
    const struct {
        std::string source;
        std::string target;
        std::function<jobs::EndCode()> copy;
    } cases[] = {
        {platform::JoinPath(voiceFolder('A'), "IC_A0001.QWF"), pcFile("IC_A0001.QWF"),
         [&] { return download("IC_A0001.QWF"); }},
        {platform::JoinPath(voiceFolder('A'), "IC_A0002.QWF"), pcFile("IC_A0002.QWF"), // replaces the older copy
         [&] { return download("IC_A0002.QWF"); }},
        {pcFile("IC_B0001.QWF"), platform::JoinPath(voiceFolder('C'), "IC_C0001.QWF"),
         [&] { return upload(2, "IC_B0001.QWF"); }},
        {pcFile("song.mp3"), platform::JoinPath(musicFolder(), "SONG.MP3"),
         [&] { return upload(kMusicFolder, "song.mp3"); }},
    };
    // Each case moves the time 25 hours further, so no two files share a time and none keeps
    // kRecorded.
    platform::FileTime time = kRecorded;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        time += std::chrono::hours(25); // a time of its own for each file
        ASSERT_FALSE(fs.setLastWrite(c.source, time));
        EXPECT_EQ(c.copy(), jobs::EndCode::Done);
        // Target and source both carry the time set on the source: the copy does not keep its
        // copying time and the source is not touched.
        EXPECT_EQ(fs.status(c.target).value.lastWrite, time);
        EXPECT_EQ(fs.status(c.source).value.lastWrite, time);
    }
    EXPECT_THAT(prompt.told, IsEmpty());
}

TEST_F(UploadTest, MusicKeepsTheUpperCasedName)
{
    addPcFile("song.mp3", mp3(3));
    const auto plan = PlanUpload(fs, request(kMusicFolder, {"song.mp3"}), prompt);
    ASSERT_TRUE(plan);
    EXPECT_EQ(Upload(fs, *plan, sink, cancel, prompt), jobs::EndCode::Done);
    // song.mp3 is stored in MUSIC as SONG.MP3.
    EXPECT_THAT(FileNames(musicFolder()), ElementsAre("SONG.MP3"));
}

TEST_F(UploadTest, EachFileIsCheckedForKindNameAndModel)
{
    std::filesystem::create_directories(pcFile("IC_A_FOLDER.QWF"));
    addPcFile("IC_A0001.QWF", "voice");
    addPcFile("IC_A0001.MP3", mp3(9));  // 128 kbit/s
    addPcFile("IC_A0002.MP3", mp3(7));  // 96
    addPcFile("IC_A0003.MP3", mp3(10)); // 160
    addPcFile("IC_A0004.MP3", mp3(14)); // 320
    addPcFile("IC_A0005.WMA", "wma");
    addPcFile("IC_A0006.WAV", "wave");
    addPcFile("MEMO.QWF", "voice");
    addPcFile("EMPTY.QWF", "");
    addPcFile("SONG.WMA", "wma");

    struct Case {
        const char* name;
        int folder;
        std::int32_t product;
        // The expected message id, or -1 when the file must be accepted.
        int refusal; // -1: accepted
    };
    // With product 7781, MP3s enter voice folders up to rate index 10 and are refused at 14 with
    // kMp3BitRate; product 7780 refuses MP3 as kVoiceFileOnly. WMA is refused for a voice folder
    // under both products. WAV, and a name that is not a recording, get kLiteral. A folder, an
    // empty file or a missing file get kNotAFile. MUSIC takes WMA but not QWF, and index 5 gets no
    // checks.
    const Case cases[] = {
        {"IC_A0001.QWF", 2, 7680, -1},
        {"IC_A0001.MP3", 0, 7781, -1},
        {"IC_A0002.MP3", 0, 7781, -1},
        {"IC_A0003.MP3", 0, 7781, -1},
        {"IC_A0004.MP3", 0, 7781, text::kMp3BitRate},
        {"IC_A0001.MP3", 0, 7780, text::kVoiceFileOnly},
        {"IC_A0005.WMA", 0, 7781, text::kVoiceFileOnly},
        {"IC_A0005.WMA", 0, 7780, text::kVoiceFileOnly},
        {"IC_A0006.WAV", 0, 7781, text::kLiteral},
        {"MEMO.QWF", 3, 7781, text::kLiteral},
        {"IC_A_FOLDER.QWF", 0, 7680, text::kNotAFile},
        {"EMPTY.QWF", 0, 7680, text::kNotAFile},
        {"MISSING.QWF", 0, 7680, text::kNotAFile},
        {"IC_A0001.QWF", kMusicFolder, 7680, text::kMusicFileOnly},
        {"SONG.WMA", kMusicFolder, 7680, -1},
        {"IC_A0006.WAV", kMusicFolder, 7680, text::kLiteral},
        {"MEMO.QWF", 5, 7680, -1}, // no checks for other indexes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " to folder " + std::to_string(c.folder));
        jobs::testing::ScriptedPrompt told;
        const auto plan = PlanUpload(fs, request(c.folder, {c.name}, c.product), told);
        if (c.refusal < 0) {
            EXPECT_TRUE(plan);
            EXPECT_THAT(told.told, IsEmpty());
        } else {
            EXPECT_FALSE(plan);
            EXPECT_THAT(told.toldIds(), ElementsAre(c.refusal));
        }
    }
    jobs::testing::ScriptedPrompt told;
    ASSERT_FALSE(PlanUpload(fs, request(0, {"MEMO.QWF"}), told));
    // This is the literal refusal text for a name that is not a recording.
    EXPECT_EQ(told.told[0].text, "Can Not Download This File");
}

// Records the mends offered in place of a refusal.
struct RecordingMendOffer final : MendOffer {
    // Keeps each offer instead of showing it, so the test can read both the text and the file
    // offered.
    void offer(const std::string& text, const MendableFile& file) override
    {
        texts.push_back(text);
        files.push_back(file);
    }
    std::vector<std::string> texts;
    std::vector<MendableFile> files;
};

TEST_F(UploadTest, RefusedFilesTheUserCanMendOnThePcAreOfferedTheirMend)
{
    using Mend = MendableFile::Mend;
    addRecordings('B', 2);
    // IC_B0003.QWF and IC_A0001.QWF on the PC occupy names that a rename could pick.
    for (const char* name : {"memo.qwf", "memo.wav", "song.mp3", "IC_B0003.QWF", "IC_A0001.QWF"})
        addPcFile(name, "content");
    const struct {
        const char* name;
        int folder;
        std::optional<Mend> mend; // nothing: refused as told, no offer
        const char* recorderName;
    } cases[] = {
        {"memo.qwf", 1, Mend::RenameAsRecording, "IC_B0004.QWF"}, // IC_B0003.QWF is taken on the PC
        {"memo.qwf", 0, Mend::RenameAsRecording, "IC_A0002.QWF"}, // also IC_A0001.QWF
        {"memo.wav", 2, Mend::ConvertToQwf, ""},
        {"memo.wav", kMusicFolder, std::nullopt, ""}, // MUSIC would not take the QWF file either
        {"song.mp3", 0, std::nullopt, ""},
    };
    // For a rename, the offered recorderName skips names already on the PC. In B the next recorder
    // number is 3, but IC_B0003.QWF exists on the PC, so 4 is offered. A conversion offers no
    // name.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " to folder " + std::to_string(c.folder));
        jobs::testing::ScriptedPrompt told;
        RecordingMendOffer offers;
        auto mendable = request(c.folder, {c.name});
        mendable.mendOffer = &offers;
        EXPECT_FALSE(PlanUpload(fs, mendable, told));
        if (!c.mend) {
            EXPECT_THAT(offers.files, IsEmpty());
            EXPECT_THAT(told.toldIds(), ElementsAre(text::kLiteral));
            continue;
        }
        // When an offer is made, the refusal is shown inside its text, starting with the refusal
        // line and then the quoted name, so the prompt tells nothing.
        EXPECT_THAT(told.told, IsEmpty()) << "the offer tells the refusal";
        ASSERT_EQ(offers.files.size(), 1u);
        EXPECT_EQ(offers.files[0].mend, *c.mend);
        EXPECT_EQ(offers.files[0].name, c.name);
        EXPECT_EQ(offers.files[0].recorderName, c.recorderName);
        EXPECT_THAT(offers.texts[0], ::testing::StartsWith("Can Not Download This File\n\n\"" + std::string(c.name)));
    }
    // No case uploaded anything: B still holds its two recordings.
    EXPECT_EQ(FileNames(voiceFolder('B')).size(), 2u);
}

TEST_F(UploadTest, NinetyNineFilesPerFolder)
{
    addRecordings('D', 97);
    addPcFile("IC_A0001.QWF", "a");
    addPcFile("IC_A0002.QWF", "b");
    addPcFile("IC_A0003.QWF", "c");
    // 97 recordings plus 2 make 99, which fits. Plus 3 would make 100, which is refused, and
    // nothing is copied.
    EXPECT_TRUE(PlanUpload(fs, request(3, {"IC_A0001.QWF", "IC_A0002.QWF"}), prompt));
    EXPECT_FALSE(PlanUpload(fs, request(3, {"IC_A0001.QWF", "IC_A0002.QWF", "IC_A0003.QWF"}), prompt));
    EXPECT_THAT(prompt.toldIds(), ElementsAre(text::kTooManyFiles));
    EXPECT_EQ(FileNames(voiceFolder('D')).size(), 97u);
}

TEST_F(UploadTest, FilesBiggerThanTheFreeSpaceAreRefusedWithTheExcess)
{
    addPcFile("IC_A0001.QWF", PatternBytes(1'100'000, 4));
    auto tight = request(0, {"IC_A0001.QWF"});
    tight.recorderFreeBytes = 1'000'000;
    // 1,100,000 bytes need 34 units, while 1,000,000 free bytes hold 30 whole units (30.5 rounded
    // down). That leaves 4 units over, 131,072 bytes, shown as 128KB.
    EXPECT_FALSE(PlanUpload(fs, tight, prompt));
    ASSERT_THAT(prompt.toldIds(), ElementsAre(text::kBiggerThanFree));
    EXPECT_EQ(prompt.told[0].text, "Selected files is bigger than free memory.  ( 128KB over )")
        << "34 units against the 30 whole units free, as the status bar counts them";

    // 34 units of 32,768 bytes, 1,114,112 bytes in all, is exactly enough.
    tight.recorderFreeBytes = 34 * 32768; // exactly the units needed
    EXPECT_TRUE(PlanUpload(fs, tight, prompt));
}

TEST_F(UploadTest, SpaceCheckCountsFilesOfSeveralGigabytes)
{
    // A sparse 3 GiB file: its 98,304 units overflow narrower counters.
    const std::string huge = pcFile("IC_A0001.QWF");
    WriteAll(huge, "");
    // resize_file makes the file 3 GiB long without writing its bytes.
    std::filesystem::resize_file(huge, 3ull << 30);
    auto request3g = request(0, {"IC_A0001.QWF"});
    request3g.recorderFreeBytes = 1'000'000;
    EXPECT_FALSE(PlanUpload(fs, request3g, prompt));
    ASSERT_THAT(prompt.toldIds(), ElementsAre(text::kBiggerThanFree));
    // 98,304 units against 30 free leave 98,274 over. That is 3,220,242,432 bytes, or 2.999 GiB,
    // shown as 3.00GB.
    EXPECT_EQ(prompt.told[0].text, "Selected files is bigger than free memory.  ( 3.00GB over )");

    request3g.recorderFreeBytes = 4ull << 30;
    const auto plan = PlanUpload(fs, request3g, prompt);
    ASSERT_TRUE(plan);
    // The plan's unit count holds the full 98,304.
    EXPECT_EQ(plan->units, 98'304u);
}

TEST_F(UploadTest, ExistingMusicFileIsReplacedOnlyWhenConfirmed)
{
    WriteAll(platform::JoinPath(musicFolder(), "SONG.MP3"), "old");
    addPcFile("song.mp3", mp3(9));
    EXPECT_FALSE(PlanUpload(fs, request(kMusicFolder, {"song.mp3"}), prompt)); // script answers Cancel
    EXPECT_EQ(ReadAll(platform::JoinPath(musicFolder(), "SONG.MP3")), "old");

    // With Ok the plan is made and the upload replaces the old content.
    prompt.answers = {jobs::Answer::Ok};
    const auto plan = PlanUpload(fs, request(kMusicFolder, {"song.mp3"}), prompt);
    ASSERT_TRUE(plan);
    EXPECT_EQ(Upload(fs, *plan, sink, cancel, prompt), jobs::EndCode::Done);
    EXPECT_EQ(ReadAll(platform::JoinPath(musicFolder(), "SONG.MP3")), mp3(9));
}

TEST_F(UploadTest, AFolderInTheWayOfAMusicFileIsNamedAndNothingIsPlanned)
{
    std::filesystem::create_directories(platform::JoinPath(musicFolder(), "SONG.MP3"));
    addPcFile("song.mp3", mp3(9));
    // A folder named SONG.MP3 in MUSIC refuses the plan before any question about replacing.
    EXPECT_FALSE(PlanUpload(fs, request(kMusicFolder, {"song.mp3"}), prompt));
    EXPECT_THAT(prompt.asked, IsEmpty());
    ASSERT_THAT(prompt.toldIds(), ElementsAre(text::kFolderInTheWay));
    EXPECT_NE(prompt.told[0].text.find("\"SONG.MP3\""), std::string::npos);
}

TEST_F(UploadTest, MusicFileOntoItselfIsRefusedBeforeAnyQuestion)
{
    WriteAll(platform::JoinPath(musicFolder(), "SONG.MP3"), mp3(9));
    auto fromMusic = request(kMusicFolder, {"SONG.MP3"});
    // The PC folder is MUSIC itself, so SONG.MP3 would be copied onto itself. It is refused even
    // though an Ok is scripted.
    fromMusic.pcFolder = musicFolder();
    prompt.answers = {jobs::Answer::Ok};
    EXPECT_FALSE(PlanUpload(fs, fromMusic, prompt));
    EXPECT_THAT(prompt.asked, IsEmpty());
    EXPECT_THAT(prompt.toldIds(), ElementsAre(text::kOwnTarget));
    EXPECT_EQ(ReadAll(platform::JoinPath(musicFolder(), "SONG.MP3")), mp3(9));
}

TEST_F(UploadTest, ConfirmedMusicFileStaysWhenTheCopyFails)
{
    WriteAll(platform::JoinPath(musicFolder(), "SONG.MP3"), "old");
    addPcFile("song.mp3", mp3(9) + PatternBytes(2 * kChunk, 7));
    prompt.answers = {jobs::Answer::Ok};
    const auto plan = PlanUpload(fs, request(kMusicFolder, {"song.mp3"}), prompt);
    ASSERT_TRUE(plan);
    // Planning asked and got Ok, but has not changed the file yet.
    EXPECT_EQ(ReadAll(platform::JoinPath(musicFolder(), "SONG.MP3")), "old");
    // Writes fail after one chunk, so the copy fails partway. The old SONG.MP3 keeps its content
    // and no other file is left in MUSIC.
    fs.failWritesAfter(kChunk);
    EXPECT_EQ(Upload(fs, *plan, sink, cancel, prompt), jobs::EndCode::Failed);
    EXPECT_THAT(FileNames(musicFolder()), ElementsAre("SONG.MP3"));
    EXPECT_EQ(ReadAll(platform::JoinPath(musicFolder(), "SONG.MP3")), "old");
}

TEST_F(UploadTest, NumbersFollowTheLastRecordingWhateverElseTheFolderHolds)
{
    // A gap, a file of another name, one of another folder's letter and the temporary file of
    // an upload cut short: only the folder's own numbered recordings count.
    addRecording('A', 1);
    addRecording('A', 2);
    addRecording('A', 4);
    WriteAll(platform::JoinPath(voiceFolder('A'), "Grabaci\xC3\xB3n.QWF"), "by hand");
    WriteAll(platform::JoinPath(voiceFolder('A'), "IC_B0009.QWF"), "misplaced");
    WriteAll(platform::JoinPath(voiceFolder('A'), "~IC_A0005.QWF.tmp"), "half");
    addPcFile("IC_B0001.QWF", "new");
    const auto plan = PlanUpload(fs, request(0, {"IC_B0001.QWF"}), prompt);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->files.size(), 1u);
    // Numbers 1, 2 and 4 are the folder's own recordings, so the next number is 5. The hand-made
    // name, the B recording and the .tmp file naming number 5 are not counted.
    EXPECT_EQ(plan->files[0].target, recorder.recordingPath('A', 5, kVoiceExtension));
}

TEST_F(UploadTest, TheNinetyNineFileLimitCountsNumbersInVoiceFoldersAndFilesInMusic)
{
    // A single recording numbered 98 makes the next numbers 99 and 100. One upload fits and two do
    // not, though the folder holds only one file.
    addRecording('A', 98);
    addPcFile("IC_A0001.QWF", "a");
    addPcFile("IC_A0002.QWF", "b");
    EXPECT_TRUE(PlanUpload(fs, request(0, {"IC_A0001.QWF"}), prompt));
    EXPECT_FALSE(PlanUpload(fs, request(0, {"IC_A0001.QWF", "IC_A0002.QWF"}), prompt));
    EXPECT_THAT(prompt.toldIds(), ElementsAre(text::kTooManyFiles));

    // In MUSIC files are counted instead, and 98 songs leave room for one more.
    for (int i = 0; i < 98; ++i)
        WriteAll(platform::JoinPath(musicFolder(), "SONG" + std::to_string(i) + ".MP3"), "music");
    addPcFile("a.mp3", mp3(9));
    addPcFile("b.mp3", mp3(9));
    jobs::testing::ScriptedPrompt told;
    EXPECT_TRUE(PlanUpload(fs, request(kMusicFolder, {"a.mp3"}), told));
    EXPECT_FALSE(PlanUpload(fs, request(kMusicFolder, {"a.mp3", "b.mp3"}), told));
    EXPECT_THAT(told.toldIds(), ElementsAre(text::kTooManyFiles));
}

TEST_F(UploadTest, ANumberTakenAfterPlanningIsNeverOverwritten)
{
    addRecording('A', 1);
    addPcFile("IC_B0001.QWF", "new two");
    addPcFile("IC_B0002.QWF", "new three");
    const auto plan = PlanUpload(fs, request(0, {"IC_B0001.QWF", "IC_B0002.QWF"}), prompt);
    ASSERT_TRUE(plan);
    // Another program writes number 3 meanwhile.
    addRecording('A', 3);
    // The plan still targets numbers 2 and 3. Number 2 is written, then the copy to 3 is refused
    // with kTargetExists, so the run fails and the file already at 3 keeps its content.
    EXPECT_EQ(Upload(fs, *plan, sink, cancel, prompt), jobs::EndCode::Failed);
    EXPECT_EQ(ReadAll(platform::JoinPath(voiceFolder('A'), "IC_A0002.QWF")), "new two");
    EXPECT_EQ(ReadAll(platform::JoinPath(voiceFolder('A'), "IC_A0003.QWF")), contentOf("IC_A0003.QWF"));
    ASSERT_THAT(prompt.toldIds(), ElementsAre(text::kTargetExists));
    EXPECT_NE(prompt.told[0].text.find("\"IC_A0003.QWF\" already exists"), std::string::npos);
    // The second file got its start report and then E1, with no progress in between.
    EXPECT_EQ(sink.trace(), "S2 P100 S2 E1");
}

TEST_F(UploadTest, CancelKeepsCompletedFilesNumberedWithoutGaps)
{
    addRecordings('C', 2);
    addPcFile("IC_A0001.QWF", "one");
    addPcFile("IC_A0002.QWF", PatternBytes(2 * kChunk + 1, 5));
    addPcFile("IC_A0003.QWF", "three");
    const auto plan = PlanUpload(fs, request(2, {"IC_A0001.QWF", "IC_A0002.QWF", "IC_A0003.QWF"}), prompt);
    ASSERT_TRUE(plan);
    // Cancel turns true once the second file passes half.
    sink.onReport = [&](const jobs::JobProgress& report) {
        if (report.phase == jobs::ProgressPhase::Progress && report.index == 1 && report.value > 50)
            cancel = true;
    };
    EXPECT_EQ(Upload(fs, *plan, sink, cancel, prompt), jobs::EndCode::Cancelled);
    EXPECT_THAT(FileNames(voiceFolder('C')), ElementsAre("IC_C0001.QWF", "IC_C0002.QWF", "IC_C0003.QWF"));
    EXPECT_EQ(ReadAll(platform::JoinPath(voiceFolder('C'), "IC_C0003.QWF")), "one");
    // The second file is 2,048,001 bytes, so its chunks end at 49.99 and 99.99 percent, shown as
    // P49 and P99. The cancel set at P99 ends the run and its part file is removed. Only the first
    // upload stays, as number 3 after the two existing recordings.
    EXPECT_EQ(sink.trace(), "S3 P100 S3 P49 P99 E3");
}

TEST_F(UploadTest, SourceGoneBeforeTheCopyStopsWithFileOpenFailed)
{
    addPcFile("IC_A0001.QWF", "one");
    addPcFile("IC_A0002.QWF", "two");
    const auto plan = PlanUpload(fs, request(0, {"IC_A0001.QWF", "IC_A0002.QWF"}), prompt);
    ASSERT_TRUE(plan);
    // The second source vanishes after planning, so opening it fails while the first upload stays.
    std::filesystem::remove(pcFile("IC_A0002.QWF"));
    EXPECT_EQ(Upload(fs, *plan, sink, cancel, prompt), jobs::EndCode::Failed);
    EXPECT_THAT(prompt.toldIds(), ElementsAre(text::kFileOpenFailed));
    EXPECT_THAT(FileNames(voiceFolder('A')), ElementsAre("IC_A0001.QWF"));
}

TEST_F(UploadTest, TargetFolderGoneStopsWithFileOpenFailed)
{
    addPcFile("IC_A0001.QWF", "one");
    const auto plan = PlanUpload(fs, request(1, {"IC_A0001.QWF"}), prompt);
    ASSERT_TRUE(plan);
    // With folder B gone, the first copy cannot open its target. The trace shows one start, then
    // E1, and the PC file is untouched.
    std::filesystem::remove_all(voiceFolder('B'));
    EXPECT_EQ(Upload(fs, *plan, sink, cancel, prompt), jobs::EndCode::Failed);
    EXPECT_THAT(prompt.toldIds(), ElementsAre(text::kFileOpenFailed));
    EXPECT_EQ(ReadAll(pcFile("IC_A0001.QWF")), "one");
    EXPECT_EQ(sink.trace(), "S1 E1");
}

} // namespace
} // namespace quillet::recorder
