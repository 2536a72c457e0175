/*
 * Writes printf-style lines to the debugger, and only when m_writeLines is set. TraceLastError
 * reports the thread's last error with the system's text for it, then sets the same code again, so
 * the caller still sees it after the tracing calls.
 */
#include "nexinst/trace.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace nexinst {

int Tracer::DebugTrace(const char* format, ...) const
{
    if (!m_writeLines)
        return 0;
    std::va_list args;
    va_start(args, format);
    std::va_list measure;
    va_copy(measure, args);
    // A copy of the argument list is used to measure the line, because vsnprintf consumes the list
    // it is given and the original is still needed to write.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
        // One extra byte holds vsnprintf's terminator; pop_back then removes it before output.
        std::string line(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(line.data(), line.size(), format, args);
        line.pop_back();
        m_system.OutputDebugStringA(line);
    }
    va_end(args);
    return 0;
}

void Tracer::TraceLastError(const char* label) const
{
    const DWORD code = m_system.GetLastError();
    if (const auto text = m_system.FormatMessageA(code)) {
        DebugTrace("%s FAILURE: (0x%08x)%s\n", label, static_cast<unsigned>(code), text->c_str());
    } else {
        DebugTrace("%s FAILURE: (0x%08x)\n", label, static_cast<unsigned>(code));
    }
    m_system.SetLastError(code);
}

} // namespace nexinst
