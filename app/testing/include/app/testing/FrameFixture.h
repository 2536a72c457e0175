#pragma once
// Starts the real application in-process: document, frame and views, with its settings under
// a scratch key, a recorded recorder drive in place of the PC's devices, a recording shell and
// scripted message-box answers.
#include "app/FerrowApp.h"
#include "app/testing/MessageBoxScript.h"
#include "app/testing/Pump.h"
#include "fw/Unicode.h"
#include "recorder/testing/RecordedDeviceProbe.h"
#include "services/testing/RecordingShell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quillet::testing {

// A recorder at F: with the vendor's product 7680 listed by the USB mass-storage service.
inline constexpr const char* kRecorderRegistry = R"(REGEDIT4

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\USBSTOR\Disk&Ven_TORVANE&Prod_QUILLET_REC&Rev_1.00\0123456789&0]
"FriendlyName"="TORVANE QUILLET USB Device"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\USBSTOR\Disk&Ven_ACME&Prod_CARD_READER&Rev_2.00\77&0]
"FriendlyName"="ACME Card Reader USB Device"

[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\USBSTOR\Enum]
"Count"=dword:00000001
"0"="USB\\VID_FFFF&PID_7680\\0123456789"
)";

inline recorder::DriveDescriptor RecorderDescriptor() { return {1, "TORVANE ", "QUILLET REC     ", "1.00", 7}; }

inline recorder::DriveDescriptor CardReaderDescriptor() { return {2, "ACME    ", "CARD READER     ", "2.00", 7}; }

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        key_ = std::string("Software\\Torvane\\Quillet GUI tests\\") + info->test_suite_name() + "." + info->name();
        for (char& c : key_)
            if (c == '/')
                c = '_';
        ::RegDeleteTreeW(HKEY_CURRENT_USER, fw::Utf16(key_).c_str());
        probe_.loadRegistryExport(kRecorderRegistry);
    }

    void TearDown() override
    {
        app_.reset();
        Pump();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, fw::Utf16(key_).c_str());
    }

    fw::Profile Settings() const { return fw::Profile(key_); }

    CFerrowApp& Start()
    {
        app_ = std::make_unique<CFerrowApp>(probe_, *files_, shell_);
        app_->UseSettingsKey(key_);
        EXPECT_TRUE(app_->InitInstance());
        Pump();
        return *app_;
    }

    // Closes the frame as the user does and ends the application object.
    void Close()
    {
        Frame().Send(WM_CLOSE);
        Pump();
        app_->ExitInstance();
        app_.reset();
    }

    CMainFrame& Frame() { return *app_->Frame(); }
    CFerrowDoc& Doc() { return *app_->Document(); }

    static RECT RectIn(HWND window, HWND reference)
    {
        RECT rc{};
        ::GetWindowRect(window, &rc);
        ::MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    static int Width(const RECT& rc) { return rc.right - rc.left; }
    static int Height(const RECT& rc) { return rc.bottom - rc.top; }

    std::string key_;
    recorder::testing::RecordedDeviceProbe probe_;
    std::unique_ptr<platform::FileSystem> files_ = platform::MakeNativeFileSystem();
    RecordingShell shell_;
    MessageBoxScript boxes_;
    std::unique_ptr<CFerrowApp> app_;
};

} // namespace quillet::testing
