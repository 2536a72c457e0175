#pragma once
// The document on its own, with a recorder at R:, and waiting for its workers: they send to this
// thread, so a test runs its messages while it waits, never blocks.
#include "document/FerrowDoc.h"
#include "document/JobWorker.h"
#include "fw/MessageBox.h"
#include "recorder/testing/RecordedDeviceProbe.h"
#include "services/testing/RecordingShell.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <memory>

namespace quillet {

// Runs this thread's messages until `done` holds or ten seconds pass.
template <typename Condition>
bool PumpUntil(Condition done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return true;
}

class DocumentFixture : public ::testing::Test {
protected:
    DocumentFixture() { document_.m_cDrive = 'R'; }
    ~DocumentFixture() override { fw::SetMessageBoxAnswerer(nullptr); }

    fw::Profile profile_{"Software\\Torvane\\Quillet document tests"};
    recorder::testing::RecordedDeviceProbe probe_;
    std::unique_ptr<platform::FileSystem> files_ = platform::MakeNativeFileSystem();
    RecordingShell shell_;
    CFerrowDoc document_{profile_, probe_, *files_, shell_};
    MessageBoxPrompt prompt_{nullptr};
};

} // namespace quillet
