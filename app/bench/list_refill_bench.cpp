// How quickly the file lists refill on big folders, with the real program in-process under Wine:
// the time until a refill shows the names (the refill has returned and the list is painted), the
// time until every file's kind is shown, and the longest time the window answered no message
// meanwhile. Recorder folders of 99 and 2,000 recordings on a scratch recorder drive
// (QUILLET_TEST_DRIVE) and a PC folder of 5,000 WAVE and QWF files; the median of several refills.
//
// Usage: list_refill_bench [RUNS]
#include "app/FerrowApp.h"
#include "app/testing/Controls.h"
#include "app/testing/MessageBoxScript.h"
#include "app/testing/Pump.h"
#include "app/testing/ScratchDrive.h"
#include "convert/WaveWriter.h"
#include "services/DiskManager.h"
#include "document/Messages.h"
#include "services/ShellServices.h"
#include "fw/Unicode.h"
#include "panes/DirList.h"
#include "panes/FlashList.h"
#include "panes/FlashTree.h"
#include "recorder/Storage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace quillet::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kKindColumn = 3;
constexpr const char* kSettingsKey = "Software\\Torvane\\Quillet list refill bench";
// How often the bench looks whether every kind is shown: each look reads the whole column.
constexpr auto kKindLookInterval = std::chrono::milliseconds(20);
constexpr auto kKindLimit = std::chrono::minutes(5);

// A short WAVE file as the program writes them, read back as bytes to be copied quickly.
std::string WaveFile(platform::FileSystem& files, const fs::path& scratch)
{
    const std::string path = testing::Utf8(scratch / "model.wav");
    const std::string samples = testing::Content(8000, 1);
    convert::WaveWriter writer(files);
    writer.WaveSetFormat(8000);
    if (!writer.WaveCreate(path, samples.size()) || !writer.WaveWrite(std::as_bytes(std::span(samples))) ||
        !writer.WaveFinish())
        return {};
    std::string bytes = testing::ReadFile(scratch / "model.wav");
    fs::remove(scratch / "model.wav");
    return bytes;
}

void PutRecordings(const fs::path& folder, char letter, int count)
{
    for (int number = 1; number <= count; ++number) {
        testing::WriteFile(folder / recorder::RecordingName(letter, number, ".QWF"),
                           testing::QwfFile(8000, number % 2 == 0 ? 2 : 0, 4000, number));
    }
}

void PutPcFiles(const fs::path& folder, int count, const std::string& wave)
{
    for (int index = 0; index < count; ++index) {
        char name[32];
        if (index % 2 == 0) {
            std::snprintf(name, sizeof name, "memo %05d.wav", index);
            testing::WriteFile(folder / name, wave);
        } else {
            std::snprintf(name, sizeof name, "memo %05d.qwf", index);
            testing::WriteFile(folder / name, testing::QwfFile(8000, 4, 4000, index));
        }
    }
}

struct Refill {
    double names = 0;   // ms until the refill returned and the list was painted
    double kinds = 0;   // ms until every row showed its kind
    double stalled = 0; // the longest ms one message kept the window from answering after the names
    bool complete = true;
};

bool AllKindsShown(HWND list)
{
    const std::vector<std::string> kinds = testing::ColumnTexts(list, kKindColumn);
    return !kinds.empty() && std::ranges::none_of(kinds, [](const std::string& kind) { return kind.empty(); });
}

// Runs the thread's messages one at a time until every kind is shown, timing each.
Refill WaitForKinds(HWND list, Clock::time_point start, Refill refill)
{
    auto nextLook = Clock::now();
    const auto deadline = start + kKindLimit;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            const auto before = Clock::now();
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            refill.stalled = std::max(refill.stalled, Milliseconds(Clock::now() - before).count());
        }
        const auto now = Clock::now();
        if (now >= nextLook) {
            if (AllKindsShown(list)) {
                refill.kinds = Milliseconds(Clock::now() - start).count();
                return refill;
            }
            nextLook = Clock::now() + kKindLookInterval;
        }
        if (now >= deadline) {
            refill.complete = false;
            return refill;
        }
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 5, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

Refill TimeRefill(const std::function<void()>& refill, HWND list)
{
    testing::Pump();
    const auto start = Clock::now();
    refill();
    ::UpdateWindow(list);
    Refill result;
    result.names = Milliseconds(Clock::now() - start).count();
    // Before the names, the window answered nothing: the refill itself is the first stall.
    result.stalled = result.names;
    return WaitForKinds(list, start, result);
}

double Median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Case {
    const char* what;
    double target; // ms to the names
    std::function<void()> prepare;
    std::function<void()> refill;
    HWND list;
};

void Report(const Case& c, const std::vector<Refill>& runs)
{
    std::vector<double> names;
    std::vector<double> kinds;
    std::vector<double> stalls;
    bool complete = true;
    for (const Refill& run : runs) {
        names.push_back(run.names);
        kinds.push_back(run.kinds);
        stalls.push_back(run.stalled);
        complete &= run.complete;
    }
    std::printf("%-30s %9.0f %9.0f %9.0f %9.0f  %s\n", c.what, Median(names), Median(kinds), Median(stalls), c.target,
                !complete                  ? "kinds incomplete"
                : Median(names) > c.target ? "over target"
                                           : "within target");
}

int Run(int runs)
{
    testing::ScratchDrive drive;
    if (!drive.Mapped()) {
        std::fprintf(stderr, "list_refill_bench runs with a scratch drive mapped (QUILLET_TEST_DRIVE)\n");
        return 1;
    }
    drive.CreateFolders();
    platform::testing::TempFolder pc;
    const auto files = platform::MakeNativeFileSystem();
    const std::string wave = WaveFile(*files, testing::FolderPath(pc));
    if (wave.empty()) {
        std::fprintf(stderr, "cannot write a WAVE file in %s\n", testing::Utf8(testing::FolderPath(pc)).c_str());
        return 1;
    }
    PutRecordings(drive.Folder(0), 'A', 99);
    PutRecordings(drive.Folder(1), 'B', 2000);
    PutPcFiles(testing::FolderPath(pc), 5000, wave);

    ::RegDeleteTreeW(HKEY_CURRENT_USER, fw::Utf16(kSettingsKey).c_str());
    const fw::Profile settings(kSettingsKey);
    settings.WriteInt("USB", "drive", drive.DriveSetting());
    settings.WriteString("UserSettings", "WorkingDirectory", testing::WithSeparator(pc));

    testing::MessageBoxScript boxes;
    CDiskManager disks;
    const auto shell = MakeWindowsShell();
    auto app = std::make_unique<CFerrowApp>(disks, *files, *shell);
    app->UseSettingsKey(kSettingsKey);
    if (!app->InitInstance()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    testing::Pump();
    CMainFrame& frame = *app->Frame();
    CFlashTree& tree = frame.FlashTree();
    const auto chooseFolder = [&tree](int index) {
        tree.Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tree.Node(index)));
    };
    HWND recorderList = frame.FlashList().Handle();
    HWND pcList = frame.DirList().Handle();
    const auto refillRecorder = [recorderList] { ::SendMessageW(recorderList, UM_REFRESH_LIST, 0, 0); };
    const Case cases[] = {
        {"recorder folder, 99 QWF", 100, [&] { chooseFolder(0); }, refillRecorder, recorderList},
        {"recorder folder, 2,000 QWF", 500, [&] { chooseFolder(1); }, refillRecorder, recorderList},
        {"PC folder, 5,000 WAVE and QWF", 1000, [] {}, [pcList] { ::SendMessageW(pcList, UM_REFRESH_LIST, 0, 0); },
         pcList},
    };

    std::printf("List refills under Wine, median of %d (ms)\n", runs);
    std::printf("%-30s %9s %9s %9s %9s\n", "folder", "names", "kinds", "stalled", "target");
    for (const Case& c : cases) {
        c.prepare();
        WaitForKinds(c.list, Clock::now(), {});
        std::vector<Refill> measured;
        for (int run = 0; run < runs; ++run)
            measured.push_back(TimeRefill(c.refill, c.list));
        Report(c, measured);
    }
    std::printf("names: until the refill has returned and painted; kinds: until every kind is shown;\n"
                "stalled: the longest time the window answered no message; target: for the names\n");

    app->Frame()->Send(WM_CLOSE);
    testing::Pump();
    app->ExitInstance();
    app.reset();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, fw::Utf16(kSettingsKey).c_str());
    return 0;
}

} // namespace
} // namespace quillet::bench

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // Each folder's line as soon as it is measured: the slow ones take minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return quillet::bench::Run(runs);
}
