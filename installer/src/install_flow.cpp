#include "nexinst/install_flow.h"

#include "nexinst/handles.h"
#include "nexinst/win_constants.h"

namespace nexinst {

namespace {

// Destroys the compatible-driver list of a device when the install attempt ends, built or not.
class CompatibleDriverList {
public:
    CompatibleDriverList(SetupSystem& system, HDEVINFO set, SP_DEVINFO_DATA& device)
        : m_system(system), m_set(set), m_device(device)
    {}
    CompatibleDriverList(const CompatibleDriverList&) = delete;
    CompatibleDriverList& operator=(const CompatibleDriverList&) = delete;
    ~CompatibleDriverList() { m_system.SetupDiDestroyDriverInfoList(m_set, &m_device, SPDIT_COMPATDRIVER); }

private:
    SetupSystem& m_system;
    HDEVINFO m_set;
    SP_DEVINFO_DATA& m_device;
};

} // namespace

bool InstallFlow::IsDeviceInstallInProgress() const
{
    const RuntimeCall<DWORD> wait = m_system.CMP_WaitNoPendingInstallEvents(0);
    // Without SetupAPI nothing can be installed, so it counts as busy; an older one without the
    // procedure has nothing to wait for.
    if (wait.lookup != Lookup::Called)
        return wait.lookup == Lookup::LibraryMissing;
    return wait.result == WAIT_TIMEOUT;
}

bool InstallFlow::InstallDevice(const std::string& infPath, const std::string& hardwareId, const std::string& section,
                                HWND parent)
{
    if (IsDeviceInstallInProgress()) {
        m_tracer.DebugTrace("InstallDevice: installations pending\n");
        return false;
    }
    if (!m_platform.IsInstallableOnThisPlatform()) {
        m_tracer.DebugTrace("InstallDevice: unsupported platform 0x%x\n", static_cast<unsigned>(m_platform.Code()));
        return false;
    }
    m_previous.FixAllPrevInstall(); // a repair only; the install goes ahead either way
    return InstallDeviceDriver(infPath, hardwareId, section, parent);
}

bool InstallFlow::InstallDeviceDriver(const std::string& infPath, const std::string& hardwareId,
                                      const std::string& section, HWND parent) const
{
    if (!m_files.PreInstallDriverFiles(infPath, section, m_platform.Is9x(), true, parent))
        return false;

    bool broken = false;
    bool installed = m_previous.IsInstalledEx(hardwareId, broken);
    if (broken && m_platform.Is9x()) {
        m_search.RemoveUSBDevice(hardwareId);
        installed = false;
    }
    const bool present = m_search.FindExistingDevice(hardwareId);
    m_tracer.DebugTrace("InstallDeviceDriver: installed %d, broken %d, present %d\n", installed, broken, present);

    if (!installed)
        m_files.RebuildDriverDataBase();
    if (present)
        return BindDriver(hardwareId, infPath, parent);

    PrepareForArrival(infPath, section, parent, installed);
    m_search.HardwareUpateList();
    return true;
}

void InstallFlow::PrepareForArrival(const std::string& infPath, const std::string& section, HWND parent,
                                    bool wasInstalled) const
{
    if (m_platform.IsNt()) {
        m_files.PreInstallDriverFiles(infPath, section, true, false, parent);
    } else if (wasInstalled && m_platform.Code() == PLATFORM_WIN98) {
        // Windows 98 finds drivers through its index of the INF folder; without it, the
        // index is rebuilt and includes the new INF when the device arrives.
        m_files.RebuildDriverDataBase();
    }
}

bool InstallFlow::BindDriver(const std::string& hardwareId, const std::string& infPath, HWND parent) const
{
    return m_platform.IsNt() ? InstallDriverNT(hardwareId, infPath, parent)
                             : InstallDriver9x(hardwareId, infPath, parent);
}

bool InstallFlow::InstallDriverNT(const std::string& hardwareId, const std::string& infPath, HWND parent) const
{
    if (m_platform.Is9x())
        return false;
    // No forcing: Windows keeps a driver it ranks better than ours.
    const RuntimeCall<BOOL> update = m_system.UpdateDriverForPlugAndPlayDevicesA(parent, hardwareId, infPath, 0);
    if (update.lookup == Lookup::LibraryMissing) {
        // No driver was bound: the caller must not take it for done.
        m_system.SetLastError(ERROR_MOD_NOT_FOUND);
        m_tracer.TraceLastError("LoadLibrary(newdev.dll)");
    }
    if (update.lookup != Lookup::Called)
        return false;
    if (!update.result)
        m_tracer.TraceLastError("UpdateDriverForPlugAndPlayDevices");
    return update.result != FALSE;
}

bool InstallFlow::InstallDriver9x(const std::string& hardwareId, const std::string& infPath, HWND parent) const
{
    GUID infClass;
    if (!m_system.SetupDiGetINFClassA(infPath, infClass)) {
        m_tracer.TraceLastError("GetINFClass");
        return false;
    }
    DWORD outcome = ERROR_SUCCESS;
    {
        const DeviceInfoList set(m_system, m_system.SetupDiGetClassDevsA(&infClass, nullptr, nullptr, DIGCF_PRESENT));
        if (!set) {
            m_tracer.TraceLastError("GetClassDevs(All Present USB Devices)");
            return false;
        }
        SP_DEVINFO_DATA device;
        const CompatibleDriverList drivers(m_system, set.get(), device);
        SelectAndInstallDriver(set.get(), device, hardwareId, infPath, parent);
        outcome = m_system.GetLastError();
    }
    m_system.SetLastError(outcome);
    return outcome == ERROR_SUCCESS;
}

void InstallFlow::SelectAndInstallDriver(HDEVINFO set, SP_DEVINFO_DATA& device, const std::string& hardwareId,
                                         const std::string& infPath, HWND parent) const
{
    // Not finding the device leaves its record zeroed, and the steps below then fail on it.
    const bool found = m_search.FindDeviceAt(set, hardwareId.c_str(), &device);
    m_tracer.DebugTrace("InstallDriver9x: device %s\n", found ? "found" : "not found");

    DeviceInstallParams params;
    if (!m_system.SetupDiGetDeviceInstallParamsA(set, &device, params)) {
        m_tracer.TraceLastError("SetupDiGetDeviceInstallParams");
        return;
    }
    // Only the given INF is searched, and its files are already in place.
    params.Flags = DI_ENUMSINGLEINF | DI_NOFILECOPY;
    params.hwndParent = parent;
    params.DriverPath = infPath;
    if (infPath.size() >= MAX_PATH) {
        // The parameter record holds a path of at most MAX_PATH characters with its terminator.
        m_system.SetLastError(ERROR_FILENAME_EXCED_RANGE);
        m_tracer.TraceLastError("SetupDiGetDeviceInstallParams2");
        return;
    }
    if (!m_system.SetupDiSetDeviceInstallParamsA(set, &device, params)) {
        m_tracer.TraceLastError("SetupDiGetDeviceInstallParams2");
        return;
    }
    if (!m_system.SetupDiSetSelectedDevice(set, &device)) {
        m_tracer.TraceLastError("SetupDiSelectedDevice");
        return;
    }
    if (!m_system.SetupDiBuildDriverInfoList(set, &device, SPDIT_COMPATDRIVER)) {
        m_tracer.TraceLastError("SetupDiBuildDriverInfoList");
        return;
    }
    if (!SelectMatchingDriver(set, device, hardwareId))
        return;
    m_tracer.TraceLastError("SetupDiEnumDriverInfo");
    // Installed even when no driver matched: Windows then installs the one it selects.
    if (!m_system.SetupDiInstallDevice(set, &device))
        m_tracer.TraceLastError("SetupDiInstallDevice");
}

// False when a step failed so that the install must not be attempted.
bool InstallFlow::SelectMatchingDriver(HDEVINFO set, SP_DEVINFO_DATA& device, const std::string& hardwareId) const
{
    for (DWORD index = 0;; ++index) {
        DriverInfo driver;
        if (!m_system.SetupDiEnumDriverInfoA(set, &device, SPDIT_COMPATDRIVER, index, driver))
            return true;
        DWORD required = 0;
        if (!m_system.SetupDiGetDriverInfoDetailA(set, &device, driver, nullptr, 0, &required) &&
            m_system.GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            continue;
        }
        DriverInfoDetail detail;
        if (!m_system.SetupDiGetDriverInfoDetailA(set, &device, driver, &detail, required, nullptr)) {
            m_tracer.TraceLastError("SetupDiGetDriverInfoDetail");
            return false;
        }
        if (m_text.EqualsNoCase(detail.HardwareID, hardwareId)) {
            if (!m_system.SetupDiSetSelectedDriverA(set, &device, driver)) {
                m_tracer.TraceLastError("SetupDiSetSelectedDriver");
                return false;
            }
            return true;
        }
    }
}

} // namespace nexinst
