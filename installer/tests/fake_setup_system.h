// A recorded Windows system for the install logic: devices with their properties, the
// registry below HKEY_LOCAL_MACHINE, files, INF state, configuration-manager nodes and the
// run-time lookups. Every call is logged in order ("Name arg ..."), failures can be planted
// per call name, and the thread's last error behaves as Windows leaves it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nexinst/setup_system.h"

namespace nexinst::testing {

struct NoCaseLess {
    bool operator()(std::string_view a, std::string_view b) const;
};

// "a\0b\0\0": a hardware id list as Windows stores it.
std::string MultiString(const std::vector<std::string>& strings);

struct FakeDevice {
    std::optional<std::string> hardwareIds; // raw property bytes; none: the device has no ids
    std::optional<std::string> description; // without its terminator
    std::optional<DWORD> configFlags;
    GUID classGuid;
    std::string instanceId;
    bool present = true;
    bool removalFails = false;
    std::optional<DWORD> sizeQueryError; // the property size query fails with this
    std::optional<DWORD> readError;      // the property read fails with this
    unsigned understatedSizes = 0;       // the first size answers are one byte short
    bool removed = false;
};

struct FakeDriver {
    std::string hardwareId;
    std::optional<DWORD> sizeQueryError; // instead of ERROR_INSUFFICIENT_BUFFER
};

struct FakeValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

class FakeSetupSystem : public SetupSystem {
public:
    FakeSetupSystem();

    // --- the recorded system ---
    std::optional<OsVersion> version;
    Lookup waitLookup = Lookup::Called;
    DWORD waitResult = 0;
    Lookup newdevLookup = Lookup::Called;
    BOOL updateResult = 1;
    DWORD updateError = 0;

    std::vector<FakeDevice> devices;
    std::optional<GUID> infClass;
    std::vector<FakeDriver> compatibleDrivers;

    std::optional<std::string> windowsDirectory = std::string("C:\\WINDOWS");
    std::set<std::string, NoCaseLess> files;
    std::set<std::string, NoCaseLess> oemInfs; // INFs copied by SetupCopyOEMInfA before

    std::vector<std::string> enumerators;
    std::map<std::string, std::vector<std::string>, NoCaseLess> deviceIdLists; // filter -> ids
    std::map<std::string, DEVINST, NoCaseLess> devNodes;                       // locatable ids
    std::map<DEVINST, std::string> devNodeIds;                                 // for CM_Get_Device_IDA
    std::vector<std::pair<BYTE, BYTE>> leadByteRanges;
    std::map<DWORD, std::string> messages;

    // Planted failures: the named call fails with the error. Registry calls take the key path
    // (or value name) after the call name, e.g. "RegOpenKeyExA Enum\\USB\\X\\1".
    std::map<std::string, DWORD, std::less<>> failures;

    void AddKey(const std::string& path);
    void SetString(const std::string& path, const std::string& name, const std::string& value);
    void SetDword(const std::string& path, const std::string& name, DWORD value);
    std::optional<DWORD> Dword(const std::string& path, const std::string& name) const;

    // --- what happened ---
    const std::vector<std::string>& Log() const { return m_log; }
    void ForgetCalls()
    {
        m_log.clear();
        m_debugLines.clear();
    }
    bool Traced(const std::string& line) const;
    // True when a failure was traced under this label, whatever its code.
    bool TracedFailure(const std::string& label) const;
    // The logged calls whose name is one of these, in order.
    std::vector<std::string> Calls(std::initializer_list<std::string_view> names) const;
    const std::vector<std::string>& DebugLines() const { return m_debugLines; }
    std::size_t OpenHandles() const;
    DWORD LastError() const { return m_lastError; }

    // --- SetupSystem ---
    DWORD GetLastError() override { return m_lastError; }
    void SetLastError(DWORD code) override { m_lastError = code; }
    std::optional<std::string> FormatMessageA(DWORD code) override;
    void OutputDebugStringA(const std::string& line) override { m_debugLines.push_back(line); }
    bool IsDBCSLeadByte(BYTE value) override;
    bool GetVersionExA(OsVersion& version) override;

    RuntimeCall<DWORD> CMP_WaitNoPendingInstallEvents(DWORD timeoutMs) override;
    RuntimeCall<BOOL> UpdateDriverForPlugAndPlayDevicesA(HWND parent, const std::string& hardwareId,
                                                         const std::string& infPath, DWORD installFlags) override;

    HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char* enumerator, HWND parent, DWORD flags) override;
    BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) override;
    BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA& device) override;
    BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO set, const SP_DEVINFO_DATA& device, DWORD property,
                                           std::span<BYTE> buffer, DWORD* requiredSize) override;
    BOOL SetupDiRemoveDevice(HDEVINFO set, SP_DEVINFO_DATA& device) override;
    BOOL SetupDiDeleteDevRegKey(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD scope, DWORD hwProfile,
                                DWORD keyType) override;

    BOOL SetupDiGetINFClassA(const std::string& infPath, GUID& classGuid) override;
    BOOL SetupDiGetDeviceInstallParamsA(HDEVINFO set, SP_DEVINFO_DATA* device, DeviceInstallParams& params) override;
    BOOL SetupDiSetDeviceInstallParamsA(HDEVINFO set, SP_DEVINFO_DATA* device,
                                        const DeviceInstallParams& params) override;
    BOOL SetupDiSetSelectedDevice(HDEVINFO set, SP_DEVINFO_DATA* device) override;
    BOOL SetupDiBuildDriverInfoList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType) override;
    BOOL SetupDiEnumDriverInfoA(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType, DWORD index,
                                DriverInfo& driver) override;
    BOOL SetupDiGetDriverInfoDetailA(HDEVINFO set, SP_DEVINFO_DATA* device, const DriverInfo& driver,
                                     DriverInfoDetail* detail, DWORD detailSize, DWORD* requiredSize) override;
    BOOL SetupDiSetSelectedDriverA(HDEVINFO set, SP_DEVINFO_DATA* device, DriverInfo& driver) override;
    BOOL SetupDiInstallDevice(HDEVINFO set, SP_DEVINFO_DATA* device) override;
    BOOL SetupDiDestroyDriverInfoList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType) override;

    BOOL SetupCopyOEMInfA(const std::string& infPath, const char* mediaLocation, DWORD mediaType,
                          DWORD copyStyle) override;
    HINF SetupOpenInfFileA(const std::string& infPath, const char* infClass, DWORD style) override;
    void SetupCloseInfFile(HINF inf) override;
    QueueCallbackContext SetupInitDefaultQueueCallback(HWND owner) override;
    void SetupTermDefaultQueueCallback(QueueCallbackContext context) override;
    BOOL SetupInstallFromInfSectionA(HWND owner, HINF inf, const std::string& section, UINT flags,
                                     const std::string& sourceRoot, UINT copyFlags,
                                     QueueCallbackContext context) override;

    std::optional<std::string> GetWindowsDirectoryA() override;
    BOOL CopyFileA(const std::string& from, const std::string& to, BOOL failIfExists) override;
    BOOL DeleteFileA(const std::string& path) override;

    LONG RegOpenKeyExA(HKEY parent, const std::string& subKey, DWORD options, REGSAM access, HKEY& result) override;
    LONG RegEnumKeyA(HKEY key, DWORD index, std::string& name) override;
    LONG RegQueryValueExA(HKEY key, const std::string& name, DWORD* type, std::span<BYTE> data, DWORD& size) override;
    LONG RegSetValueExA(HKEY key, const std::string& name, DWORD type, std::span<const BYTE> data) override;
    LONG RegCloseKey(HKEY key) override;

    CONFIGRET CM_Locate_DevNodeA(DEVINST& node, const std::string& deviceId, ULONG flags) override;
    CONFIGRET CM_Reenumerate_DevNode(DEVINST node, ULONG flags) override;
    CONFIGRET CM_Enumerate_EnumeratorsA(ULONG index, std::string& name) override;
    CONFIGRET CM_Get_Device_ID_List_SizeA(ULONG& length, const std::string& filter, ULONG flags) override;
    CONFIGRET CM_Get_Device_ID_ListA(const std::string& filter, std::span<char> buffer, ULONG flags) override;
    CONFIGRET CM_Get_Device_IDA(DEVINST node, std::string& deviceId) override;

private:
    void Record(std::string entry);
    std::optional<DWORD> PlantedError(const std::string& key) const;
    // True (with the last error set) when a failure is planted for this key.
    bool Planted(const std::string& key);
    BOOL Fail(DWORD error);
    BOOL Succeed();
    FakeDevice* DeviceOf(HDEVINFO set, const SP_DEVINFO_DATA* device);
    std::string DeviceName(const SP_DEVINFO_DATA* device) const;
    // A call on one device that only records itself, may be planted to fail, and checks the device.
    BOOL DeviceStep(const std::string& call, const std::string& details, HDEVINFO set, const SP_DEVINFO_DATA* device);
    bool KeyExists(const std::string& path) const;
    std::optional<std::string> PathOf(HKEY key) const;

    std::vector<std::string> m_log;
    std::vector<std::string> m_debugLines;
    DWORD m_lastError = 0;
    std::uintptr_t m_nextHandle = 0x1000;
    std::map<HDEVINFO, std::vector<std::size_t>> m_sets;
    std::map<HKEY, std::string> m_openKeys;
    std::set<HINF> m_openInfs;
    std::set<QueueCallbackContext> m_queueContexts;
    std::map<std::string, std::map<std::string, FakeValue, NoCaseLess>, NoCaseLess> m_keys;
};

} // namespace nexinst::testing
