/*
 * Implements in memory the SetupAPI, registry, configuration-manager and file calls the installer
 * makes, so tests can run its flows and inspect what happened. Each call appends a line to m_log,
 * which Calls filters by function name. Failures are planted by name in failures and applied
 * through Planted, which also sets the last error the way Fail does. Device sets, INF files,
 * registry keys and queue contexts draw handles from one counter and are kept in separate
 * containers, so OpenHandles can tell whether the code under test released them all. Device
 * records link back to devices through DevInst, and driver records link to compatibleDrivers
 * through Reserved.
 */
#include "fake_setup_system.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "nexinst/win_constants.h"

namespace nexinst::testing {

namespace {

// Folds ASCII lower case to upper case only; every other byte, including bytes of double-byte
// characters, compares as it is.
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Case-insensitive prefix test; RegEnumKeyA uses it to find subkeys of a key.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

// Lower-case hex with a 0x prefix and no padding: 16 becomes 0x10, the way the expected log lines
// spell flags.
std::string Hex(DWORD value)
{
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

// The error returned for any handle the fake does not know.
constexpr DWORD kInvalidHandle = 6;

} // namespace

// Case-insensitive ordering: keys that differ only in ASCII case are equivalent under it.
bool NoCaseLess::operator()(std::string_view a, std::string_view b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Fold(x) < Fold(y); });
}

// Builds a double-NUL-terminated list: {"A","B"} gives A, NUL, B, NUL, NUL (5 bytes), and an empty
// vector gives a single NUL.
std::string MultiString(const std::vector<std::string>& strings)
{
    std::string list;
    for (const std::string& text : strings) {
        list += text;
        list += '\0';
    }
    list += '\0';
    return list;
}

FakeSetupSystem::FakeSetupSystem() = default;

// The entry's first word is the function name that Calls matches on.
void FakeSetupSystem::Record(std::string entry) { m_log.push_back(std::move(entry)); }

// Returns whatever code was planted under key, even ERROR_SUCCESS, without touching the last
// error; the registry calls use it because they return codes instead.
std::optional<DWORD> FakeSetupSystem::PlantedError(const std::string& key) const
{
    const auto failure = failures.find(key);
    if (failure == failures.end())
        return std::nullopt;
    return failure->second;
}

// Like PlantedError, but also stores the planted code as the last error, so the caller only has to
// return its failure value.
bool FakeSetupSystem::Planted(const std::string& key)
{
    const auto error = PlantedError(key);
    if (error)
        m_lastError = *error;
    return error.has_value();
}

// Sets the last error and returns FALSE, so a call can end with Fail(code); where bool is
// returned, the result converts to false.
BOOL FakeSetupSystem::Fail(DWORD error)
{
    m_lastError = error;
    return FALSE;
}

// SetupAPI clears the thread's last error when it succeeds.
BOOL FakeSetupSystem::Succeed()
{
    m_lastError = ERROR_SUCCESS;
    return TRUE;
}

// The name is the entry up to its first space, or the whole entry when it has none; matches keep
// the order in which they were recorded.
std::vector<std::string> FakeSetupSystem::Calls(std::initializer_list<std::string_view> names) const
{
    std::vector<std::string> calls;
    for (const std::string& entry : m_log) {
        const std::string_view name = std::string_view(entry).substr(0, entry.find(' '));
        if (std::find(names.begin(), names.end(), name) != names.end())
            calls.push_back(entry);
    }
    return calls;
}

bool FakeSetupSystem::Traced(const std::string& line) const
{
    return std::find(m_debugLines.begin(), m_debugLines.end(), line) != m_debugLines.end();
}

// True for any traced failure under label, whatever code and message follow it.
bool FakeSetupSystem::TracedFailure(const std::string& label) const
{
    const std::string start = label + " FAILURE: (";
    return std::any_of(m_debugLines.begin(), m_debugLines.end(),
                       [&](const std::string& line) { return line.starts_with(start); });
}

// Zero only when every set, key, INF and queue context that was opened has also been released.
std::size_t FakeSetupSystem::OpenHandles() const
{
    return m_sets.size() + m_openKeys.size() + m_openInfs.size() + m_queueContexts.size();
}

// Records unknown codes as well; for those it returns nullopt and leaves the last error alone.
std::optional<std::string> FakeSetupSystem::FormatMessageA(DWORD code)
{
    Record("FormatMessageA " + std::to_string(code));
    const auto message = messages.find(code);
    if (message == messages.end())
        return std::nullopt;
    m_lastError = ERROR_SUCCESS; // a system call in between must not matter to the caller
    return message->second;
}

// Both ends of each range are included; with no ranges, no byte is a lead byte.
bool FakeSetupSystem::IsDBCSLeadByte(BYTE value)
{
    return std::any_of(leadByteRanges.begin(), leadByteRanges.end(),
                       [value](const auto& range) { return value >= range.first && value <= range.second; });
}

// A missing version fails with ERROR_INVALID_PARAMETER; success leaves the last error as it was.
bool FakeSetupSystem::GetVersionExA(OsVersion& result)
{
    Record("GetVersionExA");
    if (!version)
        return Fail(ERROR_INVALID_PARAMETER);
    result = *version;
    return true;
}

RuntimeCall<DWORD> FakeSetupSystem::CMP_WaitNoPendingInstallEvents(DWORD timeoutMs)
{
    Record("CMP_WaitNoPendingInstallEvents " + std::to_string(timeoutMs));
    // The call is recorded even when the function cannot be found; the result is waitResult only
    // when the lookup reaches the call, and 0 otherwise.
    return {waitLookup, waitLookup == Lookup::Called ? waitResult : 0};
}

RuntimeCall<BOOL> FakeSetupSystem::UpdateDriverForPlugAndPlayDevicesA(HWND, const std::string& hardwareId,
                                                                      const std::string& infPath, DWORD installFlags)
{
    Record("UpdateDriverForPlugAndPlayDevicesA " + hardwareId + " " + infPath + " flags=" + Hex(installFlags));
    // Recorded before the lookup is checked, so a missing library or function still shows the
    // attempt; only a reached call changes the last error.
    if (newdevLookup != Lookup::Called)
        return {newdevLookup, FALSE};
    m_lastError = updateResult ? ERROR_SUCCESS : updateError;
    return {Lookup::Called, updateResult};
}

// --- device information sets ---

HDEVINFO FakeSetupSystem::SetupDiGetClassDevsA(const GUID* classGuid, const char* enumerator, HWND, DWORD flags)
{
    // The entry shows "class " when a GUID is passed and the enumerator text when one is given,
    // then the flags.
    Record(std::string("SetupDiGetClassDevsA ") + (classGuid ? "class " : "") + (enumerator ? enumerator : "") +
           "flags=" + Hex(flags));
    if (Planted("SetupDiGetClassDevsA"))
        return nullptr;
    std::vector<std::size_t> members;
    for (std::size_t index = 0; index < devices.size(); ++index) {
        const FakeDevice& device = devices[index];
        // With DIGCF_PRESENT, devices that are not present, or that SetupDiRemoveDevice removed,
        // are left out.
        if ((flags & DIGCF_PRESENT) && (!device.present || device.removed))
            continue;
        // Without DIGCF_ALLCLASSES a device must match the class GUID, and a null GUID then admits
        // none.
        if (!(flags & DIGCF_ALLCLASSES) && (!classGuid || !(device.classGuid == *classGuid)))
            continue;
        members.push_back(index);
    }
    // Because the counter is shared with INF, key and queue-context handles, no two open handles
    // are equal. A set is created even when it has no members.
    const auto set = reinterpret_cast<HDEVINFO>(m_nextHandle++);
    m_sets[set] = std::move(members);
    Succeed();
    return set;
}

BOOL FakeSetupSystem::SetupDiDestroyDeviceInfoList(HDEVINFO set)
{
    Record("SetupDiDestroyDeviceInfoList");
    // Destroying an unknown or already destroyed set fails with kInvalidHandle.
    return m_sets.erase(set) ? Succeed() : Fail(kInvalidHandle);
}

BOOL FakeSetupSystem::SetupDiEnumDeviceInfo(HDEVINFO set, DWORD index, SP_DEVINFO_DATA& device)
{
    Record("SetupDiEnumDeviceInfo " + std::to_string(index));
    const auto members = m_sets.find(set);
    if (members == m_sets.end())
        return Fail(kInvalidHandle);
    // The caller must have set cbSize, or the call fails with ERROR_INVALID_PARAMETER.
    if (device.cbSize != sizeof(SP_DEVINFO_DATA))
        return Fail(ERROR_INVALID_PARAMETER);
    if (index >= members->second.size())
        return Fail(ERROR_NO_MORE_ITEMS);
    const std::size_t deviceIndex = members->second[index];
    device.ClassGuid = devices[deviceIndex].classGuid;
    // DevInst and Reserved are the device's index plus one, so a record never filled in (zero)
    // never resolves; devices[1] becomes dev=2.
    device.DevInst = static_cast<DEVINST>(deviceIndex + 1);
    device.Reserved = deviceIndex + 1;
    return Succeed();
}

FakeDevice* FakeSetupSystem::DeviceOf(HDEVINFO set, const SP_DEVINFO_DATA* device)
{
    // Maps a record back to its FakeDevice through DevInst minus one. An unknown set, a null
    // record, a wrong cbSize, DevInst 0 or a device outside this set all give nullptr.
    const auto members = m_sets.find(set);
    if (members == m_sets.end() || !device || device->cbSize != sizeof(SP_DEVINFO_DATA))
        return nullptr;
    const std::size_t index = device->DevInst - 1;
    if (device->DevInst == 0 ||
        std::find(members->second.begin(), members->second.end(), index) == members->second.end()) {
        return nullptr;
    }
    return &devices[index];
}

std::string FakeSetupSystem::DeviceName(const SP_DEVINFO_DATA* device) const
{
    // A null record prints as dev=0, the same as a blank one.
    return "dev=" + std::to_string(device ? device->DevInst : 0);
}

BOOL FakeSetupSystem::DeviceStep(const std::string& call, const std::string& details, HDEVINFO set,
                                 const SP_DEVINFO_DATA* device)
{
    // Shared body of the plain device steps: record first, then a planted failure takes precedence
    // over the device check, so a step can be failed even on a valid record.
    Record(call + " " + details);
    if (Planted(call))
        return FALSE;
    return DeviceOf(set, device) ? Succeed() : Fail(ERROR_INVALID_PARAMETER);
}

BOOL FakeSetupSystem::SetupDiGetDeviceRegistryPropertyA(HDEVINFO set, const SP_DEVINFO_DATA& record, DWORD property,
                                                        std::span<BYTE> buffer, DWORD* requiredSize)
{
    Record("SetupDiGetDeviceRegistryPropertyA " + DeviceName(&record) + " prop=" + std::to_string(property) +
           " size=" + std::to_string(buffer.size()));
    FakeDevice* device = DeviceOf(set, &record);
    if (!device)
        return Fail(ERROR_INVALID_PARAMETER);

    std::string value;
    // Hardware IDs are returned exactly as stored, with no terminator added. The description gets
    // one NUL, and config flags are the raw bytes of the DWORD.
    if (property == SPDRP_HARDWAREID && device->hardwareIds) {
        value = *device->hardwareIds;
    } else if (property == SPDRP_DEVICEDESC && device->description) {
        value = *device->description + '\0';
    } else if (property == SPDRP_CONFIGFLAGS && device->configFlags) {
        value.assign(reinterpret_cast<const char*>(&*device->configFlags), sizeof(DWORD));
    } else {
        return Fail(ERROR_INVALID_DATA);
    }
    // sizeQueryError applies only to the empty-buffer size query, and readError only to reads with
    // a buffer.
    if (buffer.empty() && device->sizeQueryError)
        return Fail(*device->sizeQueryError);
    if (!buffer.empty() && device->readError)
        return Fail(*device->readError);

    DWORD required = static_cast<DWORD>(value.size());
    // Each understated size reports one byte less than needed, while the copy below still needs
    // the full size. A 10-byte value reports 9, and a read with 9 bytes then fails with
    // ERROR_INSUFFICIENT_BUFFER.
    if (device->understatedSizes > 0) {
        --device->understatedSizes;
        required -= 1;
    }
    // The required size is reported even when the buffer is too small, as a size query expects.
    if (requiredSize)
        *requiredSize = required;
    if (buffer.size() < value.size())
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::copy(value.begin(), value.end(), buffer.begin());
    return Succeed();
}

BOOL FakeSetupSystem::SetupDiRemoveDevice(HDEVINFO set, SP_DEVINFO_DATA& record)
{
    Record("SetupDiRemoveDevice " + DeviceName(&record));
    FakeDevice* device = DeviceOf(set, &record);
    if (!device)
        return Fail(ERROR_INVALID_PARAMETER);
    if (device->removalFails)
        return Fail(ERROR_ACCESS_DENIED);
    // A removed device drops out of later present-only sets.
    device->removed = true;
    return Succeed();
}

BOOL FakeSetupSystem::SetupDiDeleteDevRegKey(HDEVINFO set, SP_DEVINFO_DATA& record, DWORD scope, DWORD hwProfile,
                                             DWORD keyType)
{
    Record("SetupDiDeleteDevRegKey " + DeviceName(&record) + " scope=" + std::to_string(scope) +
           " profile=" + std::to_string(hwProfile) + " type=" + std::to_string(keyType));
    // Same order as DeviceStep: a planted failure first, then the record check.
    if (Planted("SetupDiDeleteDevRegKey"))
        return FALSE;
    return DeviceOf(set, &record) ? Succeed() : Fail(ERROR_INVALID_PARAMETER);
}

// --- driver selection ---

BOOL FakeSetupSystem::SetupDiGetINFClassA(const std::string& infPath, GUID& classGuid)
{
    Record("SetupDiGetINFClassA " + infPath);
    // An unset infClass makes the INF's class unreadable, failing with ERROR_FILE_NOT_FOUND.
    if (!infClass)
        return Fail(ERROR_FILE_NOT_FOUND);
    classGuid = *infClass;
    return Succeed();
}

BOOL FakeSetupSystem::SetupDiGetDeviceInstallParamsA(HDEVINFO set, SP_DEVINFO_DATA* device, DeviceInstallParams& params)
{
    Record("SetupDiGetDeviceInstallParamsA " + DeviceName(device));
    // The planted failure is checked before the device, so this step fails as planted even for a
    // valid record.
    if (Planted("SetupDiGetDeviceInstallParamsA"))
        return FALSE;
    if (!DeviceOf(set, device))
        return Fail(ERROR_INVALID_PARAMETER);
    params.Flags = 0x4; // whatever Windows had: the install must replace it
    // FileQueue points at this fake, so SetupDiSetDeviceInstallParamsA can log whether the record
    // read here came back (kept) or was rebuilt (lost). The old DriverPath shows in the log
    // whether the path was overwritten.
    params.FileQueue = this;
    params.DriverPath = "C:\\OLD";
    return Succeed();
}

BOOL FakeSetupSystem::SetupDiSetDeviceInstallParamsA(HDEVINFO set, SP_DEVINFO_DATA* device,
                                                     const DeviceInstallParams& params)
{
    const std::string details = DeviceName(device) + " flags=" + Hex(params.Flags) + " path=" + params.DriverPath +
                                (params.FileQueue == this ? " kept" : " lost");
    return DeviceStep("SetupDiSetDeviceInstallParamsA", details, set, device);
}

BOOL FakeSetupSystem::SetupDiSetSelectedDevice(HDEVINFO set, SP_DEVINFO_DATA* device)
{
    return DeviceStep("SetupDiSetSelectedDevice", DeviceName(device), set, device);
}

BOOL FakeSetupSystem::SetupDiBuildDriverInfoList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType)
{
    return DeviceStep("SetupDiBuildDriverInfoList", DeviceName(device) + " type=" + std::to_string(driverType), set,
                      device);
}

BOOL FakeSetupSystem::SetupDiEnumDriverInfoA(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD, DWORD index,
                                             DriverInfo& driver)
{
    Record("SetupDiEnumDriverInfoA " + std::to_string(index));
    // No planted failure applies here; an index past compatibleDrivers ends the scan with
    // ERROR_NO_MORE_ITEMS.
    if (!DeviceOf(set, device))
        return Fail(ERROR_INVALID_PARAMETER);
    if (index >= compatibleDrivers.size())
        return Fail(ERROR_NO_MORE_ITEMS);
    // The detail and select calls find the FakeDriver again through Reserved, which is the index
    // plus one.
    driver.Reserved = index + 1;
    driver.Description = "driver " + std::to_string(index);
    return Succeed();
}

BOOL FakeSetupSystem::SetupDiGetDriverInfoDetailA(HDEVINFO set, SP_DEVINFO_DATA* device, const DriverInfo& driver,
                                                  DriverInfoDetail* detail, DWORD detailSize, DWORD* requiredSize)
{
    Record("SetupDiGetDriverInfoDetailA " + std::to_string(driver.Reserved - 1) +
           " size=" + std::to_string(detailSize));
    if (!DeviceOf(set, device) || driver.Reserved == 0 || driver.Reserved > compatibleDrivers.size()) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const FakeDriver& fake = compatibleDrivers[driver.Reserved - 1];
    // 800 plus the hardware ID's length: 821 for a 21-character ID.
    const DWORD size = static_cast<DWORD>(800 + fake.hardwareId.size());
    // A size query (null detail) always fails after reporting the size, with the driver's
    // sizeQueryError or else ERROR_INSUFFICIENT_BUFFER.
    if (!detail) {
        if (requiredSize)
            *requiredSize = size;
        return Fail(fake.sizeQueryError.value_or(ERROR_INSUFFICIENT_BUFFER));
    }
    // A planted failure applies only to the sized read.
    if (Planted("SetupDiGetDriverInfoDetailA"))
        return FALSE;
    if (detailSize < size)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    detail->HardwareID = fake.hardwareId;
    return Succeed();
}

BOOL FakeSetupSystem::SetupDiSetSelectedDriverA(HDEVINFO set, SP_DEVINFO_DATA* device, DriverInfo& driver)
{
    return DeviceStep("SetupDiSetSelectedDriverA", std::to_string(driver.Reserved - 1), set, device);
}

BOOL FakeSetupSystem::SetupDiInstallDevice(HDEVINFO set, SP_DEVINFO_DATA* device)
{
    return DeviceStep("SetupDiInstallDevice", DeviceName(device), set, device);
}

BOOL FakeSetupSystem::SetupDiDestroyDriverInfoList(HDEVINFO set, SP_DEVINFO_DATA* device, DWORD driverType)
{
    Record("SetupDiDestroyDriverInfoList " + DeviceName(device) + " type=" + std::to_string(driverType));
    // Only the set is checked, so a blank or foreign record still destroys without error.
    if (!m_sets.contains(set))
        return Fail(kInvalidHandle);
    return Succeed();
}

// --- INF files ---

BOOL FakeSetupSystem::SetupCopyOEMInfA(const std::string& infPath, const char* mediaLocation, DWORD mediaType,
                                       DWORD copyStyle)
{
    Record("SetupCopyOEMInfA " + infPath + (mediaLocation ? " media" : "") + " type=" + std::to_string(mediaType) +
           " style=" + Hex(copyStyle));
    if (Planted("SetupCopyOEMInfA"))
        return FALSE;
    // A no-overwrite copy of an INF already in oemInfs fails with ERROR_FILE_EXISTS, and a
    // replace-only copy of one not in it fails with ERROR_FILE_NOT_FOUND.
    const bool copiedBefore = oemInfs.contains(infPath);
    if ((copyStyle & SP_COPY_NOOVERWRITE) && copiedBefore)
        return Fail(ERROR_FILE_EXISTS);
    if ((copyStyle & SP_COPY_REPLACEONLY) && !copiedBefore)
        return Fail(ERROR_FILE_NOT_FOUND);
    oemInfs.insert(infPath);
    return Succeed();
}

HINF FakeSetupSystem::SetupOpenInfFileA(const std::string& infPath, const char* infClass, DWORD style)
{
    Record("SetupOpenInfFileA " + infPath + (infClass ? " class" : "") + " style=" + Hex(style));
    if (Planted("SetupOpenInfFileA"))
        return nullptr;
    const auto inf = reinterpret_cast<HINF>(m_nextHandle++);
    m_openInfs.insert(inf);
    Succeed();
    return inf;
}

void FakeSetupSystem::SetupCloseInfFile(HINF inf)
{
    Record("SetupCloseInfFile");
    // Closing an unknown handle is ignored.
    m_openInfs.erase(inf);
}

QueueCallbackContext FakeSetupSystem::SetupInitDefaultQueueCallback(HWND owner)
{
    Record(std::string("SetupInitDefaultQueueCallback") + (owner ? " owner" : ""));
    // Success here sets no last error, unlike the other functions that open handles.
    if (Planted("SetupInitDefaultQueueCallback"))
        return nullptr;
    const auto context = reinterpret_cast<QueueCallbackContext>(m_nextHandle++);
    m_queueContexts.insert(context);
    return context;
}

void FakeSetupSystem::SetupTermDefaultQueueCallback(QueueCallbackContext context)
{
    Record("SetupTermDefaultQueueCallback");
    m_queueContexts.erase(context);
}

BOOL FakeSetupSystem::SetupInstallFromInfSectionA(HWND, HINF inf, const std::string& section, UINT flags,
                                                  const std::string& sourceRoot, UINT copyFlags,
                                                  QueueCallbackContext context)
{
    Record("SetupInstallFromInfSectionA " + section + " flags=" + Hex(flags) + " root=" + sourceRoot +
           " copy=" + Hex(copyFlags));
    // Both handles must still be open; this check comes before the planted failure.
    if (!m_openInfs.contains(inf) || !m_queueContexts.contains(context))
        return Fail(kInvalidHandle);
    if (Planted("SetupInstallFromInfSectionA"))
        return FALSE;
    return Succeed();
}

// --- files ---

std::optional<std::string> FakeSetupSystem::GetWindowsDirectoryA()
{
    Record("GetWindowsDirectoryA");
    // A null directory leaves ERROR_ACCESS_DENIED as the last error.
    if (!windowsDirectory)
        m_lastError = ERROR_ACCESS_DENIED;
    return windowsDirectory;
}

BOOL FakeSetupSystem::CopyFileA(const std::string& from, const std::string& to, BOOL failIfExists)
{
    Record("CopyFileA " + from + " " + to + (failIfExists ? " keep" : " replace"));
    if (Planted("CopyFileA"))
        return FALSE;
    // The source must exist, and with failIfExists an existing target fails with
    // ERROR_FILE_EXISTS; success leaves the last error as it was.
    if (!files.contains(from))
        return Fail(ERROR_FILE_NOT_FOUND);
    if (failIfExists && files.contains(to))
        return Fail(ERROR_FILE_EXISTS);
    files.insert(to);
    return TRUE;
}

BOOL FakeSetupSystem::DeleteFileA(const std::string& path)
{
    Record("DeleteFileA " + path);
    // Deleting a missing file fails with ERROR_FILE_NOT_FOUND.
    return files.erase(path) ? TRUE : Fail(ERROR_FILE_NOT_FOUND);
}

// --- registry ---

void FakeSetupSystem::AddKey(const std::string& path)
{
    // Creates every ancestor too: A\B\C adds A, A\B and A\B\C, so RegOpenKeyExA can open any
    // level.
    for (std::size_t separator = path.find('\\'); separator != std::string::npos;
         separator = path.find('\\', separator + 1)) {
        m_keys[path.substr(0, separator)];
    }
    m_keys[path];
}

void FakeSetupSystem::SetString(const std::string& path, const std::string& name, const std::string& value)
{
    AddKey(path);
    FakeValue& stored = m_keys[path][name];
    stored.type = REG_SZ;
    stored.data.assign(value.begin(), value.end());
    // REG_SZ data carries its terminating NUL.
    stored.data.push_back(0);
}

void FakeSetupSystem::SetDword(const std::string& path, const std::string& name, DWORD value)
{
    AddKey(path);
    FakeValue& stored = m_keys[path][name];
    stored.type = REG_DWORD;
    stored.data.resize(sizeof value);
    std::memcpy(stored.data.data(), &value, sizeof value);
}

std::optional<DWORD> FakeSetupSystem::Dword(const std::string& path, const std::string& name) const
{
    const auto key = m_keys.find(path);
    if (key == m_keys.end())
        return std::nullopt;
    const auto value = key->second.find(name);
    // Only a value of exactly four bytes reads as a DWORD; its type is not checked.
    if (value == key->second.end() || value->second.data.size() != sizeof(DWORD))
        return std::nullopt;
    DWORD result = 0;
    std::memcpy(&result, value->second.data.data(), sizeof result);
    return result;
}

bool FakeSetupSystem::KeyExists(const std::string& path) const { return m_keys.contains(path); }

std::optional<std::string> FakeSetupSystem::PathOf(HKEY key) const
{
    // HKEY_LOCAL_MACHINE is the root and maps to an empty path; any other key must be one that
    // RegOpenKeyExA opened.
    if (key == HKEY_LOCAL_MACHINE)
        return std::string();
    const auto open = m_openKeys.find(key);
    if (open == m_openKeys.end())
        return std::nullopt;
    return open->second;
}

LONG FakeSetupSystem::RegOpenKeyExA(HKEY parent, const std::string& subKey, DWORD, REGSAM access, HKEY& result)
{
    Record("RegOpenKeyExA " + subKey + " access=" + Hex(access));
    // Cleared first, so a failed open never leaves a usable handle in result.
    result = nullptr;
    const auto parentPath = PathOf(parent);
    if (!parentPath)
        return static_cast<LONG>(kInvalidHandle);
    const std::string path = parentPath->empty() ? subKey : *parentPath + "\\" + subKey;
    // Failures are planted per full path, keyed as "RegOpenKeyExA " plus the path, and come back
    // as the return code rather than the last error.
    if (const auto error = PlantedError("RegOpenKeyExA " + path))
        return static_cast<LONG>(*error);
    if (!KeyExists(path))
        return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    result = reinterpret_cast<HKEY>(m_nextHandle++);
    m_openKeys[result] = path;
    return static_cast<LONG>(ERROR_SUCCESS);
}

LONG FakeSetupSystem::RegEnumKeyA(HKEY key, DWORD index, std::string& name)
{
    Record("RegEnumKeyA " + std::to_string(index));
    const auto path = PathOf(key);
    if (!path)
        return static_cast<LONG>(kInvalidHandle);
    const std::string prefix = *path + "\\";
    DWORD seen = 0;
    for (const auto& [candidate, values] : m_keys) {
        // Only direct children count: a candidate must be longer than the prefix, start with it
        // ignoring case, and contain no further backslash. Index n is the n-th such child in
        // m_keys order.
        if (candidate.size() <= prefix.size() || !StartsWithNoCase(candidate, prefix))
            continue;
        const std::string child = candidate.substr(prefix.size());
        if (child.find('\\') != std::string::npos)
            continue;
        if (seen++ == index) {
            name = child;
            return static_cast<LONG>(ERROR_SUCCESS);
        }
    }
    return static_cast<LONG>(ERROR_NO_MORE_ITEMS);
}

LONG FakeSetupSystem::RegQueryValueExA(HKEY key, const std::string& name, DWORD* type, std::span<BYTE> data,
                                       DWORD& size)
{
    Record("RegQueryValueExA " + name);
    const auto path = PathOf(key);
    if (!path)
        return static_cast<LONG>(kInvalidHandle);
    if (const auto error = PlantedError("RegQueryValueExA " + name))
        return static_cast<LONG>(*error);
    const auto& values = m_keys[*path];
    const auto value = values.find(name);
    if (value == values.end())
        return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    if (type)
        *type = value->second.type;
    const DWORD stored = static_cast<DWORD>(value->second.data.size());
    // An empty buffer is a size query: it succeeds and reports the stored size. A buffer too small
    // gets ERROR_MORE_DATA, also with the size set.
    const bool sizeQuery = data.empty();
    const bool fits = data.size() >= stored;
    size = stored;
    if (sizeQuery)
        return static_cast<LONG>(ERROR_SUCCESS);
    if (!fits)
        return static_cast<LONG>(ERROR_MORE_DATA);
    std::memcpy(data.data(), value->second.data.data(), stored);
    return static_cast<LONG>(ERROR_SUCCESS);
}

LONG FakeSetupSystem::RegSetValueExA(HKEY key, const std::string& name, DWORD type, std::span<const BYTE> data)
{
    DWORD number = 0;
    // The logged value is the data read as a DWORD when it is four bytes long, and 0x0 otherwise.
    if (data.size() == sizeof number)
        std::memcpy(&number, data.data(), sizeof number);
    Record("RegSetValueExA " + name + " type=" + std::to_string(type) + " value=" + Hex(number));
    const auto path = PathOf(key);
    if (!path)
        return static_cast<LONG>(kInvalidHandle);
    if (const auto error = PlantedError("RegSetValueExA " + name))
        return static_cast<LONG>(*error);
    FakeValue& stored = m_keys[*path][name];
    stored.type = type;
    stored.data.assign(data.begin(), data.end());
    return static_cast<LONG>(ERROR_SUCCESS);
}

LONG FakeSetupSystem::RegCloseKey(HKEY key)
{
    Record("RegCloseKey");
    return m_openKeys.erase(key) ? static_cast<LONG>(ERROR_SUCCESS) : static_cast<LONG>(kInvalidHandle);
}

// --- configuration manager ---

CONFIGRET FakeSetupSystem::CM_Locate_DevNodeA(DEVINST& node, const std::string& deviceId, ULONG flags)
{
    Record("CM_Locate_DevNodeA " + deviceId + " flags=" + std::to_string(flags));
    const auto located = devNodes.find(deviceId);
    if (located == devNodes.end())
        return CR_NO_SUCH_DEVNODE;
    node = located->second;
    return CR_SUCCESS;
}

CONFIGRET FakeSetupSystem::CM_Reenumerate_DevNode(DEVINST node, ULONG flags)
{
    Record("CM_Reenumerate_DevNode " + std::to_string(node) + " flags=" + std::to_string(flags));
    // Always succeeds; only the log entry shows that reenumeration was asked for.
    return CR_SUCCESS;
}

CONFIGRET FakeSetupSystem::CM_Enumerate_EnumeratorsA(ULONG index, std::string& name)
{
    Record("CM_Enumerate_EnumeratorsA " + std::to_string(index));
    // An index past enumerators gives CR_NO_SUCH_VALUE before any planted failure is checked;
    // failures are planted per index.
    if (index >= enumerators.size())
        return CR_NO_SUCH_VALUE;
    if (Planted("CM_Enumerate_EnumeratorsA " + std::to_string(index)))
        return CR_NO_SUCH_DEVNODE;
    name = enumerators[index];
    return CR_SUCCESS;
}

CONFIGRET FakeSetupSystem::CM_Get_Device_ID_List_SizeA(ULONG& length, const std::string& filter, ULONG flags)
{
    Record("CM_Get_Device_ID_List_SizeA " + filter + " flags=" + std::to_string(flags));
    if (Planted("CM_Get_Device_ID_List_SizeA"))
        return CR_NO_SUCH_VALUE;
    const auto ids = deviceIdLists.find(filter);
    // A filter with no list reports 1, the length of an empty multi-string.
    length = static_cast<ULONG>(ids == deviceIdLists.end() ? 1 : MultiString(ids->second).size());
    return CR_SUCCESS;
}

CONFIGRET FakeSetupSystem::CM_Get_Device_ID_ListA(const std::string& filter, std::span<char> buffer, ULONG flags)
{
    Record("CM_Get_Device_ID_ListA " + filter + " flags=" + std::to_string(flags));
    if (Planted("CM_Get_Device_ID_ListA"))
        return CR_NO_SUCH_VALUE;
    const auto ids = deviceIdLists.find(filter);
    const std::string list = ids == deviceIdLists.end() ? std::string(1, '\0') : MultiString(ids->second);
    // A buffer shorter than the list fails with CR_NO_SUCH_VALUE.
    if (buffer.size() < list.size())
        return CR_NO_SUCH_VALUE;
    std::memcpy(buffer.data(), list.data(), list.size());
    return CR_SUCCESS;
}

CONFIGRET FakeSetupSystem::CM_Get_Device_IDA(DEVINST node, std::string& deviceId)
{
    Record("CM_Get_Device_IDA " + std::to_string(node));
    const auto id = devNodeIds.find(node);
    if (id == devNodeIds.end())
        return CR_NO_SUCH_DEVNODE;
    deviceId = id->second;
    return CR_SUCCESS;
}

} // namespace nexinst::testing
