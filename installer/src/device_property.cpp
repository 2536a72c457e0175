/*
 * Reads a device registry property by asking for its size and then reading, growing the buffer
 * again while the system still reports it too small. A missing property (ERROR_INVALID_DATA) gives
 * empty data without a Failed status, and any other error is traced and marked Failed.
 */
#include "nexinst/device_property.h"

#include "nexinst/win_constants.h"

namespace nexinst {

DeviceProperty ReadDeviceProperty(SetupSystem& system, const Tracer& tracer, HDEVINFO set,
                                  const SP_DEVINFO_DATA& device, DWORD property)
{
    DeviceProperty result;
    DWORD required = 0;
    // A size query that succeeds, or that fails only for lack of buffer, goes on to the read.
    if (!system.SetupDiGetDeviceRegistryPropertyA(set, device, property, {}, &required) &&
        system.GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        tracer.TraceLastError("Debugging1");
        return result;
    }
    for (;;) {
        result.data.assign(required, 0);
        if (system.SetupDiGetDeviceRegistryPropertyA(set, device, property, result.data, &required)) {
            result.status = PropertyStatus::Read;
            return result;
        }
        const DWORD error = system.GetLastError();
        if (error == ERROR_INSUFFICIENT_BUFFER)
            continue;
        result.data.clear();
        if (error == ERROR_INVALID_DATA)
            return result;
        tracer.TraceLastError("GetDeviceRegistryProperty");
        result.status = PropertyStatus::Failed;
        return result;
    }
}

} // namespace nexinst
