// Finding devices by hardware id, removing them, and making Windows look for new USB hardware.
#pragma once

#include <string>

#include "nexinst/ansi_text.h"
#include "nexinst/handles.h"
#include "nexinst/platform.h"
#include "nexinst/setup_system.h"
#include "nexinst/trace.h"

namespace nexinst {

class DeviceSearch {
public:
    DeviceSearch(SetupSystem& system, const Tracer& tracer, const Platform& platform)
        : m_system(system), m_tracer(tracer), m_platform(platform), m_text(system)
    {}

    // The present devices of all classes; empty (and traced) when Windows refuses the set.
    DeviceInfoList GetAllPresentDevices() const;

    // True when a device of the set lists the id among its hardware ids (whole id, any case);
    // only then is the device's record written.
    bool FindDeviceAt(HDEVINFO set, const char* hardwareId, SP_DEVINFO_DATA* device) const;
    bool FindExistingDevice(const std::string& hardwareId) const;

    bool RemoveDevice(HDEVINFO set, SP_DEVINFO_DATA& device) const;
    bool RemoveUSBDevice(const std::string& hardwareId) const;

    bool EnumerateDev(const std::string& deviceInstanceId) const;
    // Re-enumerates every USB root hub; always true.
    bool HardwareUpateList() const;

    bool IsDevicePlugged(UINT message, WPARAM wParam, LPARAM lParam, const std::string& idPart) const;

private:
    void ReenumerateRootHubsOf(const std::string& enumerator) const;
    bool IsArrivalOf(WPARAM event, LPARAM record, const std::string& idPart) const;

    SetupSystem& m_system;
    const Tracer& m_tracer;
    const Platform& m_platform;
    AnsiText m_text;
};

} // namespace nexinst
