// Reading a device registry property whose size is not known beforehand.
#pragma once

#include <vector>

#include "nexinst/setup_system.h"
#include "nexinst/trace.h"

namespace nexinst {

enum class PropertyStatus {
    Read,   // data holds the property
    Absent, // the device has no such property (or it cannot be sized): pass the device over
    Failed, // the read failed otherwise: end the search
};

struct DeviceProperty {
    PropertyStatus status = PropertyStatus::Absent;
    std::vector<BYTE> data;
};

// Asks for the size, then reads into a zeroed block, growing it as long as the property
// outgrows it (a property may change between the calls).
DeviceProperty ReadDeviceProperty(SetupSystem& system, const Tracer& tracer, HDEVINFO set,
                                  const SP_DEVINFO_DATA& device, DWORD property);

} // namespace nexinst
