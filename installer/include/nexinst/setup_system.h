// Every SetupAPI, configuration-manager, registry, version, file and thread-error call of the
// install logic goes through this one interface. Its Win32 implementation calls the real
// functions; the test fake replays recorded systems. Methods keep the Windows names and
// argument order; strings come and go as std::string, sized by what they hold.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "nexinst/win_types.h"

namespace nexinst {

// The outcome of a call to a function that is looked up at run time.
enum class Lookup { LibraryMissing, ProcedureMissing, Called };

template <typename Result>
struct RuntimeCall {
    Lookup lookup = Lookup::LibraryMissing;
    Result result{}; // meaningful only when lookup is Called
};

class SetupSystem {
public:
    virtual ~SetupSystem() = default;

    // Thread error and diagnostics.
    virtual DWORD GetLastError() = 0;
    virtual void SetLastError(DWORD code) = 0;
    virtual std::optional<std::string> FormatMessageA(DWORD code) = 0;
    virtual void OutputDebugStringA(const std::string& line) = 0;
    // Lead bytes of the ANSI code page, so that case folding leaves double-byte characters whole.
    virtual bool IsDBCSLeadByte(BYTE value) = 0;

    virtual bool GetVersionExA(OsVersion& version) = 0;

    // Looked up at run time: "CMP_WaitNoPendingInstallEvents" in "setupapi.dll" and
    // "UpdateDriverForPlugAndPlayDevicesA" in "newdev.dll". The reboot flag of the second is
    // received and dropped by the implementation.
    virtual RuntimeCall<DWORD> CMP_WaitNoPendingInstallEvents(DWORD timeoutMs) = 0;
    virtual RuntimeCall<BOOL> UpdateDriverForPlugAndPlayDevicesA(HWND parent, const std::string& hardwareId,
                                                                 const std::string& infPath, DWORD installFlags) = 0;

    // Device information sets. A failed SetupDiGetClassDevsA gives nullptr.
    virtual HDEVINFO SetupDiGetClassDevsA(const GUID* classGuid, const char* enumerator, HWND parent, DWORD flags) = 0;
    virtual BOOL SetupDiDestroyDeviceInfoList(HDEVINFO set) = 0;
    virtual BOOL SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA& device) = 0;
    // With an empty buffer this is the size query; requiredSize receives the size the property needs.
    virtual BOOL SetupDiGetDeviceRegistryPropertyA(HDEVINFO set, const SP_DEVINFO_DATA& device, DWORD property,
                                                   std::span<BYTE> buffer, DWORD* requiredSize) = 0;
    virtual BOOL SetupDiRemoveDevice(HDEVINFO set, SP_DEVINFO_DATA& device) = 0;
    virtual BOOL SetupDiDeleteDevRegKey(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD scope, DWORD hwProfile,
                                        DWORD keyType) = 0;

    // Driver selection and installation.
    virtual BOOL SetupDiGetINFClassA(const std::string& infPath, GUID& classGuid) = 0;
    virtual BOOL SetupDiGetDeviceInstallParamsA(HDEVINFO set, SP_DEVINFO_DATA* device, DeviceInstallParams& params) = 0;
    virtual BOOL SetupDiSetDeviceInstallParamsA(HDEVINFO set, SP_DEVINFO_DATA* device,
                                                const DeviceInstallParams& params) = 0;
    virtual BOOL SetupDiSetSelectedDevice(HDEVINFO set, SP_DEVINFO_DATA* device) = 0;
    virtual BOOL SetupDiBuildDriverInfoList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType) = 0;
    virtual BOOL SetupDiEnumDriverInfoA(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType, DWORD index,
                                        DriverInfo& driver) = 0;
    // With no detail and a size of 0 this is the size query.
    virtual BOOL SetupDiGetDriverInfoDetailA(HDEVINFO set, SP_DEVINFO_DATA* device, const DriverInfo& driver,
                                             DriverInfoDetail* detail, DWORD detailSize, DWORD* requiredSize) = 0;
    virtual BOOL SetupDiSetSelectedDriverA(HDEVINFO set, SP_DEVINFO_DATA* device, DriverInfo& driver) = 0;
    virtual BOOL SetupDiInstallDevice(HDEVINFO set, SP_DEVINFO_DATA* device) = 0;
    virtual BOOL SetupDiDestroyDriverInfoList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType) = 0;

    // INF files. A failed SetupOpenInfFileA gives nullptr.
    virtual BOOL SetupCopyOEMInfA(const std::string& infPath, const char* mediaLocation, DWORD mediaType,
                                  DWORD copyStyle) = 0;
    virtual HINF SetupOpenInfFileA(const std::string& infPath, const char* infClass, DWORD style) = 0;
    virtual void SetupCloseInfFile(HINF inf) = 0;
    virtual QueueCallbackContext SetupInitDefaultQueueCallback(HWND owner) = 0;
    virtual void SetupTermDefaultQueueCallback(QueueCallbackContext context) = 0;
    // Installs with the default queue callback and the given context; no registry root, no device.
    virtual BOOL SetupInstallFromInfSectionA(HWND owner, HINF inf, const std::string& section, UINT flags,
                                             const std::string& sourceRoot, UINT copyFlags,
                                             QueueCallbackContext context) = 0;

    // Files.
    virtual std::optional<std::string> GetWindowsDirectoryA() = 0;
    virtual BOOL CopyFileA(const std::string& from, const std::string& to, BOOL failIfExists) = 0;
    virtual BOOL DeleteFileA(const std::string& path) = 0;

    // Registry; results are Windows error codes.
    virtual LONG RegOpenKeyExA(HKEY parent, const std::string& subKey, DWORD options, REGSAM access, HKEY& result) = 0;
    virtual LONG RegEnumKeyA(HKEY key, DWORD index, std::string& name) = 0;
    // With an empty buffer this is the size query.
    virtual LONG RegQueryValueExA(HKEY key, const std::string& name, DWORD* type, std::span<BYTE> data,
                                  DWORD& size) = 0;
    virtual LONG RegSetValueExA(HKEY key, const std::string& name, DWORD type, std::span<const BYTE> data) = 0;
    virtual LONG RegCloseKey(HKEY key) = 0;

    // Configuration manager.
    virtual CONFIGRET CM_Locate_DevNodeA(DEVINST& node, const std::string& deviceId, ULONG flags) = 0;
    virtual CONFIGRET CM_Reenumerate_DevNode(DEVINST node, ULONG flags) = 0;
    virtual CONFIGRET CM_Enumerate_EnumeratorsA(ULONG index, std::string& name) = 0;
    virtual CONFIGRET CM_Get_Device_ID_List_SizeA(ULONG& length, const std::string& filter, ULONG flags) = 0;
    virtual CONFIGRET CM_Get_Device_ID_ListA(const std::string& filter, std::span<char> buffer, ULONG flags) = 0;
    virtual CONFIGRET CM_Get_Device_IDA(DEVINST node, std::string& deviceId) = 0;
};

} // namespace nexinst
