/*
 * Implements Win32SetupSystem by forwarding each call to the matching SetupAPI, configuration
 * manager, registry or kernel function, converting between the nexinst records and the Windows
 * ones on the way in and out. Device records go through WithDevice, which copies the caller's
 * record into the Windows layout, makes the call and copies the result back. Driver records and
 * install parameters are converted field by field, with fixed char arrays becoming std::string and
 * back. The two functions that may be absent from the running Windows are looked up at each call
 * through CallAtRunTime, which reports whether the library or the procedure was missing. Calls
 * that size buffers either pass the caller's span straight through or size a buffer from what
 * Windows reports.
 */
#include "win32_setup_system.h"

#include <windows.h>
// After windows.h:
#include <cfgmgr32.h>
#include <setupapi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace nexinst {

namespace {

// Fails the build if either portable record stops matching the size of the Windows record it
// mirrors.
static_assert(sizeof(nexinst::SP_DEVINFO_DATA) == sizeof(::SP_DEVINFO_DATA));
static_assert(sizeof(nexinst::GUID) == sizeof(::GUID));

::GUID ToWin(const nexinst::GUID& guid)
{
    ::GUID result;
    result.Data1 = guid.Data1;
    result.Data2 = guid.Data2;
    result.Data3 = guid.Data3;
    // Data4 is an array, so it is copied as bytes rather than assigned.
    std::memcpy(result.Data4, guid.Data4, sizeof result.Data4);
    return result;
}

nexinst::GUID FromWin(const ::GUID& guid)
{
    nexinst::GUID result;
    result.Data1 = guid.Data1;
    result.Data2 = guid.Data2;
    result.Data3 = guid.Data3;
    std::memcpy(result.Data4, guid.Data4, sizeof result.Data4);
    return result;
}

::SP_DEVINFO_DATA ToWin(const nexinst::SP_DEVINFO_DATA& device)
{
    ::SP_DEVINFO_DATA result{};
    // The caller's cbSize passes through unchanged, so the caller must set it to the record size
    // SetupAPI expects, as the tests do with sizeof.
    result.cbSize = device.cbSize;
    result.ClassGuid = ToWin(device.ClassGuid);
    result.DevInst = device.DevInst;
    result.Reserved = device.Reserved;
    return result;
}

nexinst::SP_DEVINFO_DATA FromWin(const ::SP_DEVINFO_DATA& device)
{
    nexinst::SP_DEVINFO_DATA result;
    result.cbSize = device.cbSize;
    result.ClassGuid = FromWin(device.ClassGuid);
    result.DevInst = device.DevInst;
    result.Reserved = device.Reserved;
    return result;
}

// Calls a SetupAPI function on a converted copy of an optional device record and writes the
// record back, as the function may fill it in.
template <typename Call>
BOOL WithDevice(nexinst::SP_DEVINFO_DATA* device, Call call)
{
    // A null record is passed on as null, and there is nothing to copy back.
    if (!device)
        return call(nullptr);
    ::SP_DEVINFO_DATA record = ToWin(*device);
    const BOOL result = call(&record);
    *device = FromWin(record);
    return result;
}

template <std::size_t N>
std::string FromArray(const CHAR (&text)[N])
{
    // strnlen is bounded by N, so an array filled to its end without a terminator still converts;
    // an array holding "abc" then nulls gives "abc".
    return std::string(text, strnlen(text, N));
}

// Windows handed these texts out of records of this size, so they fit when handed back.
template <std::size_t N>
void ToArray(CHAR (&target)[N], const std::string& text)
{
    // Keeps one byte for the terminator: with N = 4, "abcdef" is stored as "abc" followed by a
    // null.
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

std::uint64_t FromFileTime(const FILETIME& time)
{
    // The high half is shifted above the low half: high 1 and low 2 give 0x100000002.
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// The cast keeps the low 32 bits and the shift gives the high 32, undoing FromFileTime.
FILETIME ToFileTime(std::uint64_t time) { return FILETIME{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)}; }

::SP_DRVINFO_DATA_A ToWin(const DriverInfo& driver)
{
    ::SP_DRVINFO_DATA_A result{};
    // cbSize is set to the Windows record size whatever the DriverInfo holds.
    result.cbSize = sizeof result;
    result.DriverType = driver.DriverType;
    result.Reserved = driver.Reserved;
    ToArray(result.Description, driver.Description);
    ToArray(result.MfgName, driver.MfgName);
    ToArray(result.ProviderName, driver.ProviderName);
    result.DriverDate = ToFileTime(driver.DriverDate);
    result.DriverVersion = driver.DriverVersion;
    return result;
}

DriverInfo FromWin(const ::SP_DRVINFO_DATA_A& driver)
{
    DriverInfo result;
    result.DriverType = driver.DriverType;
    result.Reserved = driver.Reserved;
    result.Description = FromArray(driver.Description);
    result.MfgName = FromArray(driver.MfgName);
    result.ProviderName = FromArray(driver.ProviderName);
    result.DriverDate = FromFileTime(driver.DriverDate);
    result.DriverVersion = driver.DriverVersion;
    return result;
}

// SetupDiGetClassDevsA signals failure with INVALID_HANDLE_VALUE; mapping it to nullptr gives
// callers a single failure value to test.
HDEVINFO FromWinSet(::HDEVINFO set) { return set == INVALID_HANDLE_VALUE ? nullptr : set; }

// A library loaded for one call. Unloading it leaves the thread's last error as the call left it.
class LoadedLibrary {
public:
    // m_module is null when loading fails, which operator bool reports.
    explicit LoadedLibrary(const char* name) : m_module(::LoadLibraryA(name)) {}
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    ~LoadedLibrary()
    {
        // When loading failed there is nothing to free, so the error LoadLibraryA left stays in
        // place.
        if (!m_module)
            return;
        const DWORD error = ::GetLastError();
        ::FreeLibrary(m_module);
        ::SetLastError(error);
    }

    explicit operator bool() const { return m_module != nullptr; }

    template <typename Function>
    Function* Find(const char* name) const
    {
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(::GetProcAddress(m_module, name)));
    }

private:
    HMODULE m_module;
};

// Loads the library, finds the procedure, calls it and unloads the library when module leaves
// scope, after the result is converted. A missing library or procedure returns a value-initialized
// Result: setupapi.dll present without the procedure gives {ProcedureMissing, 0}.
template <typename Result, typename Function, typename... Args>
RuntimeCall<Result> CallAtRunTime(const char* library, const char* procedure, Args... args)
{
    const LoadedLibrary module(library);
    if (!module)
        return {Lookup::LibraryMissing, {}};
    Function* function = module.template Find<Function>(procedure);
    if (!function)
        return {Lookup::ProcedureMissing, {}};
    return {Lookup::Called, static_cast<Result>(function(args...))};
}

struct LocalFreeDeleter {
    // FormatMessageA with FORMAT_MESSAGE_ALLOCATE_BUFFER allocates with LocalAlloc, so the text is
    // released with LocalFree.
    void operator()(char* text) const { ::LocalFree(text); }
};

::HKEY WinKey(HKEY key) { return reinterpret_cast<::HKEY>(key); }
::HWND WinWindow(HWND window) { return static_cast<::HWND>(window); }

} // namespace

DWORD Win32SetupSystem::GetLastError() { return ::GetLastError(); }

void Win32SetupSystem::SetLastError(DWORD code) { ::SetLastError(code); }

// With FORMAT_MESSAGE_ALLOCATE_BUFFER, Windows writes the address of a buffer it allocates into
// buffer, which is why its address is passed cast to char*. The text is returned as Windows wrote
// it, including any trailing line break.
std::optional<std::string> Win32SetupSystem::FormatMessageA(DWORD code)
{
    char* buffer = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&buffer), 0, nullptr);
    // Ownership is taken before the check, so the buffer is freed on every return path; a null
    // buffer is not freed.
    const std::unique_ptr<char, LocalFreeDeleter> owned(buffer);
    if (length == 0 || !buffer)
        return std::nullopt;
    return std::string(buffer, length);
}

void Win32SetupSystem::OutputDebugStringA(const std::string& line) { ::OutputDebugStringA(line.c_str()); }

bool Win32SetupSystem::IsDBCSLeadByte(BYTE value) { return ::IsDBCSLeadByte(value) != FALSE; }

bool Win32SetupSystem::GetVersionExA(OsVersion& version)
{
    OSVERSIONINFOA info{};
    // GetVersionExA requires the size field to be set before the call.
    info.dwOSVersionInfoSize = sizeof info;
    if (!::GetVersionExA(&info))
        return false;
    version.dwMajorVersion = info.dwMajorVersion;
    version.dwMinorVersion = info.dwMinorVersion;
    version.dwBuildNumber = info.dwBuildNumber;
    version.dwPlatformId = info.dwPlatformId;
    return true;
}

// Loads setupapi.dll and looks up the function on every call; a timeout of 0 only polls.
RuntimeCall<DWORD> Win32SetupSystem::CMP_WaitNoPendingInstallEvents(DWORD timeoutMs)
{
    using Function = ::DWORD WINAPI(::DWORD);
    return CallAtRunTime<DWORD, Function>("setupapi.dll", "CMP_WaitNoPendingInstallEvents",
                                          static_cast<::DWORD>(timeoutMs));
}

RuntimeCall<BOOL> Win32SetupSystem::UpdateDriverForPlugAndPlayDevicesA(HWND parent, const std::string& hardwareId,
                                                                       const std::string& infPath, DWORD installFlags)
{
    using Function = ::BOOL WINAPI(::HWND, LPCSTR, LPCSTR, ::DWORD, PBOOL);
    ::BOOL rebootRequired = FALSE; // the setup program decides about restarting
    // The reboot flag lives in this frame and is dropped after the call, so the RuntimeCall
    // carries only the BOOL result.
    return CallAtRunTime<BOOL, Function>("newdev.dll", "UpdateDriverForPlugAndPlayDevicesA", WinWindow(parent),
                                         hardwareId.c_str(), infPath.c_str(), static_cast<::DWORD>(installFlags),
                                         &rebootRequired);
}

// The GUID is converted into a local Windows GUID; a null classGuid is passed on as null.
HDEVINFO Win32SetupSystem::SetupDiGetClassDevsA(const GUID* classGuid, const char* enumerator, HWND parent, DWORD flags)
{
    ::GUID guid{};
    if (classGuid)
        guid = ToWin(*classGuid);
    return FromWinSet(::SetupDiGetClassDevsA(classGuid ? &guid : nullptr, enumerator, WinWindow(parent), flags));
}

BOOL Win32SetupSystem::SetupDiDestroyDeviceInfoList(HDEVINFO set) { return ::SetupDiDestroyDeviceInfoList(set); }

BOOL Win32SetupSystem::SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA& device)
{
    return WithDevice(&device, [&](::SP_DEVINFO_DATA* record) { return ::SetupDiEnumDeviceInfo(set, index, record); });
}

// An empty span passes a null buffer with size 0, which makes the call a size query that reports
// the needed size through requiredSize. The device record is a local copy and is not written back,
// and the property's registry type is not requested.
BOOL Win32SetupSystem::SetupDiGetDeviceRegistryPropertyA(HDEVINFO set, const SP_DEVINFO_DATA& device, DWORD property,
                                                         std::span<BYTE> buffer, DWORD* requiredSize)
{
    ::SP_DEVINFO_DATA record = ToWin(device);
    ::DWORD required = 0;
    const BOOL result =
        ::SetupDiGetDeviceRegistryPropertyA(set, &record, property, nullptr, buffer.empty() ? nullptr : buffer.data(),
                                            static_cast<::DWORD>(buffer.size()), &required);
    if (requiredSize)
        *requiredSize = required;
    return result;
}

BOOL Win32SetupSystem::SetupDiRemoveDevice(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    return WithDevice(&device, [&](::SP_DEVINFO_DATA* record) { return ::SetupDiRemoveDevice(set, record); });
}

BOOL Win32SetupSystem::SetupDiDeleteDevRegKey(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD scope, DWORD hwProfile,
                                              DWORD keyType)
{
    return WithDevice(&device, [&](::SP_DEVINFO_DATA* record) {
        return ::SetupDiDeleteDevRegKey(set, record, scope, hwProfile, keyType);
    });
}

// Tries a MAX_CLASS_NAME_LEN buffer first and retries once with the size Windows asked for. Only
// the GUID reaches the caller; the class name is discarded, and classGuid is left untouched on
// failure.
BOOL Win32SetupSystem::SetupDiGetINFClassA(const std::string& infPath, GUID& classGuid)
{
    ::GUID guid{};
    std::vector<char> className(MAX_CLASS_NAME_LEN);
    ::DWORD required = 0;
    BOOL result = ::SetupDiGetINFClassA(infPath.c_str(), &guid, className.data(),
                                        static_cast<::DWORD>(className.size()), &required);
    // The error is read straight after the call, before anything else can replace it.
    if (!result && ::GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        className.resize(required);
        result = ::SetupDiGetINFClassA(infPath.c_str(), &guid, className.data(), static_cast<::DWORD>(className.size()),
                                       &required);
    }
    if (result)
        classGuid = FromWin(guid);
    return result;
}

BOOL Win32SetupSystem::SetupDiGetDeviceInstallParamsA(HDEVINFO set, SP_DEVINFO_DATA* device,
                                                      DeviceInstallParams& params)
{
    ::SP_DEVINSTALL_PARAMS_A record{};
    // cbSize is set before the call, and params is filled only on success, so a failure leaves it
    // untouched.
    record.cbSize = sizeof record;
    const BOOL result = WithDevice(
        device, [&](::SP_DEVINFO_DATA* devices) { return ::SetupDiGetDeviceInstallParamsA(set, devices, &record); });
    if (!result)
        return result;
    params.Flags = record.Flags;
    params.FlagsEx = record.FlagsEx;
    params.hwndParent = record.hwndParent;
    // The callback pointer is carried as void* and converted back to PSP_FILE_CALLBACK_A when the
    // record is set.
    params.InstallMsgHandler = reinterpret_cast<void*>(record.InstallMsgHandler);
    params.InstallMsgHandlerContext = record.InstallMsgHandlerContext;
    params.FileQueue = record.FileQueue;
    params.ClassInstallReserved = record.ClassInstallReserved;
    params.Reserved = record.Reserved;
    params.DriverPath = FromArray(record.DriverPath);
    return result;
}

BOOL Win32SetupSystem::SetupDiSetDeviceInstallParamsA(HDEVINFO set, SP_DEVINFO_DATA* device,
                                                      const DeviceInstallParams& params)
{
    ::SP_DEVINSTALL_PARAMS_A record{};
    // DriverPath is a fixed MAX_PATH array that needs room for a terminator, so a path of MAX_PATH
    // characters needs MAX_PATH + 1 bytes. Such a path is refused before Windows is called instead
    // of being cut short by ToArray.
    if (params.DriverPath.size() >= sizeof record.DriverPath) {
        ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    record.cbSize = sizeof record;
    record.Flags = params.Flags;
    record.FlagsEx = params.FlagsEx;
    record.hwndParent = WinWindow(params.hwndParent);
    record.InstallMsgHandler = reinterpret_cast<PSP_FILE_CALLBACK_A>(params.InstallMsgHandler);
    record.InstallMsgHandlerContext = params.InstallMsgHandlerContext;
    record.FileQueue = params.FileQueue;
    record.ClassInstallReserved = params.ClassInstallReserved;
    record.Reserved = params.Reserved;
    ToArray(record.DriverPath, params.DriverPath);
    return WithDevice(
        device, [&](::SP_DEVINFO_DATA* devices) { return ::SetupDiSetDeviceInstallParamsA(set, devices, &record); });
}

BOOL Win32SetupSystem::SetupDiSetSelectedDevice(HDEVINFO set, SP_DEVINFO_DATA* device)
{
    return WithDevice(device, [&](::SP_DEVINFO_DATA* record) { return ::SetupDiSetSelectedDevice(set, record); });
}

BOOL Win32SetupSystem::SetupDiBuildDriverInfoList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType)
{
    return WithDevice(device,
                      [&](::SP_DEVINFO_DATA* record) { return ::SetupDiBuildDriverInfoList(set, record, driverType); });
}

// cbSize is set before the call, and driver is filled only on success.
BOOL Win32SetupSystem::SetupDiEnumDriverInfoA(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType, DWORD index,
                                              DriverInfo& driver)
{
    ::SP_DRVINFO_DATA_A record{};
    record.cbSize = sizeof record;
    const BOOL result = WithDevice(device, [&](::SP_DEVINFO_DATA* devices) {
        return ::SetupDiEnumDriverInfoA(set, devices, driverType, index, &record);
    });
    if (result)
        driver = FromWin(record);
    return result;
}

// With a null detail, the call only asks Windows for the required size. Otherwise the record is
// read into a block of the requested size.
BOOL Win32SetupSystem::SetupDiGetDriverInfoDetailA(HDEVINFO set, SP_DEVINFO_DATA* device, const DriverInfo& driver,
                                                   DriverInfoDetail* detail, DWORD detailSize, DWORD* requiredSize)
{
    ::SP_DRVINFO_DATA_A driverRecord = ToWin(driver);
    ::DWORD required = 0;
    if (!detail) {
        const BOOL result = WithDevice(device, [&](::SP_DEVINFO_DATA* devices) {
            return ::SetupDiGetDriverInfoDetailA(set, devices, &driverRecord, nullptr, 0, &required);
        });
        if (requiredSize)
            *requiredSize = required;
        return result;
    }
    // The detail ends in a hardware id list of any length; the block is sized as Windows asked.
    const std::size_t blockSize = std::max<std::size_t>(detailSize, sizeof(::SP_DRVINFO_DETAIL_DATA_A));
    // uint64_t elements give the record 8-byte alignment, and the count rounds up: 1000 bytes take
    // 125 elements and 1001 take 126. Zero-filling leaves any unused tail as nulls.
    std::vector<std::uint64_t> block((blockSize + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
    auto* record = reinterpret_cast<::SP_DRVINFO_DETAIL_DATA_A*>(block.data());
    // cbSize holds the fixed record size, while the block size is passed separately as the detail
    // size.
    record->cbSize = sizeof(::SP_DRVINFO_DETAIL_DATA_A);
    const BOOL result = WithDevice(device, [&](::SP_DEVINFO_DATA* devices) {
        return ::SetupDiGetDriverInfoDetailA(set, devices, &driverRecord, record, static_cast<::DWORD>(blockSize),
                                             &required);
    });
    if (requiredSize)
        *requiredSize = required;
    if (!result)
        return result;
    // blockEnd bounds the scan, so strnlen stops at the first null or at the end of the block,
    // whichever comes first; HardwareID gets the text up to there.
    const auto* blockEnd = reinterpret_cast<const char*>(block.data()) + blockSize;
    detail->SectionName = FromArray(record->SectionName);
    detail->InfFileName = FromArray(record->InfFileName);
    detail->DrvDescription = FromArray(record->DrvDescription);
    detail->HardwareID.assign(record->HardwareID,
                              strnlen(record->HardwareID, static_cast<std::size_t>(blockEnd - record->HardwareID)));
    return result;
}

// The driver record is converted in and copied back out whether or not the call succeeded.
BOOL Win32SetupSystem::SetupDiSetSelectedDriverA(HDEVINFO set, SP_DEVINFO_DATA* device, DriverInfo& driver)
{
    ::SP_DRVINFO_DATA_A record = ToWin(driver);
    const BOOL result = WithDevice(
        device, [&](::SP_DEVINFO_DATA* devices) { return ::SetupDiSetSelectedDriverA(set, devices, &record); });
    driver = FromWin(record);
    return result;
}

BOOL Win32SetupSystem::SetupDiInstallDevice(HDEVINFO set, SP_DEVINFO_DATA* device)
{
    return WithDevice(device, [&](::SP_DEVINFO_DATA* record) { return ::SetupDiInstallDevice(set, record); });
}

BOOL Win32SetupSystem::SetupDiDestroyDriverInfoList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType)
{
    return WithDevice(
        device, [&](::SP_DEVINFO_DATA* record) { return ::SetupDiDestroyDriverInfoList(set, record, driverType); });
}

BOOL Win32SetupSystem::SetupCopyOEMInfA(const std::string& infPath, const char* mediaLocation, DWORD mediaType,
                                        DWORD copyStyle)
{
    // No destination name is returned to the caller; only success or failure comes back.
    return ::SetupCopyOEMInfA(infPath.c_str(), mediaLocation, mediaType, copyStyle, nullptr, 0, nullptr, nullptr);
}

HINF Win32SetupSystem::SetupOpenInfFileA(const std::string& infPath, const char* infClass, DWORD style)
{
    const ::HINF inf = ::SetupOpenInfFileA(infPath.c_str(), infClass, style, nullptr);
    // INVALID_HANDLE_VALUE becomes nullptr, as it does for device sets.
    return inf == INVALID_HANDLE_VALUE ? nullptr : inf;
}

void Win32SetupSystem::SetupCloseInfFile(HINF inf) { ::SetupCloseInfFile(inf); }

// The returned context is handed to SetupInstallFromInfSectionA and is released with
// SetupTermDefaultQueueCallback.
QueueCallbackContext Win32SetupSystem::SetupInitDefaultQueueCallback(HWND owner)
{
    return ::SetupInitDefaultQueueCallback(WinWindow(owner));
}

void Win32SetupSystem::SetupTermDefaultQueueCallback(QueueCallbackContext context)
{
    ::SetupTermDefaultQueueCallback(context);
}

BOOL Win32SetupSystem::SetupInstallFromInfSectionA(HWND owner, HINF inf, const std::string& section, UINT flags,
                                                   const std::string& sourceRoot, UINT copyFlags,
                                                   QueueCallbackContext context)
{
    // Installs with the default queue callback and the given context, with no relative key root
    // and no device.
    return ::SetupInstallFromInfSectionA(WinWindow(owner), inf, section.c_str(), flags, nullptr, sourceRoot.c_str(),
                                         copyFlags, ::SetupDefaultQueueCallbackA, context, nullptr, nullptr);
}

std::optional<std::string> Win32SetupSystem::GetWindowsDirectoryA()
{
    // The first call returns the size including the terminator; the second returns the length
    // without it.
    const UINT needed = ::GetWindowsDirectoryA(nullptr, 0);
    if (needed == 0)
        return std::nullopt;
    std::string directory(needed, '\0');
    const UINT length = ::GetWindowsDirectoryA(directory.data(), needed);
    // A length at or above needed means the buffer was too small, so the result is treated as a
    // failure.
    if (length == 0 || length >= needed)
        return std::nullopt;
    // Drops the terminator: for a needed size of 11, the length is 10 and the string keeps 10
    // characters.
    directory.resize(length);
    return directory;
}

BOOL Win32SetupSystem::CopyFileA(const std::string& from, const std::string& to, BOOL failIfExists)
{
    return ::CopyFileA(from.c_str(), to.c_str(), failIfExists);
}

BOOL Win32SetupSystem::DeleteFileA(const std::string& path) { return ::DeleteFileA(path.c_str()); }

LONG Win32SetupSystem::RegOpenKeyExA(HKEY parent, const std::string& subKey, DWORD options, REGSAM access, HKEY& result)
{
    ::HKEY key = nullptr;
    const LONG status = ::RegOpenKeyExA(WinKey(parent), subKey.c_str(), options, access, &key);
    // The out key is set to null on any failure, so callers never receive a stale handle.
    result = status == ERROR_SUCCESS ? key : nullptr;
    return status;
}

LONG Win32SetupSystem::RegEnumKeyA(HKEY key, DWORD index, std::string& name)
{
    char buffer[256]; // a key name has at most 255 characters
    // sizeof buffer is 256, which leaves room for the terminator.
    const LONG status = ::RegEnumKeyA(WinKey(key), index, buffer, sizeof buffer);
    if (status == ERROR_SUCCESS)
        name = FromArray(buffer);
    return status;
}

LONG Win32SetupSystem::RegQueryValueExA(HKEY key, const std::string& name, DWORD* type, std::span<BYTE> data,
                                        DWORD& size)
{
    ::DWORD valueType = 0;
    ::DWORD length = static_cast<::DWORD>(data.size());
    // An empty span passes a null data pointer with length 0, a size query. With a buffer that is
    // too small the call returns ERROR_MORE_DATA, and in both cases length comes back as the
    // needed size.
    const LONG status = ::RegQueryValueExA(WinKey(key), name.c_str(), nullptr, &valueType,
                                           data.empty() ? nullptr : data.data(), &length);
    if (type)
        *type = valueType;
    // size is updated whatever the status, which is how the size query reports its answer.
    size = length;
    return status;
}

LONG Win32SetupSystem::RegSetValueExA(HKEY key, const std::string& name, DWORD type, std::span<const BYTE> data)
{
    return ::RegSetValueExA(WinKey(key), name.c_str(), 0, type, data.data(), static_cast<::DWORD>(data.size()));
}

LONG Win32SetupSystem::RegCloseKey(HKEY key) { return ::RegCloseKey(WinKey(key)); }

CONFIGRET Win32SetupSystem::CM_Locate_DevNodeA(DEVINST& node, const std::string& deviceId, ULONG flags)
{
    ::DEVINST located = 0;
    // The id is copied into a writable, null-terminated buffer because CM_Locate_DevNodeA takes a
    // non-const char pointer.
    std::vector<char> id(deviceId.begin(), deviceId.end());
    id.push_back('\0');
    const CONFIGRET result = ::CM_Locate_DevNodeA(&located, id.data(), flags);
    // node is written even on failure, with 0 if Windows left located unchanged.
    node = located;
    return result;
}

CONFIGRET Win32SetupSystem::CM_Reenumerate_DevNode(DEVINST node, ULONG flags)
{
    return ::CM_Reenumerate_DevNode(node, flags);
}

CONFIGRET Win32SetupSystem::CM_Enumerate_EnumeratorsA(ULONG index, std::string& name)
{
    char buffer[MAX_DEVICE_ID_LEN]; // the longest enumerator name Windows hands out
    ::ULONG length = sizeof buffer;
    const CONFIGRET result = ::CM_Enumerate_EnumeratorsA(index, buffer, &length, 0);
    if (result == CR_SUCCESS)
        name = FromArray(buffer);
    return result;
}

CONFIGRET Win32SetupSystem::CM_Get_Device_ID_List_SizeA(ULONG& length, const std::string& filter, ULONG flags)
{
    ::ULONG size = 0;
    const CONFIGRET result = ::CM_Get_Device_ID_List_SizeA(&size, filter.c_str(), flags);
    length = size;
    return result;
}

CONFIGRET Win32SetupSystem::CM_Get_Device_ID_ListA(const std::string& filter, std::span<char> buffer, ULONG flags)
{
    return ::CM_Get_Device_ID_ListA(filter.c_str(), buffer.data(), static_cast<::ULONG>(buffer.size()), flags);
}

CONFIGRET Win32SetupSystem::CM_Get_Device_IDA(DEVINST node, std::string& deviceId)
{
    ::ULONG length = 0;
    // The reported size excludes the terminator, so the buffer holds one byte more: a 20-character
    // id gets 21 bytes.
    CONFIGRET result = ::CM_Get_Device_ID_Size(&length, node, 0);
    if (result != CR_SUCCESS)
        return result;
    std::vector<char> buffer(length + 1, '\0');
    result = ::CM_Get_Device_IDA(node, buffer.data(), static_cast<::ULONG>(buffer.size()), 0);
    if (result == CR_SUCCESS)
        deviceId.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return result;
}

} // namespace nexinst
