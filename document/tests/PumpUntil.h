#pragma once
// Workers send to this thread: a test runs its messages while it waits, never blocks.
#include <windows.h>

#include <chrono>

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

} // namespace quillet
