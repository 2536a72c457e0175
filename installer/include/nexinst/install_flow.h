// The install flow: refuse while Windows is busy or on an unsupported Windows, put the driver
// package in place, look at earlier installations, then either bind the driver to the attached
// device or prepare for its next arrival.
#pragma once

#include <string>

#include "nexinst/ansi_text.h"
#include "nexinst/device_search.h"
#include "nexinst/driver_files.h"
#include "nexinst/platform.h"
#include "nexinst/previous_installations.h"
#include "nexinst/setup_system.h"
#include "nexinst/trace.h"

namespace nexinst {

class InstallFlow {
public:
    InstallFlow(SetupSystem& system, const Tracer& tracer, Platform& platform, const DeviceSearch& search,
                const DriverFiles& files, const PreviousInstallations& previous)
        : m_system(system),
          m_tracer(tracer),
          m_platform(platform),
          m_search(search),
          m_files(files),
          m_previous(previous),
          m_text(system)
    {}

    // True while Windows still has device installations pending.
    bool IsDeviceInstallInProgress() const;

    bool InstallDevice(const std::string& infPath, const std::string& hardwareId, const std::string& section,
                       HWND parent);
    bool InstallDeviceDriver(const std::string& infPath, const std::string& hardwareId, const std::string& section,
                             HWND parent) const;
    bool InstallDriverNT(const std::string& hardwareId, const std::string& infPath, HWND parent) const;
    // Leaves the thread's last error at that of the step that failed.
    bool InstallDriver9x(const std::string& hardwareId, const std::string& infPath, HWND parent) const;

private:
    bool BindDriver(const std::string& hardwareId, const std::string& infPath, HWND parent) const;
    void PrepareForArrival(const std::string& infPath, const std::string& section, HWND parent,
                           bool wasInstalled) const;
    void SelectAndInstallDriver(HDEVINFO set, SP_DEVINFO_DATA& device, const std::string& hardwareId,
                                const std::string& infPath, HWND parent) const;
    bool SelectMatchingDriver(HDEVINFO set, SP_DEVINFO_DATA& device, const std::string& hardwareId) const;

    SetupSystem& m_system;
    const Tracer& m_tracer;
    Platform& m_platform;
    const DeviceSearch& m_search;
    const DriverFiles& m_files;
    const PreviousInstallations& m_previous;
    AnsiText m_text;
};

} // namespace nexinst
