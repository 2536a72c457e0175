/*
 * Looks up devices among all present devices by hardware id, removes them, re-enumerates USB root
 * hubs and judges device-change messages. Each search opens a fresh set of present devices, owned
 * by DeviceInfoList for the length of the call, and walks it with FindDeviceAt. The detected
 * platform decides how a device-change message is judged: on 98/Me the broadcast record is read,
 * and elsewhere a new search is made.
 */
#include "nexinst/device_search.h"

#include "nexinst/device_property.h"
#include "nexinst/win_constants.h"

namespace nexinst {

namespace {

std::span<const char> AsChars(const std::vector<BYTE>& data)
{
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

} // namespace

DeviceInfoList DeviceSearch::GetAllPresentDevices() const
{
    DeviceInfoList set(m_system,
                       m_system.SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT));
    // An empty list is still returned, and callers test it before use.
    if (!set)
        m_tracer.TraceLastError("GetClassDevs(All Present Devices)");
    return set;
}

bool DeviceSearch::FindDeviceAt(HDEVINFO set, const char* hardwareId, SP_DEVINFO_DATA* device) const
{
    if (!set || !hardwareId || !device)
        return false;
    // The walk ends when enumeration fails, at the end of the set or on an error. A failed
    // hardware-id read stops the whole search with false, while a device with no hardware id
    // yields empty data and matches nothing.
    for (DWORD index = 0;; ++index) {
        SP_DEVINFO_DATA candidate;
        candidate.cbSize = sizeof(SP_DEVINFO_DATA);
        if (!m_system.SetupDiEnumDeviceInfo(set, index, candidate))
            return false;

        const DeviceProperty ids = ReadDeviceProperty(m_system, m_tracer, set, candidate, SPDRP_HARDWAREID);
        if (ids.status == PropertyStatus::Failed)
            return false;
        for (std::string_view id : SplitMultiString(AsChars(ids.data))) {
            // Each id in the list is compared whole, ignoring case, so a shorter id that is only a
            // prefix of a listed id does not match.
            if (m_text.EqualsNoCase(id, hardwareId)) {
                *device = candidate;
                return true;
            }
        }
    }
}

bool DeviceSearch::FindExistingDevice(const std::string& hardwareId) const
{
    const DeviceInfoList set = GetAllPresentDevices();
    if (!set)
        return false;
    SP_DEVINFO_DATA device;
    return FindDeviceAt(set.get(), hardwareId.c_str(), &device);
}

bool DeviceSearch::RemoveDevice(HDEVINFO set, SP_DEVINFO_DATA& device) const
{
    if (!m_system.SetupDiRemoveDevice(set, device)) {
        m_tracer.TraceLastError("SetupDiRemoveDevice");
        return false;
    }
    // The device is already removed at this point, so a failure to delete its driver key is only
    // traced and the result stays true.
    if (!m_system.SetupDiDeleteDevRegKey(set, device, DICS_FLAG_GLOBAL, 0, DIREG_DRV)) {
        m_tracer.TraceLastError("SetupDiDeleteDevRegKey");
    }
    return true;
}

bool DeviceSearch::RemoveUSBDevice(const std::string& hardwareId) const
{
    const DeviceInfoList set = GetAllPresentDevices();
    if (!set)
        return false;
    SP_DEVINFO_DATA device;
    if (!FindDeviceAt(set.get(), hardwareId.c_str(), &device))
        return false;
    return RemoveDevice(set.get(), device);
}

bool DeviceSearch::EnumerateDev(const std::string& deviceInstanceId) const
{
    DEVINST node = 0;
    CONFIGRET result = m_system.CM_Locate_DevNodeA(node, deviceInstanceId, CM_LOCATE_DEVNODE_NORMAL);
    // Re-enumeration is asked for only when the node was located. Either way the final code is
    // traced.
    if (result == CR_SUCCESS)
        result = m_system.CM_Reenumerate_DevNode(node, 0);
    m_tracer.DebugTrace("EnumerateDev %s: 0x%08x\n", deviceInstanceId.c_str(), static_cast<unsigned>(result));
    return result == CR_SUCCESS;
}

bool DeviceSearch::HardwareUpateList() const
{
    for (ULONG index = 0;; ++index) {
        std::string enumerator;
        const CONFIGRET result = m_system.CM_Enumerate_EnumeratorsA(index, enumerator);
        // CR_NO_SUCH_VALUE ends the enumeration, and any other failure only skips that index, so
        // this always returns true.
        if (result == CR_NO_SUCH_VALUE)
            break;
        if (result == CR_SUCCESS && m_text.EqualsNoCase(enumerator, "USB"))
            ReenumerateRootHubsOf(enumerator);
    }
    return true;
}

void DeviceSearch::ReenumerateRootHubsOf(const std::string& enumerator) const
{
    // For "USB" the filter becomes "USB\\ROOT_HUB", and the list holds the instance ids found
    // under it.
    const std::string filter = enumerator + "\\ROOT_HUB";
    ULONG length = 0;
    if (m_system.CM_Get_Device_ID_List_SizeA(length, filter, CM_GETIDLIST_FILTER_ENUMERATOR) != CR_SUCCESS)
        return;
    // The buffer is sized in characters by the size query. A failure of either query quietly skips
    // the hubs.
    std::vector<char> ids(length, '\0');
    if (m_system.CM_Get_Device_ID_ListA(filter, ids, CM_GETIDLIST_FILTER_ENUMERATOR) != CR_SUCCESS)
        return;
    for (std::string_view id : SplitMultiString(ids))
        EnumerateDev(std::string(id));
}

bool DeviceSearch::IsDevicePlugged(UINT message, WPARAM wParam, LPARAM lParam, const std::string& idPart) const
{
    if (message != WM_DEVICECHANGE)
        return false;
    // Outside 98/Me the wParam and lParam are unused. Any device-change message leads to a fresh
    // search in which idPart must equal a whole hardware id.
    if (!m_platform.Is9x())
        return FindExistingDevice(idPart);
    return IsArrivalOf(wParam, lParam, idPart);
}

bool DeviceSearch::IsArrivalOf(WPARAM event, LPARAM record, const std::string& idPart) const
{
    if (event != DBT_DEVICEARRIVAL || record == 0)
        return false;
    // The header is read first so that the record is treated as a devnode record only when its
    // type says so.
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(record);
    if (header->dbch_devicetype != DBT_DEVTYP_DEVNODE)
        return false;
    const auto* devnode = reinterpret_cast<const DEV_BROADCAST_DEVNODE*>(record);
    std::string deviceId;
    if (m_system.CM_Get_Device_IDA(devnode->dbcd_devnode, deviceId) != CR_SUCCESS)
        return false;
    // Only the device id is upper-cased, so idPart matches only if it is given in upper case.
    return m_text.Contains(m_text.ToUpper(deviceId), idPart);
}

} // namespace nexinst
