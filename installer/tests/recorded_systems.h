// Building blocks for recorded systems: Windows versions by platform code, the recorder's
// hardware ids, its driver package, and its enumeration keys.
#pragma once

#include <string>
#include <vector>

#include "fake_setup_system.h"
#include "nexinst/platform.h"
#include "nexinst/win_constants.h"

namespace nexinst::testing {

inline constexpr const char* kInfPath = "C:\\Package\\Driver\\recorder.inf";
inline constexpr const char* kSection = "Recorder.Install";
inline constexpr const char* kDeviceId = "USB\\VID_1234&PID_5678";
inline constexpr const char* kRevisionId = "USB\\VID_1234&PID_5678&REV_0100";
inline const GUID kUsbClass{0x36fc9e60, 0xc465, 0x11cf, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline const GUID kOtherClass{0x4d36e967, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// The version record Windows reports on the platform with this code; 0 gives NT 4.
inline OsVersion VersionOf(DWORD platform)
{
    switch (platform) {
    case PLATFORM_WIN98:
        return {4, 10, 1998, VER_PLATFORM_WIN32_WINDOWS};
    case PLATFORM_WINME:
        return {4, 90, 3000, VER_PLATFORM_WIN32_WINDOWS};
    case PLATFORM_WIN2000:
        return {5, 0, 2195, VER_PLATFORM_WIN32_NT};
    case PLATFORM_WINXP:
        return {5, 1, 2600, VER_PLATFORM_WIN32_NT};
    default:
        return {4, 0, 1381, VER_PLATFORM_WIN32_NT};
    }
}

inline bool Is9xCode(DWORD platform) { return platform == PLATFORM_WIN98 || platform == PLATFORM_WINME; }

inline std::string EnumKeyOf(DWORD platform, const std::string& hardwareId = kDeviceId)
{
    return (Is9xCode(platform) ? "Enum\\" : "SYSTEM\\CurrentControlSet\\Enum\\") + hardwareId;
}

inline FakeDevice DeviceWithIds(const std::vector<std::string>& ids, const GUID& deviceClass = kUsbClass)
{
    FakeDevice device;
    device.hardwareIds = MultiString(ids);
    device.classGuid = deviceClass;
    return device;
}

inline FakeDevice Recorder() { return DeviceWithIds({kRevisionId, kDeviceId}); }

// An instance key as a finished installation leaves it.
inline void AddInstance(FakeSetupSystem& system, const std::string& deviceKey, const std::string& instance,
                        const std::string& deviceClass = "USB")
{
    const std::string path = deviceKey + "\\" + instance;
    system.SetString(path, "Class", deviceClass);
    system.SetString(path, "Driver", "{36FC9E60-C465-11CF-8056-444553540000}\\0001");
    system.SetDword(path, "ConfigFlags", 0);
}

} // namespace nexinst::testing
