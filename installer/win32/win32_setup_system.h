// The system interface over the real Windows functions.
#pragma once

#include "nexinst/setup_system.h"

namespace nexinst {

// Final, so a call through a SetupSystem reference lands on these overrides and nothing can derive
// from this class to replace single calls.
class Win32SetupSystem final : public SetupSystem {
public:
    DWORD GetLastError() override;
    void SetLastError(DWORD code) override;
    // The optional lets a caller tell a missing message apart from an empty one.
    std::optional<std::string> FormatMessageA(DWORD code) override;
    void OutputDebugStringA(const std::string& line) override;
    bool IsDBCSLeadByte(BYTE value) override;
    bool GetVersionExA(OsVersion& version) override;

    // These two hand back a RuntimeCall<T> instead of the bare value the other calls return, so
    // callers read the result through that wrapper.
    RuntimeCall<DWORD> CMP_WaitNoPendingInstallEvents(DWORD timeoutMs) override;
    RuntimeCall<BOOL> UpdateDriverForPlugAndPlayDevicesA(HWND parent, const std::string& hardwareId,
                                                         const std::string& infPath, DWORD installFlags) override;

    // A set obtained here is released with SetupDiDestroyDeviceInfoList; the device calls below
    // take it as their first argument.
    HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char* enumerator, HWND parent, DWORD flags) override;
    BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) override;
    BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA& device) override;
    // The span passes the buffer's length along with it, and requiredSize is where the needed
    // length is written back, so a caller can size a buffer and call again.
    BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO set, const SP_DEVINFO_DATA& device, DWORD property,
                                           std::span<BYTE> buffer, DWORD* requiredSize) override;
    BOOL SetupDiRemoveDevice(HDEVINFO set, SP_DEVINFO_DATA& device) override;
    BOOL SetupDiDeleteDevRegKey(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD scope, DWORD hwProfile,
                                DWORD keyType) override;

    BOOL SetupDiGetINFClassA(const std::string& infPath, GUID& classGuid) override;
    // From here on the device is a pointer rather than a reference, so a caller may pass null to
    // act on the set as a whole.
    BOOL SetupDiGetDeviceInstallParamsA(HDEVINFO set, SP_DEVINFO_DATA* device, DeviceInstallParams& params) override;
    BOOL SetupDiSetDeviceInstallParamsA(HDEVINFO set, SP_DEVINFO_DATA* device,
                                        const DeviceInstallParams& params) override;
    BOOL SetupDiSetSelectedDevice(HDEVINFO set, SP_DEVINFO_DATA* device) override;
    BOOL SetupDiBuildDriverInfoList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType) override;
    BOOL SetupDiEnumDriverInfoA(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType, DWORD index,
                                DriverInfo& driver) override;
    // detail, detailSize and requiredSize follow the same sizing pattern: the size a detail needs
    // comes back through requiredSize.
    BOOL SetupDiGetDriverInfoDetailA(HDEVINFO set, SP_DEVINFO_DATA* device, const DriverInfo& driver,
                                     DriverInfoDetail* detail, DWORD detailSize, DWORD* requiredSize) override;
    BOOL SetupDiSetSelectedDriverA(HDEVINFO set, SP_DEVINFO_DATA* device, DriverInfo& driver) override;
    BOOL SetupDiInstallDevice(HDEVINFO set, SP_DEVINFO_DATA* device) override;
    BOOL SetupDiDestroyDriverInfoList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType) override;

    BOOL SetupCopyOEMInfA(const std::string& infPath, const char* mediaLocation, DWORD mediaType,
                          DWORD copyStyle) override;
    // An HINF opened here is closed with SetupCloseInfFile.
    HINF SetupOpenInfFileA(const std::string& infPath, const char* infClass, DWORD style) override;
    void SetupCloseInfFile(HINF inf) override;
    // The context made here is given to SetupInstallFromInfSectionA and then ended with
    // SetupTermDefaultQueueCallback.
    QueueCallbackContext SetupInitDefaultQueueCallback(HWND owner) override;
    void SetupTermDefaultQueueCallback(QueueCallbackContext context) override;
    BOOL SetupInstallFromInfSectionA(HWND owner, HINF inf, const std::string& section, UINT flags,
                                     const std::string& sourceRoot, UINT copyFlags,
                                     QueueCallbackContext context) override;

    std::optional<std::string> GetWindowsDirectoryA() override;
    BOOL CopyFileA(const std::string& from, const std::string& to, BOOL failIfExists) override;
    BOOL DeleteFileA(const std::string& path) override;

    // The opened key comes back through result and is closed with RegCloseKey; the LONG is the
    // status code.
    LONG RegOpenKeyExA(HKEY parent, const std::string& subKey, DWORD options, REGSAM access, HKEY& result) override;
    LONG RegEnumKeyA(HKEY key, DWORD index, std::string& name) override;
    // size is passed by reference, so the value's length comes back through it.
    LONG RegQueryValueExA(HKEY key, const std::string& name, DWORD* type, std::span<BYTE> data, DWORD& size) override;
    LONG RegSetValueExA(HKEY key, const std::string& name, DWORD type, std::span<const BYTE> data) override;
    LONG RegCloseKey(HKEY key) override;

    CONFIGRET CM_Locate_DevNodeA(DEVINST& node, const std::string& deviceId, ULONG flags) override;
    CONFIGRET CM_Reenumerate_DevNode(DEVINST node, ULONG flags) override;
    CONFIGRET CM_Enumerate_EnumeratorsA(ULONG index, std::string& name) override;
    // The length from this call, for the same filter and flags, sizes the span passed to
    // CM_Get_Device_ID_ListA.
    CONFIGRET CM_Get_Device_ID_List_SizeA(ULONG& length, const std::string& filter, ULONG flags) override;
    CONFIGRET CM_Get_Device_ID_ListA(const std::string& filter, std::span<char> buffer, ULONG flags) override;
    CONFIGRET CM_Get_Device_IDA(DEVINST node, std::string& deviceId) override;
};

} // namespace nexinst
