#pragma once
// The application object: one per process. It holds the settings location and the main window,
// and runs the message loop.
#include "fw/Profile.h"

#include <windows.h>

#include <memory>
#include <string>

namespace fw {

class Document {
public:
    virtual ~Document() = default;
    // Asked before the frame closes; false keeps it open.
    virtual bool CanCloseFrame() { return true; }
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();

    // Settings then live under HKEY_CURRENT_USER\Software\<company>\<application title>.
    void SetRegistryKey(const std::string& company, const std::string& applicationTitle);
    // Tests point the settings at a scratch key of their own.
    void SetProfileRoot(const std::string& rootKey) { profile_ = std::make_unique<Profile>(rootKey); }
    const Profile& GetProfile() const { return *profile_; }

    HWND MainWindow() const { return mainWindow_; }
    void SetMainWindow(HWND hwnd) { mainWindow_ = hwnd; }

    // The main window's accelerators, translated for every control but an edit box.
    void SetAccelerators(HACCEL accelerators) { accelerators_ = accelerators; }

    // What the loop does with a keyboard message before dispatching it: the main frame's own
    // keys, the accelerators, the form views' dialog keys. True when the message was handled.
    bool PreTranslateMessage(MSG& msg) const;
    // Runs the message loop.
    int Run();

private:
    std::unique_ptr<Profile> profile_;
    HWND mainWindow_ = nullptr;
    HACCEL accelerators_ = nullptr;
};

} // namespace fw
