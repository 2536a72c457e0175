// What earlier installations of the device left behind: its enumeration key and the state of
// each instance below it, and on Windows 98/Me the flagged devices of an older driver.
#pragma once

#include <optional>
#include <string>

#include "nexinst/ansi_text.h"
#include "nexinst/device_search.h"
#include "nexinst/handles.h"
#include "nexinst/platform.h"
#include "nexinst/setup_system.h"
#include "nexinst/trace.h"

namespace nexinst {

class PreviousInstallations {
public:
    PreviousInstallations(SetupSystem& system, const Tracer& tracer, const Platform& platform,
                          const DeviceSearch& search)
        : m_system(system), m_tracer(tracer), m_platform(platform), m_search(search), m_text(system)
    {}

    std::string MakeEnumKeyPath(const std::string& hardwareId) const;
    // True when the device's enumeration key exists; broken tells whether an instance looked broken.
    bool IsInstalledEx(const std::string& hardwareId, bool& broken) const;
    // True when any instance looked broken; on Windows Me stuck instance flags are cleared on the way.
    bool FixPrevInstall(const std::string& hardwareId, const std::string& expectedClass) const;
    // True when a flagged device of the older driver was removed (98/Me only).
    bool FixAllPrevInstall() const;

private:
    RegistryKey OpenKey(const std::string& path, REGSAM access) const;
    REGSAM DeviceKeyAccess() const;
    REGSAM InstanceKeyAccess() const;
    bool IsInstanceBroken(const std::string& instancePath, const std::string& expectedClass) const;
    bool AreConfigFlagsStuck(HKEY instance) const;
    std::optional<std::string> ReadString(HKEY key, const std::string& name) const;
    bool IsFlaggedOlderDevice(HDEVINFO set, const SP_DEVINFO_DATA& device, bool& endWalk) const;

    SetupSystem& m_system;
    const Tracer& m_tracer;
    const Platform& m_platform;
    const DeviceSearch& m_search;
    AnsiText m_text;
};

} // namespace nexinst
