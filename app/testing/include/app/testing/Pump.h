#pragma once
// Waiting in GUI tests. Workers send to the user-interface thread, so a test never blocks: it
// runs the thread's messages until what it waits for holds.
#include <windows.h>

#include <chrono>
#include <functional>

namespace quillet::testing {

// Dispatches every message waiting for this thread, as the program's message loop does.
void Pump();

// Dispatches messages until `done` holds; false when it still does not hold after `limit`.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));

} // namespace quillet::testing
