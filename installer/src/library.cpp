/*
 * Library is the outward face of the installer: it builds one of each part over a shared
 * SetupSystem, and every exported call first screens its strings and then runs one part's method
 * inside Guarded. Guarded turns that method's bool into TRUE or FALSE and keeps any exception from
 * escaping the noexcept entry points.
 */
#include "nexinst/library.h"

#include <new>

#include "nexinst/win_constants.h"

namespace nexinst {

namespace {

// Both null and empty strings count as missing, so "" is refused like nullptr.
bool IsGiven(const char* text) { return text && *text; }

} // namespace

// Each part receives the parts it works with: search and files use the tracer and platform,
// previous also uses search, and flow uses all of them.
Library::Library(SetupSystem& system)
    : m_system(system),
      m_tracer(system),
      m_platform(system),
      m_search(system, m_tracer, m_platform),
      m_files(system, m_tracer, m_platform),
      m_previous(system, m_tracer, m_platform, m_search),
      m_flow(system, m_tracer, m_platform, m_search, m_files, m_previous)
{}

// A std::bad_alloc leaves ERROR_NOT_ENOUGH_MEMORY as the last error; any other exception is only
// traced, and the last error keeps whatever value the failing code left.
template <typename Operation>
BOOL Library::Guarded(Operation operation) noexcept
{
    try {
        return operation() ? TRUE : FALSE;
    } catch (const std::bad_alloc&) {
        m_system.SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        m_tracer.DebugTrace("Nexinst: unexpected failure\n");
    }
    return FALSE;
}

// Entry points call this before any part runs, so a refused call makes no system request.
BOOL Library::Refuse() noexcept
{
    m_system.SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL Library::InstallDevice(const char* infPath, const char* hardwareId, const char* section, HWND parent) noexcept
{
    if (!IsGiven(infPath) || !IsGiven(hardwareId) || !IsGiven(section))
        return Refuse();
    return Guarded([&] { return m_flow.InstallDevice(infPath, hardwareId, section, parent); });
}

BOOL Library::CheckForInProgressInstallations() noexcept
{
    return Guarded([&] { return m_flow.IsDeviceInstallInProgress(); });
}

BOOL Library::FindDevice(const char* hardwareId) noexcept
{
    if (!IsGiven(hardwareId))
        return Refuse();
    return Guarded([&] { return m_search.FindExistingDevice(hardwareId); });
}

BOOL Library::IsDevicePlugged(UINT message, WPARAM wParam, LPARAM lParam, const char* idPart) noexcept
{
    if (!IsGiven(idPart))
        return Refuse();
    return Guarded([&] { return m_search.IsDevicePlugged(message, wParam, lParam, idPart); });
}

// Always answers FALSE without reading its arguments or setting the last error.
BOOL Library::CopyHIDDriverFilesFromMasterINF(const void*, const void*) noexcept { return FALSE; }

} // namespace nexinst
