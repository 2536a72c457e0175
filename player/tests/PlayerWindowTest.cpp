// play.exe's window under Wine, driven by the messages its keys, buttons, menus, seek bar and
// speed box send, over a recording output in place of the sound device: its keys wherever the
// focus is, the 13 speeds, seeking, the hand-over from a second player, system-wide keys that
// another program holds, no sound device, and files that do not play or stop early.
#include "player/PlayerWindow.h"

#include <commctrl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestRecordings.h"
#include "app/testing/MessageBoxScript.h"
#include "app/testing/Pump.h"
#include "fw/ProgramFolder.h"
#include "fw/Unicode.h"
#include "player/Handover.h"
#include "player/RegistryPositionStore.h"
#include "playback/testing/RecordingAudioOutput.h"
#include "services/testing/RecordingShell.h"

namespace quillet::player {
namespace {

using namespace std::chrono_literals;
using convert::testing::Bytes;
using convert::testing::MonoWave;
using convert::testing::PcmFormat;
using convert::testing::RiffBuilder;
using convert::testing::TempFolder;
using convert::testing::TestSamples;
using convert::testing::WriteAll;
using playback::PlayerState;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::Pump;
using testing::PumpUntil;

// Test files are 8 kHz mono, so a position in frames is seconds × 8000.
constexpr std::uint32_t kRate = 8000;
// Length of speech_, which the seek bar and time label are checked against.
constexpr std::uint64_t kLengthSeconds = 20;

// Seconds to sample frames: At(5) is 40000.
std::uint64_t At(std::uint64_t seconds) { return seconds * kRate; }

class PlayerWindowTest : public ::testing::Test {
protected:
    // Each test gets its own registry key, named after the test.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        key_ = std::string("Software\\Torvane\\Quillet GUI tests\\Player.") + info->name();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, fw::Utf16(key_).c_str());
        profile_ = std::make_unique<fw::Profile>(key_);
        // speech_ is 20 s long and other_ is 3 s long.
        WriteAll(*files_, speech_, MonoWave(kRate, TestSamples(At(kLengthSeconds))));
        WriteAll(*files_, other_, MonoWave(kRate, TestSamples(At(3), 2)));
    }

    void TearDown() override
    {
        // The window is destroyed and its messages pumped before the key is deleted.
        window_.reset();
        Pump();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, fw::Utf16(key_).c_str());
    }

    PlayerWindow& Start()
    {
        // Each window is built on the same profile, files, shell and output, so a second Start
        // sees what the first left behind.
        window_ = std::make_unique<PlayerWindow>(*profile_, *files_, shell_, output_);
        EXPECT_TRUE(window_->Create(SW_SHOWNORMAL));
        Pump();
        return *window_;
    }

    // Closes the window as its close box does, which keeps the settings and the file's place.
    void Close()
    {
        window_->Send(WM_CLOSE);
        Pump();
        window_.reset();
    }

    // A key pressed while `focus` has the focus, through the message loop's accelerators.
    void Press(UINT key, HWND focus = nullptr)
    {
        MSG msg{};
        // The key is addressed to the focused control, as the message loop would see it. It goes
        // through the window's accelerator table first, and only unhandled keys are dispatched.
        msg.hwnd = focus ? focus : window_->Handle();
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        // A repeat count of 1.
        msg.lParam = 1;
        if (!::TranslateAcceleratorW(window_->Handle(), window_->Accelerators(), &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        Pump();
    }

    void Command(UINT id)
    {
        window_->Send(WM_COMMAND, id);
        Pump();
    }

    void ChooseSpeed(int index)
    {
        HWND box = window_->Item(kSpeedBox);
        ::SendMessageW(box, CB_SETCURSEL, index, 0);
        window_->Send(WM_COMMAND, MAKEWPARAM(kSpeedBox, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
        Pump();
    }

    // The sound device plays `frames` sample frames, the window refilling it as it goes.
    void PlayFor(std::uint64_t frames)
    {
        // The recording output plays only what is queued, so this loops: pumping lets the window
        // queue more. A step that plays nothing ends the loop so a stalled player cannot hang the
        // test.
        while (frames > 0) {
            const std::uint64_t before = output_.played();
            output_.play(frames);
            Pump();
            const std::uint64_t played = output_.played() - before;
            if (played == 0)
                break;
            frames -= played;
        }
    }

    // The sound device plays everything queued until the player has nothing more.
    void PlayToEnd()
    {
        // Plays one block at a time and stops once the player leaves Playing. It is capped at 10
        // 000 blocks so a player that never ends cannot hang the test.
        for (int block = 0; block < 10'000 && window_->Player().state() == PlayerState::Playing; ++block) {
            output_.playBlocks(1);
            Pump();
        }
    }

    std::string Text(int id) const { return fw::TextOf(window_->Item(id)); }
    bool MenuGrayed(UINT id) const
    {
        return (::GetMenuState(::GetMenu(window_->Handle()), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    bool MenuChecked(UINT id) const
    {
        return (::GetMenuState(::GetMenu(window_->Handle()), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }

    std::string key_;
    std::unique_ptr<fw::Profile> profile_;
    std::unique_ptr<platform::FileSystem> files_ = platform::MakeNativeFileSystem();
    TempFolder folder_;
    const std::string speech_ = folder_.path("speech.wav");
    const std::string other_ = folder_.path("other.wav");
    RecordingShell shell_;
    playback::testing::RecordingAudioOutput output_;
    std::unique_ptr<PlayerWindow> window_;
};

TEST_F(PlayerWindowTest, KeysWorkWhereverTheFocusIsInTheWindow)
{
    Start().Open(speech_);
    playback::Player& player = window_->Player();
    ASSERT_EQ(player.state(), PlayerState::Playing) << "plays at once";
    EXPECT_EQ(window_->Text(), "speech.wav (WAVE, 8 kHz mono) - Quillet Player");

    // Each row gives the position, state and speed index expected after one key. Speed index 8 is
    // "1x". Resuming from a pause at 5 s starts at 3 s. Home after the end leaves the player
    // paused at 0.
    const struct {
        const char* what;
        UINT key;
        std::uint64_t seconds;
        PlayerState state;
        std::size_t speed;
    } presses[] = {
        {"Right: forward 5 s", VK_RIGHT, 5, PlayerState::Playing, 8},
        {"Right again", VK_RIGHT, 10, PlayerState::Playing, 8},
        {"Left: back 5 s", VK_LEFT, 5, PlayerState::Playing, 8},
        {"End", VK_END, kLengthSeconds, PlayerState::Ended, 8},
        {"Home: paused at the start after the end", VK_HOME, 0, PlayerState::Paused, 8},
        {"Space plays", VK_SPACE, 0, PlayerState::Playing, 8},
        {"Right", VK_RIGHT, 5, PlayerState::Playing, 8},
        {"Space pauses", VK_SPACE, 5, PlayerState::Paused, 8},
        {"Space plays on 2 s earlier", VK_SPACE, 3, PlayerState::Playing, 8},
        {"Up: faster", VK_UP, 3, PlayerState::Playing, 9},
        {"Down: slower", VK_DOWN, 3, PlayerState::Playing, 8},
        {"Down again", VK_DOWN, 3, PlayerState::Playing, 7},
    };
    // The keys reach the player from every control, even those that have keys of their own.
    const HWND focuses[] = {window_->Item(kSpeedBox), window_->Item(kSeekBar), window_->Item(kPlayPause)};
    for (std::size_t i = 0; i < std::size(presses); ++i) {
        const auto& press = presses[i];
        // The focus cycles through the speed box, the seek bar and the play button, one row each
        // (i % 3).
        const HWND focus = focuses[i % std::size(focuses)];
        ::SetFocus(focus);
        Press(press.key, focus);
        EXPECT_EQ(player.position(), At(press.seconds)) << press.what;
        EXPECT_EQ(player.state(), press.state) << press.what;
        EXPECT_EQ(player.speed(), press.speed) << press.what;
    }
    // Index 7 of the speed list is "0.89x".
    EXPECT_EQ(Text(kSpeedBox), "0.89x");
    EXPECT_EQ(Text(kPlayPause), "Pause");
}

TEST_F(PlayerWindowTest, TheThirteenSpeedsByTheirFiguresAndTheEffectsAtNormalSpeed)
{
    Start().Open(speech_);
    playback::Player& player = window_->Player();
    HWND box = window_->Item(kSpeedBox);
    std::vector<std::string> listed;
    // Reads back the text of every entry in the speed box.
    for (int i = 0; i < ::SendMessageW(box, CB_GETCOUNT, 0, 0); ++i) {
        std::wstring text(static_cast<std::size_t>(::SendMessageW(box, CB_GETLBTEXTLEN, i, 0)), L'\0');
        ::SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        listed.push_back(fw::Utf8(text));
    }
    EXPECT_THAT(listed, ElementsAreArray({"0.5x", "0.53x", "0.57x", "0.62x", "0.67x", "0.73x", "0.8x", "0.89x", "1x",
                                          "1.14x", "1.33x", "1.6x", "2x"}));
    EXPECT_EQ(Text(kSpeedBox), "1x");

    // Index 0 is "0.5x". Down there leaves the speed at 0.
    ChooseSpeed(0);
    EXPECT_EQ(player.speed(), 0u);
    Press(VK_DOWN);
    EXPECT_EQ(player.speed(), 0u) << "no slower than the slowest";
    // The effect and pitch menu items are grayed at any speed other than 1x.
    EXPECT_TRUE(MenuGrayed(kEffect + 1)) << "effects are heard at normal speed only";
    EXPECT_TRUE(MenuGrayed(kPitchShift + 3));
    // Thirteen presses from index 0 would pass the last index, 12, where the speed stops.
    for (int step = 0; step < 13; ++step)
        Press(VK_UP);
    EXPECT_EQ(player.speed(), 12u) << "no faster than the fastest";
    EXPECT_EQ(Text(kSpeedBox), "2x");

    // Back to index 8, "1x", where the effects menu is enabled again.
    ChooseSpeed(8);
    EXPECT_FALSE(MenuGrayed(kEffect + 1));
    Command(kEffect + static_cast<UINT>(qwfc::VoiceEffect::Vibrato));
    Command(kPitchShift + 3);
    // Choosing Vibrato and pitch item 3 sets the player's effects to {3, Vibrato}, and the menu
    // checks move to match.
    EXPECT_EQ(player.effects(), (playback::VoiceEffects{3, qwfc::VoiceEffect::Vibrato}));
    EXPECT_TRUE(MenuChecked(kEffect + static_cast<UINT>(qwfc::VoiceEffect::Vibrato)));
    EXPECT_TRUE(MenuChecked(kPitchShift + 3));
    EXPECT_FALSE(MenuChecked(kPitchShift));

    // A stereo CD-quality file plays at normal speed only.
    const std::string stereo = folder_.path("stereo.wav");
    // A two-channel, 44100 Hz, 16-bit WAVE file.
    WriteAll(*files_, stereo,
             RiffBuilder().chunk("fmt ", PcmFormat(2, 44100, 16)).chunk("data", TestSamples(44100)).build());
    window_->Open(stereo);
    // For this file the speed box is disabled, and Up leaves the speed at kNormalSpeed.
    EXPECT_FALSE(::IsWindowEnabled(box));
    Press(VK_UP);
    EXPECT_EQ(player.speed(), playback::kNormalSpeed);
    EXPECT_TRUE(MenuGrayed(kEffect + 1));
    EXPECT_EQ(window_->Text(), "stereo.wav (WAVE, 44.1 kHz stereo) - Quillet Player");
}

TEST_F(PlayerWindowTest, TheSeekBarFollowsPlayingAndSeeksWhenLetGo)
{
    Start().Open(speech_);
    HWND bar = window_->Item(kSeekBar);
    // The bar's range is the length in milliseconds: 20 s gives 20000, so 1000 is 0:01.
    EXPECT_EQ(::SendMessageW(bar, TBM_GETRANGEMAX, 0, 0), 20'000);

    PlayFor(At(1));
    ASSERT_TRUE(PumpUntil([&] { return Text(kTimeLabel) == "0:01 / 0:20"; }, 5s)) << Text(kTimeLabel);
    EXPECT_EQ(::SendMessageW(bar, TBM_GETPOS, 0, 0), 1000);

    // Dragging: the thumb stays where the mouse holds it until it is let go, while the time goes on.
    ::SendMessageW(bar, TBM_SETPOS, TRUE, 12'000);
    // A thumb-track message at 12000 stands for a drag in progress. The thumb must stay there
    // while playing moves the position on to 2 s.
    window_->Send(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 12'000), reinterpret_cast<LPARAM>(bar));
    PlayFor(At(1));
    ASSERT_TRUE(PumpUntil([&] { return Text(kTimeLabel) == "0:02 / 0:20"; }, 5s)) << Text(kTimeLabel);
    EXPECT_EQ(::SendMessageW(bar, TBM_GETPOS, 0, 0), 12'000);
    EXPECT_EQ(window_->Player().position(), At(2));

    // Letting go seeks to the thumb: 12000 ms is 12 s, At(12) = 96000 frames, and playing goes on.
    window_->Send(WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(window_->Player().position(), At(12));
    EXPECT_EQ(Text(kTimeLabel), "0:12 / 0:20");
    EXPECT_EQ(window_->Player().state(), PlayerState::Playing);
}

TEST_F(PlayerWindowTest, ASecondPlayerHandsItsFileToTheRunningOne)
{
    Start().Open(speech_);
    // Runs the real play.exe from the program folder with other_ as its argument. It should give
    // the file to this window and exit with 0.
    const std::wstring program = fw::Utf16(fw::ProgramFolder() + "play.exe");
    std::wstring line = L"\"" + program + L"\" \"" + fw::Utf16(other_) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &process));
    EXPECT_TRUE(PumpUntil([&] { return window_->Player().path() == other_; }));
    // Polls the process with a zero wait until it has ended.
    EXPECT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }));
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);

    EXPECT_EQ(window_->Player().state(), PlayerState::Playing);
    EXPECT_EQ(window_->Text(), "other.wav (WAVE, 8 kHz mono) - Quillet Player");
    // The running window is still the one FindRunningPlayer finds.
    EXPECT_EQ(FindRunningPlayer(), window_->Handle()) << "one player window";
}

TEST_F(PlayerWindowTest, ASystemWideKeyAnotherProgramHoldsIsToldOnceInTheWindow)
{
    // Another program's F9, as a transcription program would hold it.
    ASSERT_TRUE(::RegisterHotKey(nullptr, 1, MOD_NOREPEAT, VK_F9));
    testing::MessageBoxScript boxes;
    Start().Open(speech_);
    EXPECT_THAT(boxes.Texts(), ::testing::IsEmpty()) << "no box at start";
    const std::string status = Text(kStatusLabel);
    // The status names only the key that could not be registered.
    EXPECT_THAT(status, HasSubstr("Another program holds F9"));
    EXPECT_THAT(status, Not(HasSubstr("F7")));
    window_->Open(other_);
    // Opening another file neither clears nor repeats the notice.
    EXPECT_EQ(Text(kStatusLabel), status) << "told once, and still in sight";

    Command(kShowKeys);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_THAT(boxes.Texts()[0], HasSubstr("F9\tPlay or pause (held by another program)\n"));
    EXPECT_THAT(boxes.Texts()[0], HasSubstr("F8\tForward\n"));
    EXPECT_THAT(boxes.Texts()[0], HasSubstr("Playing on after a pause starts 2 s earlier."));

    // The system hands the player the keys it holds: the second of them, F7, is Back.
    window_->Send(WM_HOTKEY, 3);
    EXPECT_EQ(window_->Player().position(), At(3)) << "forward to the end of a 3 s file";
    window_->Send(WM_HOTKEY, 2);
    EXPECT_EQ(window_->Player().position(), 0u);
    ::UnregisterHotKey(nullptr, 1);
}

TEST_F(PlayerWindowTest, NoSoundDeviceIsToldAndTheControlsStayUsable)
{
    // Every open of the output fails. The player stays paused at 0, yet every control stays
    // enabled and Right still seeks to 5 s.
    output_.failOpens(std::make_error_code(std::errc::no_such_device));
    Start().Open(speech_);
    playback::Player& player = window_->Player();
    EXPECT_THAT(Text(kStatusLabel), HasSubstr("No sound device can play speech.wav"));
    EXPECT_EQ(player.state(), PlayerState::Paused);
    for (const int control : {int{kPlayPause}, int{kBack}, int{kForward}, int{kSeekBar}, int{kSpeedBox}})
        EXPECT_TRUE(::IsWindowEnabled(window_->Item(control))) << control;
    Press(VK_RIGHT);
    EXPECT_EQ(player.position(), At(5));

    // An empty error lets opens succeed again. Clicking Play asks for the device again and keeps
    // the 5 s position.
    output_.failOpens({});
    ::SendMessageW(window_->Item(kPlayPause), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(player.state(), PlayerState::Playing) << "Play asks the device again";
    EXPECT_EQ(player.position(), At(5));
    EXPECT_THAT(Text(kStatusLabel), Not(HasSubstr("sound device")));
}

TEST_F(PlayerWindowTest, AFileThatStopsEarlyOrCannotBePlayedIsToldWhy)
{
    Start();
    const Bytes qwf = playback::testing::SpeechRecording(4);
    const std::string cut = folder_.path("cut.qwf");
    // Keeps only the first 16 + 40 × 90 + 1 bytes of the recording, so the file ends partway
    // through. The status stays empty until playing reaches the cut.
    WriteAll(*files_, cut, Bytes(qwf.begin(), qwf.begin() + 16 + 40 * 90 + 1));
    window_->Open(cut);
    EXPECT_EQ(Text(kStatusLabel), "");
    PlayToEnd();
    ASSERT_TRUE(PumpUntil([&] { return !Text(kStatusLabel).empty(); }, 5s));
    EXPECT_EQ(Text(kStatusLabel), "cut.qwf is cut short: it plays up to 0:01.");
    EXPECT_EQ(Text(kPlayPause), "Play");

    const std::string text = folder_.path("notes.qwf");
    // 100 bytes of 'x', readable as neither a QWF recording nor a WAVE file.
    WriteAll(*files_, text, Bytes(100, std::byte{'x'}));
    const struct {
        std::string path;
        const char* told;
    } unplayable[] = {
        {folder_.path("missing.qwf"), "Cannot open missing.qwf: "},
        {text, "notes.qwf is neither a QWF recording nor a WAVE file."},
    };
    // For each file that cannot be played: a status message that starts with the reason, the bare
    // title, and a disabled Play button.
    for (const auto& file : unplayable) {
        window_->Open(file.path);
        EXPECT_THAT(Text(kStatusLabel), ::testing::StartsWith(file.told));
        EXPECT_EQ(window_->Text(), PlayerWindow::kTitle);
        EXPECT_FALSE(::IsWindowEnabled(window_->Item(kPlayPause)));
    }
}

TEST_F(PlayerWindowTest, SettingsAndTheLastPlacesAreKeptUnderTheProgramsKey)
{
    Start().Open(speech_);
    // Speed index 4 is "0.67x". A volume of 40 reaches the output as 0.4. Two presses of Right
    // leave the place at 10 s for Close to keep.
    ChooseSpeed(4);
    HWND volume = window_->Item(kVolumeBar);
    ::SendMessageW(volume, TBM_SETPOS, TRUE, 40);
    window_->Send(WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(volume));
    EXPECT_EQ(output_.volume(), 0.4);
    Command(kAlwaysOnTop);
    EXPECT_TRUE(::GetWindowLongW(window_->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    Close();

    // A new window on the same profile brings back the speed, the volume and always-on-top.
    Start();
    EXPECT_EQ(window_->Player().speed(), 4u);
    EXPECT_EQ(::SendMessageW(window_->Item(kVolumeBar), TBM_GETPOS, 0, 0), 40);
    EXPECT_TRUE(::GetWindowLongW(window_->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(MenuChecked(kAlwaysOnTop));
    // Reopening speech_ offers the kept place at 0:10 but leaves the position at 0 until the
    // button is clicked, which then hides it.
    window_->Open(speech_);
    EXPECT_EQ(Text(kStatusLabel), "Left at 0:10 the last time.");
    EXPECT_TRUE(::IsWindowVisible(window_->Item(kGoOnFromLast)));
    EXPECT_EQ(Text(kGoOnFromLast), "Go on from 0:10");
    EXPECT_EQ(window_->Player().position(), 0u) << "offered, not taken";
    ::SendMessageW(window_->Item(kGoOnFromLast), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(window_->Player().position(), At(10));
    EXPECT_FALSE(::IsWindowVisible(window_->Item(kGoOnFromLast)));

    // The manual is opened through the shell, from the program folder.
    Command(kOpenManual);
    EXPECT_THAT(shell_.manuals, ElementsAreArray({fw::ProgramFolder() + "SoftwareManual.pdf"}));
}

// Names are read without regard to case, and the modifiers are written back in the order Ctrl,
// Alt, Shift, Win. Rejected: empty text, keys outside F1 to F24, a leading zero, a modifier with
// no key, a repeated or unknown modifier, and named keys such as Space. The written text is
// checked only when parsing succeeds.
TEST(HotKeyText, ReadsAndWritesTheKeysAsTheSettingsHoldThem)
{
    const struct {
        const char* text;
        std::optional<HotKey> key;
        const char* written;
    } cases[] = {
        {"F9", HotKey{0, VK_F9}, "F9"},
        {"f24", HotKey{0, VK_F24}, "F24"},
        {"Ctrl+Alt+P", HotKey{MOD_CONTROL | MOD_ALT, 'P'}, "Ctrl+Alt+P"},
        {"shift+win+7", HotKey{MOD_SHIFT | MOD_WIN, '7'}, "Shift+Win+7"},
        {"Alt+Ctrl+F1", HotKey{MOD_CONTROL | MOD_ALT, VK_F1}, "Ctrl+Alt+F1"},
        {"", std::nullopt, ""},
        {"F0", std::nullopt, ""},
        {"F25", std::nullopt, ""},
        {"F09", std::nullopt, ""},
        {"Ctrl+", std::nullopt, ""},
        {"Ctrl+Ctrl+A", std::nullopt, ""},
        {"Hyper+A", std::nullopt, ""},
        {"Space", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseHotKey(c.text), c.key) << c.text;
        if (c.key) {
            EXPECT_EQ(HotKeyText(*c.key), c.written) << c.text;
        }
    }
}

TEST(RegistryPositionStore, KeepsTheLastFilesAndSkipsValuesThatDoNotRead)
{
    const std::string key = "Software\\Torvane\\Quillet GUI tests\\Player.Positions";
    ::RegDeleteTreeW(HKEY_CURRENT_USER, fw::Utf16(key).c_str());
    const fw::Profile profile(key);
    RegistryPositionStore store(profile);
    // A fresh key holds no values, so load returns nothing.
    EXPECT_TRUE(store.load().empty());

    std::vector<playback::RememberedPosition> positions;
    for (std::size_t i = 0; i < playback::PositionMemory::kFiles; ++i)
        positions.push_back({"C:\\Dictations\\memo " + std::to_string(i) + " \xC3\xA9t\xC3\xA9.qwf", 1000 + i,
                             std::chrono::milliseconds(61'000 * i)});
    store.save(positions);
    EXPECT_EQ(store.load(), positions);

    // These corrupt File2 to File4, which are indices 1 to 3: a non-numeric size, a negative time
    // and a missing path.
    profile.WriteString("Player\\Positions", "File2", "12 x C:\\a.qwf");
    profile.WriteString("Player\\Positions", "File3", "-5 10 C:\\b.qwf");
    profile.WriteString("Player\\Positions", "File4", "5 10 ");
    const auto loaded = store.load();
    ASSERT_EQ(loaded.size(), positions.size() - 3);
    // With indices 1 to 3 skipped, File1 loads at index 0, and File5 (positions[4]) comes next at
    // index 1.
    EXPECT_EQ(loaded[1], positions[4]);

    // Saving two entries blanks every later slot, so only those two load back.
    store.save(std::span(positions).first(2));
    EXPECT_EQ(store.load(), std::vector(positions.begin(), positions.begin() + 2)) << "nothing older stays behind";
    ::RegDeleteTreeW(HKEY_CURRENT_USER, fw::Utf16(key).c_str());
}

} // namespace
} // namespace quillet::player
