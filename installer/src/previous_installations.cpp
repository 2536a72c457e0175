/*
 * Checks and repairs what earlier installs of a device left in the registry Enum tree.
 * IsInstalledEx uses the device key's presence to decide whether the device is installed, and it
 * uses FixPrevInstall to walk every instance subkey. An instance counts as broken when its Class
 * is missing or not the expected class, or when it has no Driver value. On Windows Me it is also
 * broken when its ConfigFlags cannot be read or hold the stuck value, which is then reset to zero.
 * FixAllPrevInstall runs only on 9x, walks the present devices through DeviceSearch and removes
 * the first device it manages to remove among those carrying the older-driver word.
 */
#include "nexinst/previous_installations.h"

#include <algorithm>
#include <vector>

#include "nexinst/device_property.h"
#include "nexinst/win_constants.h"

namespace nexinst {

namespace {

// Left in an instance by a Windows Me installation that did not finish.
constexpr DWORD kStuckConfigFlags = 0x00020000;
// Marks the descriptions of devices installed by the older driver.
constexpr const char* kOlderDriverWord = "ZEZEZED";

// Lets a registry call read or write a DWORD in place, through its four bytes.
std::span<BYTE> BytesOf(DWORD& value) { return {reinterpret_cast<BYTE*>(&value), sizeof value}; }

// Registry calls answer with an error code rather than through the thread's last error.
bool Succeeded(LONG result) { return result == static_cast<LONG>(ERROR_SUCCESS); }

} // namespace

// For the ID USB\VID_1234&PID_5678, 9x gives Enum\USB\VID_1234&PID_5678 and NT gives
// SYSTEM\CurrentControlSet\Enum\USB\VID_1234&PID_5678, both under HKEY_LOCAL_MACHINE.
std::string PreviousInstallations::MakeEnumKeyPath(const std::string& hardwareId) const
{
    return (m_platform.Is9x() ? "Enum\\" : "SYSTEM\\CurrentControlSet\\Enum\\") + hardwareId;
}

// On NT the device key is only walked, so enumerating its subkeys is the only right asked for.
REGSAM PreviousInstallations::DeviceKeyAccess() const
{
    return m_platform.Is9x() ? KEY_ALL_ACCESS : KEY_ENUMERATE_SUB_KEYS;
}

// Full access on 9x covers the ConfigFlags write that AreConfigFlagsStuck makes on Windows Me; NT
// instances are only read.
REGSAM PreviousInstallations::InstanceKeyAccess() const { return m_platform.Is9x() ? KEY_ALL_ACCESS : KEY_READ; }

// A failed open yields a RegistryKey holding null, and that key tests false.
RegistryKey PreviousInstallations::OpenKey(const std::string& path, REGSAM access) const
{
    HKEY key = nullptr;
    if (!Succeeded(m_system.RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, access, key)))
        key = nullptr;
    return RegistryKey(m_system, key);
}

// broken is computed even when the device key did not open; FixPrevInstall then reports false.
bool PreviousInstallations::IsInstalledEx(const std::string& hardwareId, bool& broken) const
{
    const bool installed = static_cast<bool>(OpenKey(MakeEnumKeyPath(hardwareId), DeviceKeyAccess()));
    broken = FixPrevInstall(hardwareId, "USB");
    return installed;
}

// A device key that cannot be opened, or that has no instance subkeys, gives false.
bool PreviousInstallations::FixPrevInstall(const std::string& hardwareId, const std::string& expectedClass) const
{
    const std::string devicePath = MakeEnumKeyPath(hardwareId);
    const RegistryKey device = OpenKey(devicePath, DeviceKeyAccess());
    if (!device)
        return false;
    bool broken = false;
    std::string instance;
    // Indexes run from zero until RegEnumKeyA fails, which normally happens past the last subkey.
    for (DWORD index = 0; Succeeded(m_system.RegEnumKeyA(device.get(), index, instance)); ++index) {
        // Every instance is checked, so that each one's flags get repaired.
        broken |= IsInstanceBroken(devicePath + "\\" + instance, expectedClass);
    }
    return broken;
}

bool PreviousInstallations::IsInstanceBroken(const std::string& instancePath, const std::string& expectedClass) const
{
    // An instance key that will not open is not counted as broken.
    const RegistryKey instance = OpenKey(instancePath, InstanceKeyAccess());
    if (!instance)
        return false;

    const auto deviceClass = ReadString(instance.get(), "Class");
    if (!deviceClass) {
        m_tracer.TraceLastError("RegQueryValueEx - class");
        return true;
    }
    // Windows files a device it could not install under the class Unknown.
    if (!m_text.EqualsNoCase(*deviceClass, expectedClass))
        return true;
    if (!ReadString(instance.get(), "Driver")) {
        m_tracer.TraceLastError("RegQueryValueEx - driver");
        return true;
    }
    // On every platform other than Windows Me, an instance with the right class and a Driver value
    // counts as healthy.
    return m_platform.Code() == PLATFORM_WINME && AreConfigFlagsStuck(instance.get());
}

bool PreviousInstallations::AreConfigFlagsStuck(HKEY instance) const
{
    DWORD flags = 0;
    DWORD size = sizeof flags;
    if (!Succeeded(m_system.RegQueryValueExA(instance, "ConfigFlags", nullptr, BytesOf(flags), size))) {
        m_tracer.TraceLastError("RegQueryValueEx - ConfigFlags");
        return true;
    }
    // Only an exact match counts; any other set of bits, zero included, leaves the value
    // untouched.
    if (flags != kStuckConfigFlags)
        return false;
    DWORD cleared = 0;
    if (!Succeeded(m_system.RegSetValueExA(instance, "ConfigFlags", REG_DWORD, BytesOf(cleared)))) {
        m_tracer.TraceLastError("RegSetValueEx - ConfigFlags");
    }
    // The instance is reported stuck whether or not the write that clears it succeeded.
    return true;
}

// The first query passes no buffer and learns only the size. The loop then reads into a buffer of
// the latest reported size, and it repeats while the registry answers ERROR_MORE_DATA.
std::optional<std::string> PreviousInstallations::ReadString(HKEY key, const std::string& name) const
{
    DWORD size = 0;
    if (!Succeeded(m_system.RegQueryValueExA(key, name, nullptr, {}, size)))
        return std::nullopt;
    std::vector<BYTE> data;
    LONG result = static_cast<LONG>(ERROR_MORE_DATA);
    // The value may grow between the size query and the read.
    while (result == static_cast<LONG>(ERROR_MORE_DATA)) {
        data.assign(size, 0);
        result = m_system.RegQueryValueExA(key, name, nullptr, data, size);
    }
    if (!Succeeded(result))
        return std::nullopt;
    // Only the bytes the last read reported are kept, capped at the buffer's length.
    return std::string(TextOf(std::span(data).first(std::min<std::size_t>(size, data.size()))));
}

bool PreviousInstallations::FixAllPrevInstall() const
{
    if (!m_platform.Is9x())
        return false;
    const DeviceInfoList set = m_search.GetAllPresentDevices();
    if (!set)
        return false;

    bool removed = false;
    for (DWORD index = 0;; ++index) {
        SP_DEVINFO_DATA device;
        device.cbSize = sizeof(SP_DEVINFO_DATA);
        if (!m_system.SetupDiEnumDeviceInfo(set.get(), index, device))
            break;
        bool endWalk = false;
        // A description read that fails outright ends the whole walk, while any other status
        // besides Read only passes over this device.
        const bool flagged = IsFlaggedOlderDevice(set.get(), device, endWalk);
        if (endWalk)
            break;
        // One removal is enough: later flagged devices are left alone.
        if (flagged && !removed)
            removed = m_search.RemoveDevice(set.get(), device);
    }
    return removed;
}

bool PreviousInstallations::IsFlaggedOlderDevice(HDEVINFO set, const SP_DEVINFO_DATA& device, bool& endWalk) const
{
    const DeviceProperty description = ReadDeviceProperty(m_system, m_tracer, set, device, SPDRP_DEVICEDESC);
    endWalk = description.status == PropertyStatus::Failed;
    if (description.status != PropertyStatus::Read)
        return false;

    // The description is upper-cased first, so the word is found in any case.
    if (!m_text.Contains(m_text.ToUpper(TextOf(description.data)), kOlderDriverWord))
        return false;

    DWORD flags = 0;
    // A device whose config flags cannot be read, or are zero, is not flagged.
    return m_system.SetupDiGetDeviceRegistryPropertyA(set, device, SPDRP_CONFIGFLAGS, BytesOf(flags), nullptr) &&
           flags != 0;
}

} // namespace nexinst
