// The Windows types the install logic works with, defined here so that the logic builds and
// runs away from Windows. Records that Windows passes by layout (the device record and the
// device broadcasts) keep that layout; records the logic only reads or edits in part are
// reshaped into plain C++ values, and the Win32 binding converts them.
#pragma once

#include <cstdint>
#include <string>

namespace nexinst {

using BOOL = int;
using BYTE = std::uint8_t;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using CONFIGRET = std::uint32_t;
using DEVINST = std::uint32_t;
using REGSAM = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

// Handles are opaque to the logic; only the system interface gives them meaning.
using HWND = void*;
using HKEY = void*;
using HDEVINFO = void*;
using HINF = void*;
using QueueCallbackContext = void*;

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};
    bool operator==(const GUID&) const = default;
};

struct SP_DEVINFO_DATA {
    DWORD cbSize = 0;
    GUID ClassGuid;
    DEVINST DevInst = 0;
    std::uintptr_t Reserved = 0;
    bool operator==(const SP_DEVINFO_DATA&) const = default;
};

struct DEV_BROADCAST_HDR {
    DWORD dbch_size;
    DWORD dbch_devicetype;
    DWORD dbch_reserved;
};

struct DEV_BROADCAST_DEVNODE {
    DWORD dbcd_size;
    DWORD dbcd_devicetype;
    DWORD dbcd_reserved;
    DWORD dbcd_devnode;
};

struct OsVersion {
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
};

// The device install parameters, every field kept so that a read-edit-write round trip
// hands Windows back what it gave.
struct DeviceInstallParams {
    DWORD Flags = 0;
    DWORD FlagsEx = 0;
    HWND hwndParent = nullptr;
    void* InstallMsgHandler = nullptr;
    void* InstallMsgHandlerContext = nullptr;
    void* FileQueue = nullptr;
    std::uintptr_t ClassInstallReserved = 0;
    DWORD Reserved = 0;
    std::string DriverPath;
};

// One entry of a driver list, kept whole so that it can be handed back to select the driver.
struct DriverInfo {
    DWORD DriverType = 0;
    std::uintptr_t Reserved = 0;
    std::string Description;
    std::string MfgName;
    std::string ProviderName;
    std::uint64_t DriverDate = 0;
    std::uint64_t DriverVersion = 0;
};

struct DriverInfoDetail {
    std::string SectionName;
    std::string InfFileName;
    std::string DrvDescription;
    std::string HardwareID; // the first id of the driver's hardware id list
};

} // namespace nexinst
