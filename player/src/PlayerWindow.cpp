/*
 * Builds and runs the player's window: it loads the settings, wires the Player to the audio output
 * and the position memory, creates the menu, accelerators, child controls and system-wide keys,
 * and routes buttons, menu items, accelerators and hot keys through OnCommand. Audio callbacks
 * come on another thread and are posted back as a private message, so refills run on the window's
 * thread; a 200 ms timer keeps the time and seek bar current and notices the end. Refresh redraws
 * the controls from the player's state after each command, and closing saves the settings before
 * the player is shut.
 */
#include "player/PlayerWindow.h"

#include <commctrl.h>

#include "fw/MessageBox.h"
#include "fw/ProgramFolder.h"
#include "fw/Unicode.h"
#include "player/Handover.h"

namespace quillet::player {
namespace {

using namespace std::chrono_literals;
using playback::kNormalSpeed;
using playback::kSpeeds;

// Posted by the player's callback from the audio thread; WindowProc answers it with refill on this
// thread.
constexpr UINT kRefillMessage = WM_APP + 1;
constexpr UINT_PTR kClockTimer = 1;
// Five ticks a second update the time label and catch the end of playback.
constexpr UINT kClockMs = 200;
// Client area size; Create grows it into the outer frame with the menu bar.
constexpr int kClientWidth = 480;
constexpr int kClientHeight = 118;

// Everything after the last slash or backslash; with none, npos + 1 wraps to 0 and the whole path
// is kept, e.g. "rec\a.qwf" gives "a.qwf".
std::string NameOf(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

std::wstring Seconds(std::chrono::seconds step) { return std::to_wstring(step.count()) + L" s"; }

// Faster breaks out to the return after the switch, so every path returns a command.
PlayerCommand CommandFor(HotKeyAction action)
{
    switch (action) {
    case HotKeyAction::PlayPause:
        return kPlayPause;
    case HotKeyAction::Back:
        return kBack;
    case HotKeyAction::Forward:
        return kForward;
    case HotKeyAction::Slower:
        return kSlower;
    case HotKeyAction::Faster:
        break;
    }
    return kFaster;
}

// Item ids are PlayerCommand values, so clicks reach OnCommand; pitch items are kPitchShift plus
// the step, with kPitchShift itself for no shift, and effect items are kEffect plus the enum
// value.
HMENU BuildMenu()
{
    HMENU play = ::CreatePopupMenu();
    ::AppendMenuW(play, MF_STRING, kPlayPause, L"&Play or pause\tSpace");
    ::AppendMenuW(play, MF_STRING, kStop, L"&Stop");
    ::AppendMenuW(play, MF_STRING, kBack, L"&Back\tLeft");
    ::AppendMenuW(play, MF_STRING, kForward, L"&Forward\tRight");
    ::AppendMenuW(play, MF_STRING, kFaster, L"Fa&ster\tUp");
    ::AppendMenuW(play, MF_STRING, kSlower, L"S&lower\tDown");
    ::AppendMenuW(play, MF_STRING, kToStart, L"To the s&tart\tHome");
    ::AppendMenuW(play, MF_STRING, kToEnd, L"To the &end\tEnd");
    ::AppendMenuW(play, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(play, MF_STRING, kExit, L"E&xit");

    HMENU effects = ::CreatePopupMenu();
    ::AppendMenuW(effects, MF_STRING, kPitchShift, L"&Voice as recorded");
    for (const playback::PitchShift& shift : playback::kPitchShifts)
        ::AppendMenuW(effects, MF_STRING, kPitchShift + static_cast<UINT>(shift.step),
                      (L"Pitch " + fw::Utf16(shift.name)).c_str());
    ::AppendMenuW(effects, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(effects, MF_STRING, kEffect, L"&No vibrato or echo");
    for (const auto effect : {qwfc::VoiceEffect::Vibrato, qwfc::VoiceEffect::ShortEcho, qwfc::VoiceEffect::LongEcho}) {
        std::wstring name = fw::Utf16(playback::EffectName(effect));
        name[0] = static_cast<wchar_t>(::towupper(name[0]));
        ::AppendMenuW(effects, MF_STRING, kEffect + static_cast<UINT>(effect), name.c_str());
    }

    HMENU view = ::CreatePopupMenu();
    ::AppendMenuW(view, MF_STRING, kAlwaysOnTop, L"Always on &top");

    HMENU help = ::CreatePopupMenu();
    ::AppendMenuW(help, MF_STRING, kShowKeys, L"&Keys...");
    ::AppendMenuW(help, MF_STRING, kOpenManual, L"&Manual");

    // The bar takes the four popups; Create hands it to the window as its menu.
    HMENU bar = ::CreateMenu();
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(play), L"&Play");
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(effects), L"&Effects");
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"&View");
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"&Help");
    return bar;
}

HACCEL BuildAccelerators()
{
    // These keys send the same ids as the menu items, so OnCommand treats a key and a click alike.
    ACCEL keys[] = {
        {FVIRTKEY, VK_SPACE, kPlayPause}, {FVIRTKEY, VK_LEFT, kBack},   {FVIRTKEY, VK_RIGHT, kForward},
        {FVIRTKEY, VK_UP, kFaster},       {FVIRTKEY, VK_DOWN, kSlower}, {FVIRTKEY, VK_HOME, kToStart},
        {FVIRTKEY, VK_END, kToEnd},
    };
    return ::CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

// The window's top left corner as it was left, when a screen still shows it.
RECT InitialPlace(const PlayerSettings& settings, SIZE size)
{
    // Right and bottom carry the width and height; the stored corner is used only when a monitor
    // still contains it, otherwise both coordinates stay CW_USEDEFAULT.
    RECT place{CW_USEDEFAULT, CW_USEDEFAULT, size.cx, size.cy};
    if (settings.place && ::MonitorFromPoint(*settings.place, MONITOR_DEFAULTTONULL)) {
        place.left = settings.place->x;
        place.top = settings.place->y;
    }
    return place;
}

} // namespace

// Members are built in declaration order: the store, then the memory on it, then the player on the
// memory, so each exists when the next takes it.
PlayerWindow::PlayerWindow(const fw::Profile& profile, platform::FileSystem& files, ShellServices& shell,
                           playback::AudioOutput& output)
    : profile_(profile),
      files_(files),
      shell_(shell),
      output_(output),
      settings_(PlayerSettings::Load(profile)),
      store_(profile),
      memory_(store_),
      // Called on the audio system's thread: the refill happens on the window's.
      player_(output, memory_, [this] { Post(kRefillMessage); }),
      accelerators_(BuildAccelerators())
{
    player_.setSpeed(settings_.speed);
    player_.setEffects(settings_.effects);
    player_.setAutoRewind(settings_.autoRewind);
    // Volume is kept in percent; 75 becomes 0.75 for the output.
    output_.setVolume(settings_.volume / 100.0);
}

PlayerWindow::~PlayerWindow()
{
    // No block may call back into a window that is gone.
    player_.close();
    Destroy();
    ::DestroyAcceleratorTable(accelerators_);
}

// The class is registered first, since the window and FindRunningPlayer both find it by name; the
// controls, hot keys and timer need the window's handle, and Refresh fills the controls before the
// window is shown.
bool PlayerWindow::Create(int showCommand)
{
    const HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    if (!fw::RegisterWndClass(kPlayerWindowClass, icon))
        return false;
    // No sizing border or maximize box: the controls are laid out for one fixed client size.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    const DWORD exStyle = settings_.alwaysOnTop ? WS_EX_TOPMOST : 0;
    RECT frame{0, 0, kClientWidth, kClientHeight};
    ::AdjustWindowRectEx(&frame, style, TRUE, exStyle);
    const std::wstring title = fw::Utf16(kTitle);
    fw::CreateParams params;
    params.className = kPlayerWindowClass;
    params.title = title.c_str();
    params.style = style;
    params.exStyle = exStyle;
    // AdjustWindowRectEx, with the menu counted, gives the outer size that leaves kClientWidth by
    // kClientHeight inside.
    params.rect = InitialPlace(settings_, {frame.right - frame.left, frame.bottom - frame.top});
    params.idOrMenu = reinterpret_cast<UINT_PTR>(BuildMenu());
    if (!fw::Wnd::Create(params))
        return false;
    CreateControls();
    RegisterHotKeys();
    ::SetTimer(Handle(), kClockTimer, kClockMs, nullptr);
    Refresh();
    ::ShowWindow(Handle(), showCommand);
    return true;
}

HWND PlayerWindow::AddControl(const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT place)
{
    // The place's right and bottom are passed as width and height; the id goes in the menu slot,
    // where a child window takes its control id.
    HWND control = ::CreateWindowExW(
        0, className, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top, place.right, place.bottom, Handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

void PlayerWindow::CreateControls()
{
    AddControl(WC_STATICW, L"0:00 / 0:00", SS_CENTER, kTimeLabel, {8, 12, 96, 18});
    AddControl(TRACKBAR_CLASSW, L"", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, kSeekBar, {108, 6, 364, 28});

    AddControl(WC_BUTTONW, L"Play", BS_PUSHBUTTON | WS_TABSTOP, kPlayPause, {8, 42, 60, 26});
    AddControl(WC_BUTTONW, L"Stop", BS_PUSHBUTTON | WS_TABSTOP, kStop, {72, 42, 48, 26});
    AddControl(WC_BUTTONW, (L"\x2190 " + Seconds(settings_.backStep)).c_str(), BS_PUSHBUTTON | WS_TABSTOP, kBack,
               {124, 42, 52, 26});
    AddControl(WC_BUTTONW, (Seconds(settings_.forwardStep) + L" \x2192").c_str(), BS_PUSHBUTTON | WS_TABSTOP, kForward,
               {180, 42, 52, 26});
    AddControl(WC_STATICW, L"Speed", SS_RIGHT, 0, {236, 48, 40, 18});
    // The 320 height is the open drop-down list; items go in kSpeeds order, so a list index is a
    // speed index, as Refresh and OnCommand use it.
    HWND speeds =
        AddControl(WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kSpeedBox, {280, 44, 66, 320});
    for (const playback::Speed& speed : kSpeeds)
        ::SendMessageW(speeds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fw::Utf16(speed.name).c_str()));
    AddControl(WC_STATICW, L"Volume", SS_RIGHT, 0, {350, 48, 44, 18});
    // Its range of 0 to 100 matches the volume percent.
    HWND volume = AddControl(TRACKBAR_CLASSW, L"", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, kVolumeBar, {396, 42, 76, 28});
    ::SendMessageW(volume, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    ::SendMessageW(volume, TBM_SETPOS, TRUE, settings_.volume);

    AddControl(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, kStatusLabel, {8, 78, 344, 34});
    // Starts empty; Refresh gives it text and shows it only while a remembered place is offered.
    AddControl(WC_BUTTONW, L"", BS_PUSHBUTTON | WS_TABSTOP, kGoOnFromLast, {356, 80, 116, 26});
}

void PlayerWindow::RegisterHotKeys()
{
    std::string taken;
    for (std::size_t i = 0; i < kHotKeyCommands.size(); ++i) {
        const auto hotKey = ParseHotKey(settings_.hotKeys[i]);
        if (!hotKey)
            continue;
        // Id i + 1 so WM_HOTKEY maps back with wParam - 1; MOD_NOREPEAT keeps a held key from
        // repeating the command. An empty or unreadable text is skipped and stays unregistered.
        registered_[i] =
            ::RegisterHotKey(Handle(), static_cast<int>(i + 1), hotKey->modifiers | MOD_NOREPEAT, hotKey->key) != FALSE;
        // Keys that fail are gathered into one notice, e.g. "F9, F11".
        if (!registered_[i])
            taken += (taken.empty() ? "" : ", ") + HotKeyText(*hotKey);
    }
    if (!taken.empty())
        hotKeyNotice_ = "Another program holds " + taken + ": the key works there, not here.";
}

void PlayerWindow::Open(const std::string& path)
{
    fileName_ = NameOf(path);
    endTold_ = false;
    fileNotice_.clear();
    offer_.reset();
    // On failure the player's problem becomes the notice, and the name is cleared so the title
    // shows none.
    if (!player_.open(files_, path)) {
        fileNotice_ = playback::ProblemText(*player_.problem(), fileName_);
        fileName_.clear();
    } else if ((offer_ = player_.rememberedPosition())) {
        // Reached only when a remembered place was assigned to offer_ above; with none, the notice
        // stays empty.
        fileNotice_ = "Left at " + playback::TimeText(*offer_) + " the last time.";
    }
    Refresh();
}

LRESULT PlayerWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Refills from the audio thread arrive here, in line with the window's other messages.
    case kRefillMessage:
        player_.refill();
        return 0;
    case WM_TIMER:
        // Only the clock timer is handled; endTold_ makes the full Refresh run once per end, and
        // later ticks only move the clock.
        if (wParam != kClockTimer)
            break;
        // The end is seen here: the output tells of it only through refills.
        if (player_.state() == playback::PlayerState::Ended && !endTold_)
            Refresh();
        else
            RefreshTime();
        return 0;
    case WM_HSCROLL:
        // Both trackbars send WM_HSCROLL; the sending control's handle in lParam tells them apart.
        if (reinterpret_cast<HWND>(lParam) == Item(kSeekBar)) {
            OnSeekBar(LOWORD(wParam));
        } else if (reinterpret_cast<HWND>(lParam) == Item(kVolumeBar)) {
            settings_.volume = static_cast<int>(::SendMessageW(Item(kVolumeBar), TBM_GETPOS, 0, 0));
            output_.setVolume(settings_.volume / 100.0);
        }
        return 0;
    case WM_HOTKEY:
        // Keys were registered as index + 1; other ids are ignored.
        if (wParam >= 1 && wParam <= kHotKeyCommands.size())
            OnHotKey(wParam - 1);
        return 0;
    case WM_COPYDATA:
        if (const auto path = HandedOverPath(*reinterpret_cast<const COPYDATASTRUCT*>(lParam))) {
            Open(*path);
            // TRUE is the result HandOver reads as taken; a copy that is no hand-over returns
            // FALSE.
            return TRUE;
        }
        return FALSE;
    case WM_INITMENUPOPUP:
        // Brought up to date each time a menu opens, since the player may have changed meanwhile.
        UpdateMenu(::GetMenu(Handle()));
        return 0;
    case WM_CLOSE:
        // Handled here without the default, so the settings are saved before the window goes.
        OnClose();
        return 0;
    case WM_DESTROY:
        ::KillTimer(Handle(), kClockTimer);
        // Each registered key is released; registered_ is cleared so none is released twice.
        for (std::size_t i = 0; i < registered_.size(); ++i)
            if (registered_[i])
                ::UnregisterHotKey(Handle(), static_cast<int>(i + 1));
        registered_ = {};
        ::PostQuitMessage(0);
        break;
    default:
        break;
    }
    return fw::Wnd::WindowProc(message, wParam, lParam);
}

bool PlayerWindow::OnCommand(UINT id, UINT code, HWND, LRESULT& result)
{
    result = 0;
    if (id == kSpeedBox) {
        // The combo box reports through WM_COMMAND too; only a selection change acts.
        if (code == CBN_SELCHANGE)
            ChangeSpeed(static_cast<std::size_t>(::SendMessageW(Item(kSpeedBox), CB_GETCURSEL, 0, 0)));
        return true;
    }
    // A pitch item changes only the step and keeps the current effect; the effect range below does
    // the reverse.
    if (id >= kPitchShift && id <= kPitchShift + qwfc::kPitchShiftSteps) {
        ChangeEffects({static_cast<int>(id - kPitchShift), player_.effects().effect});
        return true;
    }
    if (id >= kEffect && id <= kEffect + static_cast<UINT>(qwfc::VoiceEffect::LongEcho)) {
        ChangeEffects({player_.effects().pitchStep, static_cast<qwfc::VoiceEffect>(id - kEffect)});
        return true;
    }
    switch (id) {
    case kPlayPause:
        player_.togglePlay();
        break;
    case kStop:
        player_.stop();
        break;
    case kBack:
        // Back is a negative skip: a 5 s step becomes -5000 ms.
        player_.skip(-std::chrono::duration_cast<std::chrono::milliseconds>(settings_.backStep));
        break;
    case kForward:
        player_.skip(settings_.forwardStep);
        break;
    case kFaster:
        if (player_.speed() + 1 < kSpeeds.size())
            ChangeSpeed(player_.speed() + 1);
        break;
    case kSlower:
        if (player_.speed() > 0)
            ChangeSpeed(player_.speed() - 1);
        break;
    case kToStart:
        player_.seek(0);
        break;
    case kToEnd:
        player_.seek(player_.length());
        break;
    case kGoOnFromLast:
        GoOnFromLast();
        break;
    case kAlwaysOnTop:
        SetAlwaysOnTop(!settings_.alwaysOnTop);
        break;
    case kShowKeys:
        ShowKeys();
        break;
    case kOpenManual:
        shell_.OpenManual(fw::ProgramFolder() + kManual);
        break;
    case kExit:
        // Returns without Refresh, since OnClose has destroyed the window.
        OnClose();
        return true;
    default:
        // Unknown ids return false so the caller can handle them.
        return false;
    }
    Refresh();
    return true;
}

void PlayerWindow::OnHotKey(std::size_t command)
{
    LRESULT result = 0;
    // A hot key runs the same command as its button, with code 0, so the window updates just as
    // for a click.
    OnCommand(CommandFor(kHotKeyCommands[command].action), 0, nullptr, result);
}

void PlayerWindow::OnSeekBar(WORD request)
{
    // The place follows the thumb only once it is let go: each seek starts the sound anew.
    seeking_ = request == TB_THUMBTRACK;
    // seeking_ is true only while the thumb is dragged, which keeps RefreshTime from moving it;
    // the seek itself happens on release, and only with a recording open.
    if (request != TB_ENDTRACK || !player_.recording())
        return;
    const auto at = std::chrono::milliseconds(::SendMessageW(Item(kSeekBar), TBM_GETPOS, 0, 0));
    // The bar counts milliseconds: 90000 ms at 8000 Hz is sample 720000.
    player_.seek(static_cast<std::uint64_t>(at.count()) * player_.recording()->sampleRate / 1000);
    Refresh();
}

void PlayerWindow::ChangeSpeed(std::size_t speed)
{
    // Out-of-range speeds and those the player refuses leave the setting as it was.
    if (speed >= kSpeeds.size() || !player_.setSpeed(speed))
        return;
    settings_.speed = speed;
    Refresh();
}

void PlayerWindow::ChangeEffects(playback::VoiceEffects effects)
{
    // Saved only when the player takes them; the menu is updated either way so its checks show the
    // player's effects.
    if (player_.setEffects(effects))
        settings_.effects = effects;
    UpdateMenu(::GetMenu(Handle()));
}

void PlayerWindow::SetAlwaysOnTop(bool onTop)
{
    settings_.alwaysOnTop = onTop;
    ::SetWindowPos(Handle(), onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void PlayerWindow::GoOnFromLast()
{
    if (!offer_ || !player_.recording())
        return;
    // Same millisecond-to-sample conversion as the seek bar; clearing the offer hides the button
    // at the Refresh that OnCommand runs next.
    player_.seek(static_cast<std::uint64_t>(offer_->count()) * player_.recording()->sampleRate / 1000);
    offer_.reset();
    fileNotice_.clear();
}

void PlayerWindow::ShowKeys()
{
    std::string text = "In this window:\n"
                       "Space\tPlay or pause\n"
                       "Left\tBack " +
                       std::to_string(settings_.backStep.count()) +
                       " s\n"
                       "Right\tForward " +
                       std::to_string(settings_.forwardStep.count()) +
                       " s\n"
                       "Up, Down\tFaster, slower\n"
                       "Home, End\tTo the start, to the end\n\n"
                       "In every program:\n";
    for (std::size_t i = 0; i < kHotKeyCommands.size(); ++i) {
        const auto hotKey = ParseHotKey(settings_.hotKeys[i]);
        text += (hotKey ? HotKeyText(*hotKey) : std::string("(off)")) + "\t" + kHotKeyCommands[i].description;
        // A key that parses but did not register is marked as held by another program.
        if (hotKey && !registered_[i])
            text += " (held by another program)";
        text += "\n";
    }
    text += settings_.autoRewind.count() > 0
                ? "\nPlaying on after a pause starts " + std::to_string(settings_.autoRewind.count()) + " s earlier."
                : std::string("\nPlaying on after a pause starts where it paused.");
    fw::ShowMessageBox(Handle(), text, MB_OK | MB_ICONINFORMATION);
}

void PlayerWindow::OnClose()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // rcNormalPosition is the restored place, so a window closed minimized or maximized still
    // saves its normal corner.
    if (::GetWindowPlacement(Handle(), &placement))
        settings_.place = POINT{placement.rcNormalPosition.left, placement.rcNormalPosition.top};
    // Saved before the player closes and the window is destroyed.
    settings_.Save(profile_);
    player_.close();
    Destroy();
}

void PlayerWindow::UpdateMenu(HMENU menu)
{
    const bool open = player_.recording() != nullptr;
    // With no recording open the speed may be picked in advance; with one, only if the player
    // allows a change.
    const bool speedChanges = !open || player_.canChangeSpeed();
    const auto enable = [menu](UINT id, bool on) { ::EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? 0 : MF_GRAYED)); };
    for (const UINT id : {kPlayPause, kStop, kBack, kForward, kToStart, kToEnd})
        enable(id, open);
    enable(kFaster, speedChanges && player_.speed() + 1 < kSpeeds.size());
    enable(kSlower, speedChanges && player_.speed() > 0);
    // The speed changer makes its effects at normal speed only.
    const bool effectsHeard = speedChanges && player_.speed() == kNormalSpeed;
    const playback::VoiceEffects effects = player_.effects();
    for (UINT step = 0; step <= qwfc::kPitchShiftSteps; ++step) {
        enable(kPitchShift + step, effectsHeard);
        ::CheckMenuItem(menu, kPitchShift + step,
                        MF_BYCOMMAND | (static_cast<int>(step) == effects.pitchStep ? MF_CHECKED : MF_UNCHECKED));
    }
    for (UINT effect = 0; effect <= static_cast<UINT>(qwfc::VoiceEffect::LongEcho); ++effect) {
        enable(kEffect + effect, effectsHeard);
        ::CheckMenuItem(menu, kEffect + effect,
                        MF_BYCOMMAND | (effect == static_cast<UINT>(effects.effect) ? MF_CHECKED : MF_UNCHECKED));
    }
    ::CheckMenuItem(menu, kAlwaysOnTop, MF_BYCOMMAND | (settings_.alwaysOnTop ? MF_CHECKED : MF_UNCHECKED));
}

void PlayerWindow::Refresh()
{
    const playback::RecordingInfo* recording = player_.recording();
    SetText(recording ? fileName_ + " (" + playback::RecordingTypeText(*recording) + ") - " + kTitle : kTitle);
    // Any state but Ended rearms endTold_, so each later end is reported once.
    if (player_.state() != playback::PlayerState::Ended) {
        endTold_ = false;
    } else if (!endTold_) {
        endTold_ = true;
        // A problem the player met shows as the file notice once the end is reached.
        if (player_.problem())
            fileNotice_ = playback::ProblemText(*player_.problem(), fileName_);
    }
    fw::SetTextOf(Item(kPlayPause), player_.state() == playback::PlayerState::Playing ? "Pause" : "Play");
    for (const int id : {int{kPlayPause}, int{kStop}, int{kBack}, int{kForward}, int{kSeekBar}})
        ::EnableWindow(Item(id), recording != nullptr);
    ::EnableWindow(Item(kSpeedBox), !recording || player_.canChangeSpeed());
    ::SendMessageW(Item(kSpeedBox), CB_SETCURSEL, player_.speed(), 0);
    // The seek bar's range is the length in milliseconds, the unit OnSeekBar reads back.
    const auto length = recording ? recording->time(recording->length) : 0ms;
    ::SendMessageW(Item(kSeekBar), TBM_SETRANGEMAX, TRUE, static_cast<LPARAM>(length.count()));
    fw::SetTextOf(Item(kGoOnFromLast), offer_ ? "Go on from " + playback::TimeText(*offer_) : std::string());
    ::ShowWindow(Item(kGoOnFromLast), offer_ ? SW_SHOW : SW_HIDE);
    UpdateMenu(::GetMenu(Handle()));
    RefreshStatus();
    RefreshTime();
}

void PlayerWindow::RefreshTime()
{
    const playback::RecordingInfo* recording = player_.recording();
    // time turns a sample position into milliseconds for both the label and the thumb.
    const auto at = recording ? recording->time(player_.position()) : 0ms;
    const auto length = recording ? recording->time(recording->length) : 0ms;
    fw::SetTextOf(Item(kTimeLabel), playback::TimeText(at) + " / " + playback::TimeText(length));
    if (!seeking_)
        ::SendMessageW(Item(kSeekBar), TBM_SETPOS, TRUE, static_cast<LPARAM>(at.count()));
}

void PlayerWindow::RefreshStatus()
{
    std::string status = fileNotice_;
    // A device error replaces the file notice and says that Play tries again.
    if (player_.deviceError())
        status = playback::ProblemText({playback::ProblemKind::NoDevice, player_.deviceError(), {}, {}}, fileName_) +
                 " Play tries again.";
    // Taken hot keys are added on a line of their own when there is a status above them.
    if (!hotKeyNotice_.empty())
        status += (status.empty() ? "" : "\n") + hotKeyNotice_;
    fw::SetTextOf(Item(kStatusLabel), status);
}

} // namespace quillet::player
