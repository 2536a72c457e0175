#pragma once
// play.exe's one window: a recording's place and length, a seek bar, the play buttons, the
// speed, the voice effects, the volume, the keys of the window and the system-wide keys, and
// a line that tells what went wrong. It plays through the engine's Player and keeps its
// settings and the last files' places under the program's registry key.
#include <array>
#include <optional>
#include <string>

#include "fw/Profile.h"
#include "fw/Wnd.h"
#include "playback/Player.h"
#include "player/PlayerSettings.h"
#include "player/RegistryPositionStore.h"
#include "services/ShellServices.h"

namespace quillet::player {

// The commands of the menus, the buttons and the keys.
enum PlayerCommand : UINT {
    kPlayPause = 100,
    kStop,
    kBack,
    kForward,
    kFaster,
    kSlower,
    kToStart,
    kToEnd,
    kGoOnFromLast, // the button that offers the place the file was left at
    kAlwaysOnTop,
    kShowKeys,
    kOpenManual,
    kExit,
    kPitchShift = 200, // + the step, 0 for none
    kEffect = 220,     // + the qwfc::VoiceEffect
};

// The child controls.
enum PlayerControl : int {
    kTimeLabel = 300,
    kSeekBar,
    kSpeedBox,
    kVolumeBar,
    kStatusLabel,
};

class PlayerWindow final : public fw::Wnd {
public:
    static constexpr const char* kTitle = "Quillet Player";
    static constexpr const char* kManual = "SoftwareManual.pdf";

    PlayerWindow(const fw::Profile& profile, platform::FileSystem& files, ShellServices& shell,
                 playback::AudioOutput& output);
    ~PlayerWindow() override;

    // The window where it was left, its system-wide keys registered.
    bool Create(int showCommand);
    // Plays `path` from its start at once, or tells why it cannot.
    void Open(const std::string& path);

    // The window's own keys (Space, arrows, Home, End), for the message loop.
    HACCEL Accelerators() const { return accelerators_; }

    playback::Player& Player() { return player_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(UINT id, UINT code, HWND control, LRESULT& result) override;

private:
    void CreateControls();
    HWND AddControl(const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT place);
    void RegisterHotKeys();
    void OnHotKey(std::size_t command);
    void OnSeekBar(WORD request);
    void OnClose();
    void UpdateMenu(HMENU menu);

    void ChangeSpeed(std::size_t speed);
    void ChangeEffects(playback::VoiceEffects effects);
    void SetAlwaysOnTop(bool onTop);
    void ShowKeys();
    void GoOnFromLast();

    // The controls, caption and status line after a change of state.
    void Refresh();
    void RefreshTime();
    void RefreshStatus();

    const fw::Profile& profile_;
    platform::FileSystem& files_;
    ShellServices& shell_;
    playback::AudioOutput& output_;
    PlayerSettings settings_;
    RegistryPositionStore store_;
    playback::PositionMemory memory_;
    playback::Player player_;
    HACCEL accelerators_ = nullptr;
    std::string fileName_;
    std::optional<std::chrono::milliseconds> offer_; // where the file open was left the last time
    std::string fileNotice_;                         // about the file open: why it does not play, where it stopped
    std::string hotKeyNotice_;                       // the system-wide keys other programs hold
    std::array<bool, kHotKeyCommands.size()> registered_{};
    bool seeking_ = false; // the seek bar's thumb is being dragged
    bool endTold_ = false; // the file's end, and what stopped it, are shown
};

} // namespace quillet::player
