// Runs the built qwf program as a user would, on a recorder laid out in a
// temporary folder, and checks exit statuses, messages, names and bytes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "TestRecordings.h"
#include "TestSupport.h"
#include "jobs/Strings.h"
#include "qwfc/coder.h"
#include "qwfc/header.h"
#include "qwfc/modes.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <thread>
#endif

namespace quillet::cli {
namespace {

using namespace convert::testing;
namespace text = jobs::text;

// The outcome of one run: the exit status, standard output (left empty when qwf() sent it to a
// file the caller named) and standard error.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Quoting keeps a name with spaces, such as the one in NamesBeyondAsciiAndWildcards, as a single
// argument on the shell line.
std::string Quoted(const std::string& argument) { return "\"" + argument + "\""; }

#ifdef _WIN32
// The first call only measures the UTF-16 length, and the second fills a buffer of exactly that
// size.
std::wstring Widened(const std::string& utf8)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}
#endif

// Reads the whole file as raw bytes. A missing file gives an empty string, because the stream
// fails and nothing is copied.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Little-endian 16-bit samples to the machine's and back.
std::vector<std::int16_t> ToPcm(const Bytes& bytes)
{
    // The low byte comes first: bytes 0x34, 0x12 give 0x1234. A trailing odd byte is dropped.
    std::vector<std::int16_t> pcm(bytes.size() / 2);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] =
            static_cast<std::int16_t>(std::to_integer<int>(bytes[2 * i]) | std::to_integer<int>(bytes[2 * i + 1]) << 8);
    return pcm;
}

// The inverse of ToPcm, so ToBytes(ToPcm(b)) == b for any even-length b.
Bytes ToBytes(const std::vector<std::int16_t>& pcm)
{
    Bytes out;
    for (const std::int16_t s : pcm) {
        const Bytes sample = Le16(static_cast<std::uint16_t>(s));
        out.insert(out.end(), sample.begin(), sample.end());
    }
    return out;
}

// `samples` (whole frames of them) coded straight by the codec, at 8000 Hz.
Bytes Encoded(std::uint16_t mode, const Bytes& samples)
{
    // Builds what the tool is expected to write: a long header and then only whole frames. Samples
    // left over after the last full pcmFrame are dropped rather than padded. The mode must be one
    // FindMode knows, because its result is dereferenced.
    const auto info = *qwfc::FindMode(mode);
    Bytes out(qwfc::kLongHeaderBytes);
    qwfc::WriteLongHeader(qwfc::MakeHeader(8000, mode).header, reinterpret_cast<std::uint8_t*>(out.data()));
    auto encoder = qwfc::MakeEncoder(mode);
    const auto pcm = ToPcm(samples);
    std::vector<std::uint8_t> frame(info.frameBytes);
    for (std::size_t f = 0; f < pcm.size() / info.pcmFrame; ++f) {
        encoder->encode(pcm.data() + f * info.pcmFrame, frame.data());
        for (const auto b : frame)
            out.push_back(std::byte{b});
    }
    return out;
}

// A recording of `frames` frames in `mode`.
Bytes Recording(std::uint16_t mode, std::size_t frames, std::uint32_t seed)
{
    // frames * pcmFrame samples always fill whole frames, so Encoded drops nothing here.
    return Encoded(mode, TestSamples(frames * qwfc::FindMode(mode)->pcmFrame, seed));
}

// The samples decoding a whole recording gives.
Bytes Decoded(const Bytes& qwf)
{
    // Reads the mode, frame sizes and header length from the recording itself, then decodes each
    // whole frame after the header. Trailing bytes that are shorter than a frame are ignored.
    QwfHeader info{};
    EXPECT_EQ(qwfc::ParseHeader(reinterpret_cast<const std::uint8_t*>(qwf.data()), info), 16);
    auto decoder = qwfc::MakeDecoder(info.mode);
    std::vector<std::int16_t> pcm(info.pcm_frame);
    Bytes out;
    for (std::size_t at = info.header_length; at + info.frame_bytes <= qwf.size(); at += info.frame_bytes) {
        decoder->decode(reinterpret_cast<const std::uint8_t*>(qwf.data() + at), pcm.data());
        const Bytes samples = ToBytes(pcm);
        out.insert(out.end(), samples.begin(), samples.end());
    }
    return out;
}

// The 46-byte header expected in front of 16-bit mono PCM: a RIFF size of 38 + data (46 minus the
// 8 bytes of "RIFF" and the size field), an 18-byte fmt chunk with format 1, 1 channel, a byte
// rate of rate*2, block align 2, 16 bits and an extra size of 0, then the data chunk.
Bytes WaveHeader(std::uint32_t rate, std::uint32_t dataBytes)
{
    return Tag("RIFF") + Le32(38 + dataBytes) + Tag("WAVE") + Tag("fmt ") + Le32(18) + Le16(1) + Le16(1) + Le32(rate) +
           Le32(rate * 2) + Le16(2) + Le16(16) + Le16(0) + Tag("data") + Le32(dataBytes);
}

// Each test gets a fresh temporary folder laid out as a recorder: rec/Voice/A to D and rec/MUSIC,
// with pc and back as folders on the computer.
class QwfToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // makeFolder returns false on success, so any failure stops the test before it runs on a
        // half-built layout.
        for (const char* folder : {"rec", "rec/Voice", "rec/Voice/A", "rec/Voice/B", "rec/Voice/C", "rec/Voice/D",
                                   "rec/MUSIC", "pc", "back"})
            ASSERT_FALSE(files_->makeFolder(path(folder)));
    }

    // Test paths are written with '/' and turned into native paths under the temporary folder.
    std::string path(const std::string& relative) const
    {
        std::string native = relative;
        for (char& c : native)
            if (c == '/')
                c = platform::kPathSeparator;
        return folder_.path(native);
    }

    // Runs qwf with `arguments`, standard input from `input` (empty when not
    // given), and collects its output (standard output goes to `output` when given).
    ToolRun qwf(const std::vector<std::string>& arguments, const std::string& input = {},
                const std::string& output = {})
    {
#ifdef _WIN32
        std::string command = "qwf.exe";
        const char* nothing = "NUL";
#else
        std::string command = "./qwf";
        const char* nothing = "/dev/null";
#endif
        // The command runs as one shell line, so each argument is quoted on its own.
        for (const auto& argument : arguments)
            command.append(" ").append(Quoted(argument));
        const std::string out = output.empty() ? path("stdout.txt") : output;
        const std::string err = path("stderr.txt");
        // With no input given, standard input is the null device. A question the tool asks then
        // meets end of input rather than waiting on the terminal.
        command +=
            " <" + (input.empty() ? std::string(nothing) : Quoted(input)) + " >" + Quoted(out) + " 2>" + Quoted(err);
#ifdef _WIN32
        // cmd.exe drops the outer quotes of a line that starts with one. The
        // line goes in UTF-16, as a shell passes names beyond ASCII.
        const int status = _wsystem(Widened("\"" + command + "\"").c_str());
#else
        // Only a normal exit yields a status; a shell ended by a signal gives -1.
        const int raw = std::system(command.c_str());
        const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
        // Standard error is always read back; standard output is read only when it went to the
        // default file.
        return {status, output.empty() ? Slurp(out) : std::string(), Slurp(err)};
    }

    // A missing file reads as empty bytes, so comparing it against real content fails rather than
    // throwing.
    Bytes read(const std::string& relative) { return ReadAll(*files_, path(relative)).value_or(Bytes{}); }
    void write(const std::string& relative, const Bytes& content) { WriteAll(*files_, path(relative), content); }
    bool present(const std::string& relative) { return Exists(*files_, path(relative)); }

    std::unique_ptr<platform::FileSystem> files_ = platform::MakeNativeFileSystem();
    TempFolder folder_;
};

// Five recordings of different lengths sit in folder B, so any mix-up of names shows in the bytes
// compared.
TEST_F(QwfToolTest, RecorderRoundTripAndConversions)
{
    std::vector<Bytes> onRecorder;
    for (std::uint32_t n = 1; n <= 5; ++n) {
        onRecorder.push_back(Recording(5, 4 + n, n));
        write("rec/Voice/B/IC_B000" + std::to_string(n) + ".QWF", onRecorder.back());
    }
    const Bytes first = Recording(4, 12, 101);
    const Bytes second = Recording(6, 9, 102);
    write("pc/IC_A0001.QWF", first);
    write("pc/IC_C0009.QWF", second);
    const std::string recorder = path("rec");

    // Pushed files take the numbers after the highest one already present, here 6 and 7, whatever
    // names they had on the computer.
    ToolRun run =
        qwf({"push", "--recorder", recorder, "--folder", "B", path("pc/IC_A0001.QWF"), path("pc/IC_C0009.QWF")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read("rec/Voice/B/IC_B0006.QWF"), first);
    EXPECT_EQ(read("rec/Voice/B/IC_B0007.QWF"), second);

    // Deleting IC_B0003 closes the gap: the later files each move down one number, so 4 to 7
    // become 3 to 6 and IC_B0007 is gone.
    run = qwf({"rm", "--yes", "--recorder", recorder, "--folder", "B", "IC_B0003.QWF"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Bytes> afterDelete = {onRecorder[0], onRecorder[1], onRecorder[3], onRecorder[4], first, second};
    for (std::size_t n = 1; n <= afterDelete.size(); ++n)
        EXPECT_EQ(read("rec/Voice/B/IC_B000" + std::to_string(n) + ".QWF"), afterDelete[n - 1]) << n;
    EXPECT_FALSE(present("rec/Voice/B/IC_B0007.QWF"));

    // Moving IC_B0006 up swaps it with IC_B0005.
    run = qwf({"move", "--recorder", recorder, "--folder", "B", "IC_B0006.QWF", "up"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read("rec/Voice/B/IC_B0005.QWF"), second);
    EXPECT_EQ(read("rec/Voice/B/IC_B0006.QWF"), first);

    run = qwf({"ls", "--recorder", recorder, "--folder", "B"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("IC_B0006.QWF"), std::string::npos) << run.out;
    // The listing names mode 5 as SHQ.
    EXPECT_NE(run.out.find("SHQ"), std::string::npos) << run.out;

    run = qwf({"pull", "--recorder", recorder, "--folder", "B", "--to", path("back"), "IC_B0005.QWF", "IC_B0006.QWF"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read("back/IC_B0005.QWF"), second);
    EXPECT_EQ(read("back/IC_B0006.QWF"), first);

    // --batch writes each output beside its input, and the upper-case .QWF extension gives .WAV.
    run = qwf({"decode", "--batch", path("back/IC_B0005.QWF"), path("back/IC_B0006.QWF")});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& [name, source] : {std::pair{"back/IC_B0005.WAV", second}, std::pair{"back/IC_B0006.WAV", first}}) {
        const Bytes samples = Decoded(source);
        EXPECT_EQ(read(name), WaveHeader(8000, static_cast<std::uint32_t>(samples.size())) + samples) << name;
    }

    run = qwf({"encode", "--mode", "4", path("back/IC_B0006.WAV"), path("back/again.qwf")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The decoded samples are whole 240-sample frames, so no padding comes in.
    EXPECT_EQ(read("back/again.qwf"), Encoded(4, Decoded(first)));
}

TEST_F(QwfToolTest, PushFromSeveralFoldersNumbersInArgumentOrder)
{
    // D already holds IC_D0001, so the three pushed files become D0002 to D0004 in argument order.
    // The one named IC_D0002 on the computer gets 3, not its own number.
    write("rec/Voice/D/IC_D0001.QWF", Recording(5, 2, 1));
    const Bytes a = Recording(5, 3, 2), b = Recording(5, 4, 3), c = Recording(5, 5, 4);
    write("pc/IC_A0001.QWF", a);
    write("back/IC_D0002.QWF", b);
    write("pc/IC_C0009.QWF", c);
    const ToolRun run = qwf({"push", "--recorder", path("rec"), "--folder", "D", path("pc/IC_A0001.QWF"),
                             path("back/IC_D0002.QWF"), path("pc/IC_C0009.QWF")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read("rec/Voice/D/IC_D0002.QWF"), a);
    EXPECT_EQ(read("rec/Voice/D/IC_D0003.QWF"), b);
    EXPECT_EQ(read("rec/Voice/D/IC_D0004.QWF"), c);
}

TEST_F(QwfToolTest, PushCountsTheLimitOverAllFolders)
{
    // 98 files plus the 2 pushed would make 100, one past the limit. The 20-byte files are not
    // recordings yet still count.
    for (int n = 1; n <= 98; ++n) {
        const std::string number = (n < 10 ? "000" : "00") + std::to_string(n);
        write("rec/Voice/A/IC_A" + number + ".QWF", Bytes(20, std::byte{1}));
    }
    write("pc/IC_A0001.QWF", Recording(5, 3, 2));
    write("back/IC_B0001.QWF", Recording(5, 3, 3));
    const ToolRun run =
        qwf({"push", "--recorder", path("rec"), "--folder", "A", path("pc/IC_A0001.QWF"), path("back/IC_B0001.QWF")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("a recorder folder holds at most 99 files"), std::string::npos) << run.err;
    // The whole push is refused up front: not even the first file takes the free 99th number.
    EXPECT_FALSE(present("rec/Voice/A/IC_A0099.QWF"));
    EXPECT_FALSE(present("rec/Voice/A/IC_A0100.QWF"));
}

#ifndef _WIN32
// Starts qwf with `arguments`, its standard error into `errorPath`; the process id.
pid_t StartQwf(const std::vector<std::string>& arguments, const std::string& errorPath)
{
    // posix_spawn is used so the test holds the process id it needs to signal. Standard input
    // reads /dev/null, standard error goes to errorPath and standard output is inherited.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // argv points into the strings of `line`, which must stay alive until posix_spawn returns. The
    // result is -1 when the spawn fails.
    std::vector<std::string> line = {"./qwf"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : line)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, "./qwf", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}
#endif

// For each of SIGINT, SIGTERM and SIGHUP, an encode is signalled mid-run. qwf must exit normally
// with 128 + the signal (as Run in main does), say "cancelled", and leave only long.wav in pc.
TEST_F(QwfToolTest, SignalsCancelAndLeaveNoPartialOutput)
{
#ifdef _WIN32
    GTEST_SKIP() << "signals are sent with kill on the build machine";
#else
    // Ten minutes of sound in a CELP mode: far longer to code than the test waits.
    write("pc/long.wav", MonoWave(8000, TestSamples(8000 * 600)));
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const pid_t pid = StartQwf({"encode", "--mode", "2", path("pc/long.wav")}, path("stderr.txt"));
        ASSERT_GT(pid, 0);
        // The signal comes once the output has begun, whatever name it is written under.
        int raw = 0;
        pid_t ended = 0;
        // Polls every 10 ms while qwf still runs (WNOHANG gives 0) and pc holds only long.wav. If
        // qwf ends first, `ended` is its pid and the assertion below fails with its messages.
        while ((ended = waitpid(pid, &raw, WNOHANG)) == 0 && files_->listFolder(path("pc")).value.size() < 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(ended, 0) << "qwf ended before it was signalled: " << Slurp(path("stderr.txt"));
        kill(pid, signal);
        ASSERT_EQ(waitpid(pid, &raw, 0), pid);
        EXPECT_TRUE(WIFEXITED(raw)) << signal;
        EXPECT_EQ(WEXITSTATUS(raw), 128 + signal);
        EXPECT_NE(Slurp(path("stderr.txt")).find("cancelled"), std::string::npos) << signal;
        const auto left = files_->listFolder(path("pc"));
        // Only long.wav remains, so neither the output nor any working copy outlived the
        // cancellation.
        ASSERT_EQ(left.value.size(), 1u) << signal;
        EXPECT_EQ(left.value[0].name, "long.wav");
    }
#endif
}

// Each line of `text`, without the carriage return of Windows' text output.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with('\r'))
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Every command's --help exits 0 and starts with its usage line, and every help line fits in 80
// columns.
TEST_F(QwfToolTest, EveryCommandHasHelpInWholeSentencesWithin80Columns)
{
    std::map<std::string, std::string> helps;
    for (const char* command : {"info", "decode", "encode", "play", "ls", "push", "pull", "rm", "move", "init"}) {
        const ToolRun run = qwf({command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_TRUE(run.out.starts_with(std::string("usage: qwf ") + command)) << run.out;
        helps[command] = run.out;
    }
    const ToolRun run = qwf({"--help"});
    EXPECT_EQ(run.status, 0);
    helps["qwf"] = run.out;
    for (const auto& [command, help] : helps)
        for (const std::string& line : Lines(help))
            EXPECT_LE(line.size(), 80u) << command << ": " << line;
    // The list of commands gives each one's first sentence whole.
    bool inList = false;
    for (const std::string& line : Lines(helps["qwf"])) {
        if (inList && line.empty())
            break;
        if (inList) {
            EXPECT_TRUE(line.ends_with(".")) << line;
        }
        inList = inList || line == "commands:";
    }
    EXPECT_NE(helps["encode"].find("usage: qwf encode --mode N [options]"), std::string::npos);
    EXPECT_NE(helps["encode"].find("--mode N              required:"), std::string::npos);
    // Each listed mode's line must carry its rate in kbit/s. Mode 3 is not among them, and
    // BadUsageExitsWithTwo refuses --mode 3.
    for (const char* mode : {"  0  SLP ", "  1    ", "  2  LP ", "  4  SP ", "  5  SHQ ", "  6    "}) {
        const auto at = helps["encode"].find(mode);
        ASSERT_NE(at, std::string::npos) << mode;
        EXPECT_NE(helps["encode"].substr(at, helps["encode"].find('\n', at) - at).find(" kbit/s"), std::string::npos)
            << mode;
    }
    EXPECT_NE(helps["push"].find("IC_A to IC_D"), std::string::npos) << helps["push"];
    // decode and play both document the speed figures, the step form and an effect list.
    for (const char* command : {"decode", "play"}) {
        for (const char* speed : {"0.5,", "0.67,", "1.33,", "-8 (slower)"})
            EXPECT_NE(helps[command].find(speed), std::string::npos) << helps[command];
        EXPECT_NE(helps[command].find("pitch-0.8,vibrato"), std::string::npos) << helps[command];
    }
}

// Bad usage exits with 2, prints a usage line on standard error and writes nothing to standard
// output. The cases are: no command, an unknown command, a missing operand, encode without the
// required --mode or with a mode or value the tool refuses, ls without --recorder, a folder
// outside A to D, push without --folder, pull without --to, and move with a bad or missing
// direction.
TEST_F(QwfToolTest, BadUsageExitsWithTwo)
{
    write("pc/tone.wav", MonoWave(8000, TestSamples(480)));
    const std::string wave = path("pc/tone.wav");
    const std::string recorder = path("rec");
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {},
             {"transcode", wave},
             {"info"},
             {"encode", wave},
             {"encode", "--mode", "3", wave},
             {"encode", "--mode", "x", wave},
             {"encode", "--mode", "4", "--rate", "11025", wave},
             {"decode", "--jobs", "0", wave},
             {"decode", "--volume", "3", wave},
             {"ls"},
             {"ls", "--recorder", recorder, "--folder", "E"},
             {"push", "--recorder", recorder, wave},
             {"pull", "--recorder", recorder, "--folder", "A", "IC_A0001.QWF"},
             {"move", "--recorder", recorder, "--folder", "A", "IC_A0001.QWF", "sideways"},
             {"move", "--recorder", recorder, "--folder", "A", "IC_A0001.QWF"},
         }) {
        std::string line;
        for (const auto& argument : arguments)
            line += argument + " ";
        const ToolRun run = qwf(arguments);
        EXPECT_EQ(run.status, 2) << line << "\n" << run.err;
        EXPECT_NE(run.err.find("usage: qwf"), std::string::npos) << line;
        EXPECT_TRUE(run.out.empty()) << line;
    }
}

// Refusals exit with 1 and name the file, and the check after the loop shows that no refusal lost
// or created a file.
TEST_F(QwfToolTest, RefusalsExitWithOneAndNameTheFileInPlainWords)
{
    write("pc/memo.QWF", Recording(5, 3, 7));
    write("pc/stereo.wav", RiffBuilder().chunk("fmt ", PcmFormat(2, 8000, 16)).chunk("data", TestSamples(480)).build());
    write("pc/notes.txt", Bytes(100, std::byte{'x'}));
    write("pc/memo.WAV", Bytes(5, std::byte{1}));
    const Bytes onRecorder = Recording(5, 3, 8);
    write("rec/Voice/A/IC_A0001.QWF", onRecorder);
    // A header whose length (4096) points past the end of the file.
    Bytes damaged = Recording(5, 3, 9);
    damaged[13] = std::byte{0x10};
    write("pc/damaged.qwf", damaged);
    write("pc/short.qwf", {std::byte{'Q'}, std::byte{'W'}, std::byte{'F'}});
    // A folder in back/ with the name of the file to pull, so pull finds it in the way.
    ASSERT_FALSE(files_->makeFolder(path("back/IC_A0001.QWF")));
    // Headers no sound has: a rate of 10 MHz, and 16383 channels of 32 bits.
    write("pc/fast.wav",
          RiffBuilder().chunk("fmt ", PcmFormat(1, 10'000'000, 16)).chunk("data", TestSamples(1500)).build());
    write("pc/wide.wav",
          RiffBuilder().chunk("fmt ", PcmFormat(16383, 8000, 32)).chunk("data", Bytes(65532 * 2)).build());
    const std::string recorder = path("rec");
    struct Case {
        std::vector<std::string> arguments;
        std::string told; // what the tool says about it
    };
    // Where the tool would ask before overwriting (memo.WAV) or deleting (rm without --yes), the
    // null standard input refuses, so these end with 1 as well.
    for (const Case& c : {
             Case{{"decode", path("pc/damaged.qwf"), path("pc/out.wav")}, "damaged.qwf: damaged"},
             Case{{"pull", "--yes", "--recorder", recorder, "--folder", "A", "--to", path("rec/Voice/A"),
                   "IC_A0001.QWF"},
                  "IC_A0001.QWF: is both the source and the target"},
             Case{{"push", "--recorder", recorder, "--folder", "A", path("pc/notes.txt")},
                  "notes.txt: the recorder takes QWF recordings named IC_A to IC_D"},
             Case{{"push", "--recorder", recorder, "--folder", "MUSIC", path("pc/memo.QWF")},
                  "memo.QWF: the MUSIC folder takes MP3 and WMA files only"},
             Case{{"decode", path("pc/notes.txt")}, "notes.txt: not a .QWF file"},
             Case{{"decode", path("pc/stereo.wav"), path("pc/out.wav")}, "stereo.wav: not a QWF recording"},
             Case{{"encode", "--mode", "5", path("pc/stereo.wav")},
                  "stereo.wav: stereo, 8000 Hz, 16-bit; QWF codes 16-bit mono at 8000 or 16000 Hz: run qwf encode "
                  "--mode 5 --downmix " +
                      path("pc/stereo.wav")},
             Case{{"decode", path("pc/memo.QWF")}, "memo.WAV\" already exists. It will be overwritten."},
             Case{{"rm", "--recorder", recorder, "--folder", "A", "IC_A0001.QWF"}, "1 file(s) will be deleted."},
             Case{{"info", path("pc/notes.txt")}, "notes.txt: not a QWF recording or WAVE file"},
             Case{{"decode", "--yes", path("pc/memo.WAV"), path("pc/memo.WAV")}, "would replace its own input"},
             Case{{"info", path("pc/short.qwf")}, "short.qwf: damaged: the file is shorter than its header"},
             Case{{"pull", "--yes", "--recorder", recorder, "--folder", "A", "--to", path("back"), "IC_A0001.QWF"},
                  "IC_A0001.QWF: a folder of that name is in the way; nothing was copied"},
             Case{{"encode", "--mode", "4", "--resample", "16000", path("pc/fast.wav")},
                  "fast.wav: mono, 10000000 Hz, 16-bit; QWF codes 16-bit mono at 8000 or 16000 Hz, and only rates "
                  "from 1000 to 384000 Hz can be resampled"},
             Case{{"encode", "--mode", "4", "--downmix", path("pc/wide.wav")},
                  "wide.wav: 16383 channels, 8000 Hz, 32-bit; QWF codes 16-bit mono at 8000 or 16000 Hz, and only 1 "
                  "to 64 channels can be mixed"},
         }) {
        std::string line;
        for (const auto& argument : c.arguments)
            line += argument + " ";
        // Each case only needs its message to appear somewhere in standard error.
        const ToolRun run = qwf(c.arguments);
        EXPECT_EQ(run.status, 1) << line << "\n" << run.err;
        EXPECT_NE(run.err.find(c.told), std::string::npos) << line << "\n" << run.err;
    }
#ifndef _WIN32
    // A pipe is never opened to wait on it: it is told at once.
    ASSERT_EQ(mkfifo(path("pc/pipe.qwf").c_str(), 0600), 0);
    for (const auto& arguments : {std::vector<std::string>{"info", path("pc/pipe.qwf")},
                                  std::vector<std::string>{"decode", path("pc/pipe.qwf"), path("pc/out.wav")}}) {
        const ToolRun run = qwf(arguments);
        EXPECT_EQ(run.status, 1) << arguments[0];
        EXPECT_NE(run.err.find(path("pc/pipe.qwf") + ": Not a regular file"), std::string::npos) << run.err;
    }
#endif
    // Nothing was lost to a refusal.
    EXPECT_EQ(read("pc/memo.WAV"), Bytes(5, std::byte{1}));
    EXPECT_EQ(read("rec/Voice/A/IC_A0001.QWF"), onRecorder);
    EXPECT_FALSE(present("pc/stereo.QWF"));
    EXPECT_FALSE(present("pc/out.wav"));
    EXPECT_FALSE(present("rec/MUSIC/MEMO.QWF"));
    EXPECT_FALSE(present("pc/fast.QWF"));
    EXPECT_FALSE(present("pc/wide.QWF"));
}

// A leftover named "~<name>.tmp" is hidden from ls. One untouched for an hour is removed, while a
// recent one is kept, as another qwf may still be writing it.
TEST_F(QwfToolTest, LeftoversOfCutCopiesNeitherShowNorTakeANumber)
{
    for (int n = 1; n <= 3; ++n)
        write("rec/Voice/A/IC_A000" + std::to_string(n) + ".QWF", Recording(5, 2, static_cast<std::uint32_t>(n)));
    // A name outside the IC_ pattern is still listed.
    write("rec/Voice/A/Grabaci\xC3\xB3n.QWF", Recording(5, 2, 4)); // put there by hand
    // An upload cut short an hour ago, and one that another qwf may be writing now.
    write("rec/Voice/A/~IC_A0004.QWF.tmp", Bytes(100));
    write("rec/Voice/A/~IC_A0005.QWF.tmp", Bytes(100));
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // u8path because test paths are UTF-8.
    std::filesystem::last_write_time(std::filesystem::u8path(path("rec/Voice/A/~IC_A0004.QWF.tmp")), hourAgo);

    ToolRun run = qwf({"ls", "--recorder", path("rec"), "--folder", "A"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Grabaci\xC3\xB3n.QWF"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("~"), std::string::npos) << run.out;
    EXPECT_FALSE(present("rec/Voice/A/~IC_A0004.QWF.tmp"));
    EXPECT_TRUE(present("rec/Voice/A/~IC_A0005.QWF.tmp"));

    const Bytes uploaded = Recording(5, 3, 5);
    write("pc/IC_B0001.QWF", uploaded);
    // The leftover ~IC_A0004.QWF.tmp does not hold number 4: the upload takes it.
    run = qwf({"push", "--recorder", path("rec"), "--folder", "A", path("pc/IC_B0001.QWF")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read("rec/Voice/A/IC_A0004.QWF"), uploaded);

    // IC_A0004 is last, and the recent ~IC_A0005.QWF.tmp does not count as a file below it, so
    // moving down is refused and nothing is renamed.
    run = qwf({"move", "--recorder", path("rec"), "--folder", "A", "IC_A0004.QWF", "down"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("IC_A0004.QWF: cannot move down"), std::string::npos) << run.err;
    EXPECT_EQ(read("rec/Voice/A/IC_A0004.QWF"), uploaded);
    EXPECT_FALSE(present("rec/Voice/A/IC_A0005.QWF"));
}

// rm, pull and move accept only the plain name of a file in the chosen folder. Relative paths with
// either separator, a drive-relative name, "..", a name differing only in letter case and a name
// that is not there are each refused with 1, and the refusal names the operand.
TEST_F(QwfToolTest, RecorderNamesAreNamesOfFilesInTheFolder)
{
    const Bytes a1 = Recording(5, 3, 1), a2 = Recording(5, 3, 2), b1 = Recording(5, 3, 3);
    write("rec/Voice/A/IC_A0001.QWF", a1);
    write("rec/Voice/A/IC_A0002.QWF", a2);
    write("rec/Voice/B/IC_B0001.QWF", b1);
    write("pc/keep.txt", Bytes(3, std::byte{'k'}));
    const std::string recorder = path("rec");
    struct Case {
        std::vector<std::string> arguments; // after the command's recorder and folder
        std::string named;                  // the operand the refusal names
    };
    for (const std::string command : {"rm", "pull", "move"}) {
        for (const Case& c : {
                 Case{{"../B/IC_B0001.QWF"}, "../B/IC_B0001.QWF"},
                 Case{{"..\\B\\IC_B0001.QWF"}, "..\\B\\IC_B0001.QWF"},
                 Case{{"../../../pc/keep.txt"}, "../../../pc/keep.txt"},
                 Case{{"C:IC_A0001.QWF"}, "C:IC_A0001.QWF"},
                 Case{{".."}, ".."},
                 Case{{"ic_a0001.qwf"}, "ic_a0001.qwf"},
                 Case{{"IC_A0009.QWF"}, "IC_A0009.QWF"},
             }) {
            // pull needs --to. rm and pull also get a good name first, and the check after the
            // loops shows it was left alone.
            std::vector<std::string> arguments = {command, "--recorder", recorder, "--folder", "A"};
            if (command == "pull")
                arguments.insert(arguments.end(), {"--to", path("back")});
            // A refused name stops the whole command: the good one before it is not touched either.
            if (command != "move")
                arguments.insert(arguments.end(), {"--yes", "IC_A0001.QWF"});
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            // move takes one name and a direction.
            if (command == "move")
                arguments.push_back("down");
            const ToolRun run = qwf(arguments);
            EXPECT_EQ(run.status, 1) << command << " " << c.named << "\n" << run.err;
            EXPECT_NE(run.err.find(c.named), std::string::npos) << command << "\n" << run.err;
        }
    }
    EXPECT_EQ(read("rec/Voice/A/IC_A0001.QWF"), a1);
    EXPECT_EQ(read("rec/Voice/A/IC_A0002.QWF"), a2);
    EXPECT_EQ(read("rec/Voice/B/IC_B0001.QWF"), b1);
    EXPECT_EQ(read("pc/keep.txt"), Bytes(3, std::byte{'k'}));
    EXPECT_FALSE(present("back/IC_A0001.QWF"));
    EXPECT_FALSE(present("back/IC_B0001.QWF"));
}

// Without --batch, two operands are input then output, whatever their extensions. With --batch
// each one is an input whose output goes beside it.
TEST_F(QwfToolTest, TwoOperandsAreInputAndOutputWhateverTheirNames)
{
    const Bytes samples = TestSamples(240 * 6, 5);
    const Bytes wave = MonoWave(8000, samples);
    const Bytes recording = Encoded(4, samples);
    const Bytes decoded = WaveHeader(8000, static_cast<std::uint32_t>(Decoded(recording).size())) + Decoded(recording);
    write("pc/a.wav", wave);
    write("pc/B.WAV", wave);
    write("pc/r.qwf", recording);
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> outputs; // the files written
        Bytes content;                    // the bytes of each
    };
    // decode with a single operand writes r.wav beside it in lower case, following the input's
    // extension.
    for (const Case& c : {
             Case{{"encode", "--mode", "4", path("pc/a.wav"), path("pc/out.bin")}, {"pc/out.bin"}, recording},
             Case{{"encode", "--mode", "4", "-o", path("pc/o.qwf"), path("pc/a.wav")}, {"pc/o.qwf"}, recording},
             Case{{"encode", "--mode", "4", "--batch", path("pc/a.wav"), path("pc/B.WAV")},
                  {"pc/a.qwf", "pc/B.QWF"},
                  recording},
             Case{{"decode", path("pc/r.qwf"), path("pc/r.qwf.out")}, {"pc/r.qwf.out"}, decoded},
             Case{{"decode", path("pc/r.qwf")}, {"pc/r.wav"}, decoded},
         }) {
        const ToolRun run = qwf(c.arguments);
        ASSERT_EQ(run.status, 0) << c.outputs[0] << "\n" << run.err;
        for (const std::string& output : c.outputs)
            EXPECT_EQ(read(output), c.content) << output;
    }
    // No operand was taken for an input or an output it was not.
    EXPECT_FALSE(present("pc/a.QWF") && !present("pc/a.qwf"));
    // out.bin was not taken as an input and converted to out.QWF.
    EXPECT_FALSE(present("pc/out.QWF"));
    EXPECT_EQ(read("pc/a.wav"), wave);
}

TEST_F(QwfToolTest, RefusedConversionsWriteNothing)
{
    const Bytes wave = MonoWave(8000, TestSamples(240 * 4, 6));
    write("pc/a.wav", wave);
    write("pc/c.wav", wave);
    write("pc/notes.txt", Bytes(10, std::byte{'n'}));
    struct Case {
        std::vector<std::string> arguments;
        std::string told;
    };
    // Each case is refused before anything is written: the same file as input and output, a
    // non-WAVE input among several, an output folder that does not exist, a missing input, and
    // under --batch two inputs that would convert to the same output.
    for (const Case& c : {
             Case{{"encode", "--mode", "4", path("pc/a.wav"), path("pc/a.wav")}, "would replace its own input"},
             Case{{"encode", "--mode", "4", path("pc/a.wav"), path("pc/notes.txt"), path("pc/c.wav")},
                  path("pc/notes.txt") + ": not a .WAV file"},
             Case{{"encode", "--mode", "4", path("pc/a.wav"), path("nodir/x.qwf")},
                  "cannot create " + path("nodir/x.qwf") + ": "},
             Case{{"encode", "--mode", "4", path("pc/gone.wav"), path("pc/x.qwf")},
                  "cannot open " + path("pc/gone.wav") + ": "},
             Case{{"encode", "--mode", "4", "--batch", path("pc/a.wav"), path("pc/a.wav")}, "converts to"},
         }) {
        std::string line;
        for (const auto& argument : c.arguments)
            line += argument + " ";
        const ToolRun run = qwf(c.arguments);
        EXPECT_EQ(run.status, 1) << line << "\n" << run.err;
        EXPECT_NE(run.err.find(c.told), std::string::npos) << line << "\n" << run.err;
        // pc still holds exactly a.wav, c.wav and notes.txt after every case, so not even a
        // partial output was left.
        EXPECT_EQ(files_->listFolder(path("pc")).value.size(), 3u) << line;
    }
    EXPECT_EQ(read("pc/a.wav"), wave);
}

TEST_F(QwfToolTest, StandardInputAndOutput)
{
    const Bytes samples = TestSamples(240 * 5, 8);
    write("pc/a.wav", MonoWave(8000, samples));
    const Bytes recording = Encoded(5, samples);
    write("pc/r.qwf", recording);
    const Bytes pcm = Decoded(recording);
    const Bytes decoded = WaveHeader(8000, static_cast<std::uint32_t>(pcm.size())) + pcm;

    // '-' as the input reads the WAVE file from standard input.
    ToolRun run = qwf({"encode", "--mode", "5", "-", path("pc/from-stdin.qwf")}, path("pc/a.wav"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read("pc/from-stdin.qwf"), recording);

    run = qwf({"decode", path("pc/r.qwf"), "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Bytes(reinterpret_cast<const std::byte*>(run.out.data()),
                    reinterpret_cast<const std::byte*>(run.out.data() + run.out.size())),
              decoded);

    // Input and output are both streams. With -q, standard error stays empty.
    run = qwf({"decode", "-q", "-", "-o", "-"}, path("pc/r.qwf"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.size(), decoded.size());
    EXPECT_TRUE(run.err.empty()) << run.err;

    // A failure with a stream names the stream, not the copy the tool works on.
    Bytes damaged = recording;
    // The same damaged header length as in RefusalsExitWithOneAndNameTheFileInPlainWords.
    damaged[13] = std::byte{0x10};
    write("pc/damaged.qwf", damaged);
    run = qwf({"decode", "-", path("pc/from-damaged.wav")}, path("pc/damaged.qwf"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("qwf: standard input: damaged"), std::string::npos) << run.err;
    EXPECT_FALSE(present("pc/from-damaged.wav"));

    run = qwf({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("qwf ")) << run.out;
#ifndef _WIN32
    // A full disk behind standard output is a failure, not a success.
    for (const auto& arguments :
         {std::vector<std::string>{"decode", path("pc/r.qwf"), "-"}, std::vector<std::string>{"info", path("pc/r.qwf")},
          std::vector<std::string>{"--version"}}) {
        // /dev/full fails every write, so the write error must turn into status 1 even when the
        // command itself succeeded.
        run = qwf(arguments, {}, "/dev/full");
        EXPECT_EQ(run.status, 1) << arguments.back();
        EXPECT_NE(run.err.find("cannot write to standard output"), std::string::npos) << run.err;
    }
#endif
}

TEST_F(QwfToolTest, OtherWaveFilesAreNamedAndAdaptedWhenAsked)
{
    // Two equal channels of 24 bits whose top 16 are the test samples: mixed
    // and cut to 16 bits they are the samples again.
    const Bytes samples = TestSamples(240 * 4, 9);
    // Each 16-bit sample becomes a 3-byte 24-bit value with a zero low byte, written once for each
    // of the two channels.
    Bytes stereo;
    for (std::size_t i = 0; i < samples.size(); i += 2)
        for (int channel = 0; channel < 2; ++channel)
            stereo.insert(stereo.end(), {std::byte{0}, samples[i], samples[i + 1]});
    write("pc/stereo24.wav", RiffBuilder().chunk("fmt ", PcmFormat(2, 8000, 24)).chunk("data", stereo).build());
    write("pc/hifi.wav", RiffBuilder().chunk("fmt ", PcmFormat(2, 44100, 24)).chunk("data", stereo).build());

    // A format QWF cannot code is refused, and the message suggests both --downmix and --resample
    // 16000.
    ToolRun run = qwf({"encode", "--mode", "4", path("pc/hifi.wav"), path("pc/hifi.qwf")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("hifi.wav: stereo, 44100 Hz, 24-bit"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--downmix --resample 16000"), std::string::npos) << run.err;
    EXPECT_FALSE(present("pc/hifi.qwf"));

    run = qwf({"encode", "--mode", "4", "--downmix", path("pc/stereo24.wav"), path("pc/mixed.qwf")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Mixing two equal channels and cutting to 16 bits gives back the original samples, so the
    // result equals a direct encode.
    EXPECT_EQ(read("pc/mixed.qwf"), Encoded(4, samples));

    run = qwf({"encode", "--mode", "4", "--downmix", "--resample", "8000", path("pc/hifi.wav"), path("pc/hifi.qwf")});
    ASSERT_EQ(run.status, 0) << run.err;
    QwfHeader header{};
    const Bytes coded = read("pc/hifi.qwf");
    // The size check comes first, so ParseHeader never reads past the bytes that were read.
    ASSERT_GE(coded.size(), qwfc::kLongHeaderBytes);
    ASSERT_EQ(qwfc::ParseHeader(reinterpret_cast<const std::uint8_t*>(coded.data()), header), 16);
    EXPECT_EQ(header.sample_rate, 8000);
    // 960 samples at 44100 Hz are 175 at 8000 Hz: one frame of 240.
    EXPECT_EQ(coded.size(), qwfc::kLongHeaderBytes + 90u);

    // A header rate other than the sound's changes its speed: said, not refused.
    write("pc/tone.wav", MonoWave(8000, samples));
    // The samples stay at 8000 Hz while the header says 16000, so playback runs twice as fast. The
    // tool warns about this but still exits 0, and -q silences the warning.
    run = qwf({"encode", "--mode", "4", "--rate", "16000", path("pc/tone.wav"), path("pc/fast.qwf")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("play at 2.00 times its speed"), std::string::npos) << run.err;
    run = qwf({"encode", "-q", "--mode", "4", "--rate", "16000", path("pc/tone.wav"), path("pc/quiet.qwf")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST_F(QwfToolTest, InfoGivesTheTrueLengthOfCodedWaveFiles)
{
    // IMA ADPCM: 4055 bytes a second in blocks of 256 bytes, 4 bits a sample.
    const Bytes format = Le16(0x11) + Le16(1) + Le32(8000) + Le32(4055) + Le16(256) + Le16(4) + Le16(2) + Le16(505);
    write("pc/ima.wav", RiffBuilder()
                            .chunk("fmt ", format)
                            .chunk("fact", Le32(24000))
                            .chunk("data", Bytes(4055 * 3, std::byte{0x11}))
                            .build());
    const ToolRun run = qwf({"info", path("pc/ima.wav")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("IMA ADPCM, mono, 8000 Hz, 4-bit"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("3.00 s"), std::string::npos) << run.out;
}

TEST_F(QwfToolTest, PullIntoAMissingFolderSaysSoOrCreatesIt)
{
    const Bytes recording = Recording(5, 3, 4);
    write("rec/Voice/C/IC_C0001.QWF", recording);
    const std::vector<std::string> pull = {"pull", "--recorder", path("rec"),        "--folder",
                                           "C",    "--to",       path("new/deeper"), "IC_C0001.QWF"};
    // Without --parents, a missing destination folder is refused with a hint, and nothing is
    // created, not even "new".
    ToolRun run = qwf(pull);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot copy into " + path("new/deeper") + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--parents"), std::string::npos) << run.err;
    EXPECT_FALSE(present("new"));

    std::vector<std::string> withParents = pull;
    withParents.push_back("--parents");
    // With --parents, both missing levels are created and the copy goes in.
    run = qwf(withParents);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read("new/deeper/IC_C0001.QWF"), recording);
}

TEST_F(QwfToolTest, NamesBeyondAsciiAndWildcards)
{
    const Bytes samples = TestSamples(240 * 3, 12);
    const std::string memo = "pc/m\xC3\xA9mo \xE6\x97\xA5\xE6\x9C\xAC"; // "mémo 日本"
    write(memo + ".wav", MonoWave(8000, samples));
    // With one operand, encode writes beside its input and follows the input's lower-case
    // extension.
    ToolRun run = qwf({"encode", "--mode", "4", path(memo + ".wav")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read(memo + ".qwf"), Encoded(4, samples));
    write("pc/plain.qwf", Recording(5, 2, 13));

    run = qwf({"info", path(memo + ".qwf")});
    ASSERT_EQ(run.status, 0) << run.err;
    // info prefixes each report with the path as given, then ": QWF".
    EXPECT_NE(run.out.find(path(memo + ".qwf") + ": QWF"), std::string::npos) << run.out;
#ifdef _WIN32
    // No shell expands them on Windows: the tool does, in name order.
    run = qwf({"info", path("pc/*.qwf")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto first = run.out.find(path(memo + ".qwf") + ": QWF");
    const auto second = run.out.find(path("pc/plain.qwf") + ": QWF");
    EXPECT_NE(first, std::string::npos) << run.out;
    EXPECT_NE(second, std::string::npos) << run.out;
    EXPECT_LT(first, second) << run.out;
    // The pattern matched only .qwf names, so the WAVE file beside them was not reported.
    EXPECT_EQ(run.out.find(".wav"), std::string::npos) << run.out;
#endif
}

TEST_F(QwfToolTest, ConvertsSeveralFilesAtOnce)
{
    std::vector<Bytes> sources;
    // Three jobs for six files, so several conversions run at once.
    std::vector<std::string> arguments = {"decode", "--jobs", "3"};
    for (int n = 0; n < 6; ++n) {
        // The modes cycle 4, 5, 6, 4, 5, 6, and each file has 40 frames with its own seed.
        sources.push_back(Recording(static_cast<std::uint16_t>(4 + n % 3), 40, static_cast<std::uint32_t>(n + 20)));
        const std::string name = "pc/memo" + std::to_string(n) + ".qwf";
        write(name, sources.back());
        arguments.push_back(path(name));
    }
    const ToolRun run = qwf(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    for (int n = 0; n < 6; ++n) {
        // Each output must match its own source whatever order the jobs finished in.
        const Bytes samples = Decoded(sources[static_cast<std::size_t>(n)]);
        // A lower-case extension gives a lower-case one.
        EXPECT_EQ(read("pc/memo" + std::to_string(n) + ".wav"),
                  WaveHeader(8000, static_cast<std::uint32_t>(samples.size())) + samples)
            << n;
    }
}

TEST_F(QwfToolTest, CopiesAndConversionsShowWhenTheirSourceWasWritten)
{
    const Bytes samples = TestSamples(240 * 4, 14);
    write("rec/Voice/A/IC_A0001.QWF", Recording(5, 3, 14));
    write("pc/IC_B0001.QWF", Recording(5, 3, 15));
    write("pc/tone.wav", MonoWave(8000, samples));
    Bytes stereo;
    for (std::size_t i = 0; i < samples.size(); i += 2)
        stereo.insert(stereo.end(), {samples[i], samples[i + 1], samples[i], samples[i + 1]});
    write("pc/stereo.wav", RiffBuilder().chunk("fmt ", PcmFormat(2, 8000, 16)).chunk("data", stereo).build());
    // Even seconds, as FAT drives keep times, a day apart.
    const platform::FileTime day = std::chrono::sys_days{std::chrono::year{2021} / 3 / 4} + std::chrono::hours(5);
    const platform::FileTime recorded = day, copied = day + std::chrono::hours(24),
                             spoken = day + std::chrono::hours(48), mixed = day + std::chrono::hours(72);
    for (const auto& [source, time] :
         {std::pair{"rec/Voice/A/IC_A0001.QWF", recorded}, std::pair{"pc/IC_B0001.QWF", copied},
          std::pair{"pc/tone.wav", spoken}, std::pair{"pc/stereo.wav", mixed}})
        ASSERT_FALSE(files_->setLastWrite(path(source), time)) << source;

    const std::string recorder = path("rec");
    // Each case gives a command, the output it writes, and the time that output must carry. Only
    // the piped case sets `input`.
    const struct {
        std::vector<std::string> arguments;
        std::string output;
        std::optional<platform::FileTime> time; // nothing: the time of the run
        std::string input = {};                 // standard input
    } cases[] = {
        {{"pull", "--recorder", recorder, "--folder", "A", "--to", path("back"), "IC_A0001.QWF"},
         "back/IC_A0001.QWF",
         recorded},
        {{"push", "--recorder", recorder, "--folder", "A", path("pc/IC_B0001.QWF")},
         "rec/Voice/A/IC_A0002.QWF",
         copied},
        {{"decode", path("back/IC_A0001.QWF")}, "back/IC_A0001.WAV", recorded},
        {{"encode", "--mode", "4", path("pc/tone.wav"), path("pc/tone.qwf")}, "pc/tone.qwf", spoken},
        {{"encode", "--mode", "4", "--downmix", path("pc/stereo.wav"), path("pc/mixed.qwf")}, "pc/mixed.qwf", mixed},
        {{"encode", "--mode", "4", "-", path("pc/piped.qwf")}, "pc/piped.qwf", std::nullopt, path("pc/tone.wav")},
    };
    // Copies and conversions carry over their source's last-write time. Input from standard input
    // has no file time, so its output gets the time of the run, checked to within five minutes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const ToolRun run = qwf(c.arguments, c.input);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto status = files_->status(path(c.output));
        ASSERT_TRUE(status);
        if (c.time)
            EXPECT_EQ(status.value.lastWrite, *c.time);
        else
            EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - status.value.lastWrite),
                      std::chrono::minutes(5));
    }
}

TEST_F(QwfToolTest, InfoTellsModeRateAndLength)
{
    write("pc/memo.qwf", Recording(5, 100, 3));
    write("pc/tone.wav", MonoWave(16000, TestSamples(32000)));
    // 100 frames giving 3.00 s means 30 ms a frame at 8000 Hz. The 32000 samples at 16000 Hz are
    // 64000 bytes and 2.00 s.
    const ToolRun run = qwf({"info", path("pc/memo.qwf"), path("pc/tone.wav")});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* part :
         {"mode 5 (SHQ)", "8000 Hz", "100 frames", "3.00 s", "16000 Hz", "64000 data bytes", "2.00 s"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << " in\n" << run.out;
}

TEST_F(QwfToolTest, DecodeWritesTheSoundAsThePlayerPlaysIt)
{
    const Bytes recording = Recording(4, 30, 7);
    write("pc/memo.qwf", recording);
    const std::vector<std::int16_t> decoded = ToPcm(Decoded(recording));
    using playback::testing::ChangerOutput;
    using playback::testing::EffectsOutput;
    struct Case {
        std::vector<std::string> options;
        std::vector<std::int16_t> written;
    };
    // "0.67" and "--speed=-4" both name step 4, so they expect the same output. "2x" is step 12,
    // and speed "1" gives the plain decoded sound.
    const Case cases[] = {
        {{"--speed", "0.67"}, ChangerOutput(decoded, 240, 4)},
        {{"--speed=-4"}, ChangerOutput(decoded, 240, 4)},
        {{"--speed", "2x"}, ChangerOutput(decoded, 240, 12)},
        {{"--effect", "pitch-0.8,vibrato"}, EffectsOutput(decoded, 240, {3, qwfc::VoiceEffect::Vibrato})},
        {{"--speed", "1"}, decoded},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string output = "pc/out" + std::to_string(i) + ".wav";
        std::vector<std::string> arguments = {"decode"};
        arguments.insert(arguments.end(), cases[i].options.begin(), cases[i].options.end());
        arguments.insert(arguments.end(), {path("pc/memo.qwf"), path(output)});
        const ToolRun run = qwf(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const Bytes samples = ToBytes(cases[i].written);
        EXPECT_EQ(read(output), WaveHeader(8000, static_cast<std::uint32_t>(samples.size())) + samples)
            << cases[i].options.back();
    }

    // Refusals of --speed and --effect exit with 2 and write no output: a speed not in the table,
    // a speed other than normal combined with an effect, and an unknown effect name.
    for (const auto& [options, complaint] :
         {std::pair<std::vector<std::string>, std::string>{{"--speed", "1.5"}, "--speed takes 0.5, 0.53,"},
          {{"--speed", "0.5", "--effect", "vibrato"}, "voice effects play at normal speed only"},
          {{"--effect", "echo"}, "--effect takes"}}) {
        std::vector<std::string> arguments = {"decode"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {path("pc/memo.qwf"), path("pc/refused.wav")});
        const ToolRun run = qwf(arguments);
        EXPECT_EQ(run.status, 2) << complaint;
        EXPECT_NE(run.err.find(complaint), std::string::npos) << run.err;
        EXPECT_FALSE(present("pc/refused.wav"));
    }
}

TEST_F(QwfToolTest, PlayPipesTheSamplesToAnAudioPlayer)
{
    const Bytes recording = Recording(5, 20, 8);
    write("pc/memo.qwf", recording);
#ifndef _WIN32
    const std::vector<std::int16_t> decoded = ToPcm(Decoded(recording));
    // Stand-ins for the players in a folder of their own: PATH holds nothing else.
    ASSERT_FALSE(files_->makeFolder(path("bin")));
    const auto player = [this](const std::string& name, const std::string& script) {
        const std::string text = "#!/bin/sh\n" + script + "\n";
        write("bin/" + name, Bytes(reinterpret_cast<const std::byte*>(text.data()),
                                   reinterpret_cast<const std::byte*>(text.data() + text.size())));
        ::chmod(path("bin/" + name).c_str(), 0755);
    };
    const std::string listens = "printf '%s\\n' \"$@\" > " + path("args") + "; exec /bin/cat > " + path("heard");
    // PATH is restored after the checks so later tests see the original.
    const char* oldPath = std::getenv("PATH");
    const std::string restore = oldPath ? oldPath : "";
    ::setenv("PATH", path("bin").c_str(), 1);

    player("paplay", listens);
    ToolRun run = qwf({"play", path("pc/memo.qwf")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(path("args")), "--raw\n--format=s16le\n--rate=8000\n--channels=1\n");
    EXPECT_EQ(read("heard"), ToBytes(decoded));

    player("aplay", listens);
    // With both players present, aplay is used.
    run = qwf({"play", "--speed", "0.67x", path("pc/memo.qwf")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(path("args")), "-q\n-t\nraw\n-f\nS16_LE\n-r\n8000\n-c\n1\n") << "aplay first";
    EXPECT_EQ(read("heard"), ToBytes(playback::testing::ChangerOutput(decoded, 240, 4)));

    // paplay is still present, yet the run must fail with aplay's own status.
    player("aplay", "exit 3");
    run = qwf({"play", path("pc/memo.qwf")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("qwf: play: aplay stopped with exit status 3"), std::string::npos) << run.err;

    ASSERT_FALSE(files_->remove(path("bin/aplay")));
    ASSERT_FALSE(files_->remove(path("bin/paplay")));
    // The "no audio player found" checks below apply to this run. On Windows they apply to the run
    // that follows the #else.
    run = qwf({"play", path("pc/memo.qwf")});
    ::setenv("PATH", restore.c_str(), 1);
#else
    const ToolRun run = qwf({"play", path("pc/memo.qwf")});
#endif
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no audio player found: install aplay (alsa-utils) or paplay (pulseaudio-utils)"),
              std::string::npos)
        << run.err;
}

} // namespace
} // namespace quillet::cli
