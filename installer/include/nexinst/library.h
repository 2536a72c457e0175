// The library as its callers see it: the five exported operations over one system, with the
// process-wide platform code. Arguments arrive as raw C strings from any caller; a missing or
// empty one is refused with FALSE, and nothing thrown inside leaves an export.
#pragma once

#include "nexinst/device_search.h"
#include "nexinst/driver_files.h"
#include "nexinst/install_flow.h"
#include "nexinst/platform.h"
#include "nexinst/previous_installations.h"
#include "nexinst/setup_system.h"
#include "nexinst/trace.h"

namespace nexinst {

class Library {
public:
    explicit Library(SetupSystem& system);

    BOOL InstallDevice(const char* infPath, const char* hardwareId, const char* section, HWND parent) noexcept;
    BOOL CheckForInProgressInstallations() noexcept;
    BOOL FindDevice(const char* hardwareId) noexcept;
    BOOL IsDevicePlugged(UINT message, WPARAM wParam, LPARAM lParam, const char* idPart) noexcept;
    BOOL CopyHIDDriverFilesFromMasterINF(const void* first, const void* second) noexcept;

    DWORD PlatformCode() const { return m_platform.Code(); }

private:
    template <typename Operation>
    BOOL Guarded(Operation operation) noexcept;
    BOOL Refuse() noexcept;

    SetupSystem& m_system;
    Tracer m_tracer;
    Platform m_platform;
    DeviceSearch m_search;
    DriverFiles m_files;
    PreviousInstallations m_previous;
    InstallFlow m_flow;
};

} // namespace nexinst
