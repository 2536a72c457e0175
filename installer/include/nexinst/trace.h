// The library's trace: DebugTrace discards its lines unless the build asks for them
// (NEXINST_TRACE), in which case they go to the debugger output.
#pragma once

#include "nexinst/setup_system.h"

namespace nexinst {

#ifdef NEXINST_TRACE
inline constexpr bool kTraceLinesWritten = true;
#else
inline constexpr bool kTraceLinesWritten = false;
#endif

class Tracer {
public:
    explicit Tracer(SetupSystem& system, bool writeLines = kTraceLinesWritten)
        : m_system(system), m_writeLines(writeLines)
    {}

    int DebugTrace(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // Traces the thread's last error under the label and leaves it as it was, so that callers
    // further up can still test it.
    void TraceLastError(const char* label) const;

private:
    SetupSystem& m_system;
    bool m_writeLines;
};

} // namespace nexinst
