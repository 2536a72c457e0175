/*
 * Answers the recorder discovery core's questions through Win32: which drives are removable, which
 * storage device backs a drive, and what the local-machine registry holds. A drive is described by
 * asking its volume for the disks its extents lie on and querying each disk's storage descriptor
 * in turn. When the volume reports that extents are not supported, the volume's storage device
 * number names the one disk to query instead. Each registry read opens its key under
 * HKEY_LOCAL_MACHINE afresh and answers nothing when the key cannot be opened.
 */
#include "services/DiskManager.h"

#include "fw/Handle.h"
#include "fw/Registry.h"
#include "fw/Unicode.h"

#include <cstring>
#include <iterator>

namespace quillet {
namespace {

// Drive 'E' gives "\\.\E:", the device path of the volume itself rather than of its root folder.
std::wstring VolumePath(char drive) { return std::wstring(L"\\\\.\\") + static_cast<wchar_t>(drive) + L':'; }

// Opens a volume or disk; access denied is answered by a second open without access rights.
fw::UniqueFile OpenDevice(const std::wstring& path, DWORD access, DWORD share, DWORD retryShare)
{
    HANDLE handle = ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
    // Only access denied is retried; any other failure returns the invalid handle. The retry asks
    // for no data access and may use a narrower share mode than the first try.
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
        handle = ::CreateFileW(path.c_str(), 0, retryShare, nullptr, OPEN_EXISTING, 0, nullptr);
    return fw::UniqueFile(handle);
}

} // namespace

std::optional<std::string> DescriptorText(const std::vector<BYTE>& answer, DWORD offset)
{
    // An offset of 0 means the device reports no such field; an offset at or past the end points
    // outside the answer.
    if (offset == 0 || offset >= answer.size())
        return std::nullopt;
    const auto* start = reinterpret_cast<const char*>(answer.data() + offset);
    const size_t room = answer.size() - offset;
    const size_t length = strnlen(start, room);
    // strnlen stops at the end of the answer, so a length equal to the room left means there is no
    // terminator. For example, offset 508 in a 512-byte answer followed by four non-zero bytes
    // gives nothing.
    if (length == room)
        return std::nullopt;
    return std::string(start, length);
}

bool CDiskManager::GetVolumeDiskExtents(char drive, std::vector<DWORD>& diskNumbers, DWORD& error)
{
    fw::UniqueFile volume = OpenDevice(VolumePath(drive), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!volume)
        return false;
    std::vector<BYTE> buffer(kExtentsBufferSize);
    DWORD returned = 0;
    if (!::DeviceIoControl(volume.get(), IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, buffer.data(),
                           kExtentsBufferSize, &returned, nullptr)) {
        // The error code is set only when the query fails. When the volume cannot be opened,
        // `error` keeps the caller's value, and GetDriveDescriptor, which passes 0, then takes no
        // fallback.
        error = ::GetLastError();
        return false;
    }
    VOLUME_DISK_EXTENTS header;
    std::memcpy(&header, buffer.data(), sizeof header);
    // The buffer holds the header and as many extents as fit. With 1024 bytes, Extents at offset 8
    // and 24-byte extents, (1024 - 8) / 24 gives 42.
    const size_t capacity = (kExtentsBufferSize - offsetof(VOLUME_DISK_EXTENTS, Extents)) / sizeof(DISK_EXTENT);
    // The count in the header can exceed what the buffer holds, so only the extents that fit are
    // read. Each is copied out with memcpy rather than by casting the byte buffer.
    const size_t count = std::min<size_t>(header.NumberOfDiskExtents, capacity);
    diskNumbers.clear();
    for (size_t i = 0; i < count; ++i) {
        DISK_EXTENT extent;
        std::memcpy(&extent, buffer.data() + offsetof(VOLUME_DISK_EXTENTS, Extents) + i * sizeof extent, sizeof extent);
        diskNumbers.push_back(extent.DiskNumber);
    }
    return true;
}

bool CDiskManager::GetStorageDeviceNumber(char drive, STORAGE_DEVICE_NUMBER& number)
{
    // Opens with no access and no sharing, and without OpenDevice's retry.
    fw::UniqueFile volume(
        ::CreateFileW(VolumePath(drive).c_str(), 0, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!volume)
        return false;
    DWORD returned = 0;
    return ::DeviceIoControl(volume.get(), IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &number, sizeof number,
                             &returned, nullptr) != FALSE;
}

bool CDiskManager::QueryStorageDescriptor(DWORD diskNumber, std::string& vendor, std::string& product,
                                          std::string& revision, DWORD& busType)
{
    // Disk 1 gives "\\.\PhysicalDrive1".
    const std::wstring path = L"\\\\.\\PhysicalDrive" + std::to_wstring(diskNumber);
    fw::UniqueFile disk =
        OpenDevice(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_SHARE_READ);
    if (!disk)
        return false;
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    std::vector<BYTE> answer(kDescriptorBufferSize, 0);
    DWORD returned = 0;
    const bool ok = ::DeviceIoControl(disk.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, answer.data(),
                                      kDescriptorBufferSize, &returned, nullptr) != FALSE;
    // The disk is closed once the query returns; parsing works on the answer alone.
    disk.reset();
    if (!ok)
        return false;
    STORAGE_DEVICE_DESCRIPTOR descriptor;
    std::memcpy(&descriptor, answer.data(), sizeof descriptor);
    // The bus type is set whenever the query succeeds. A text field with no offset, or without a
    // terminator, keeps the string the caller passed.
    busType = static_cast<DWORD>(descriptor.BusType);
    const struct {
        DWORD offset;
        std::string& text;
    } fields[] = {{descriptor.VendorIdOffset, vendor},
                  {descriptor.ProductIdOffset, product},
                  {descriptor.ProductRevisionOffset, revision}};
    for (const auto& field : fields) {
        if (auto text = DescriptorText(answer, field.offset))
            field.text = *text;
    }
    return true;
}

bool CDiskManager::GetDriveDescriptor(char drive, recorder::DriveDescriptor& descriptor)
{
    DWORD busType = 0;
    std::vector<DWORD> disks;
    DWORD error = 0;
    // The first disk whose query succeeds wins. If a volume lies on disks 2 and 3 and disk 2
    // cannot be opened, the volume is described by disk 3.
    if (GetVolumeDiskExtents(drive, disks, error)) {
        for (DWORD disk : disks) {
            if (QueryStorageDescriptor(disk, descriptor.vendor, descriptor.product, descriptor.revision, busType)) {
                descriptor.diskNumber = disk;
                descriptor.busType = busType;
                return true;
            }
        }
    } else if (error == ERROR_NOT_SUPPORTED) {
        STORAGE_DEVICE_NUMBER number{};
        if (GetStorageDeviceNumber(drive, number) &&
            QueryStorageDescriptor(number.DeviceNumber, descriptor.vendor, descriptor.product, descriptor.revision,
                                   busType)) {
            descriptor.diskNumber = number.DeviceNumber;
            descriptor.busType = busType;
            return true;
        }
    }
    // On failure only the bus type is reset. The disk number and the text fields keep what the
    // caller passed, because failed queries leave them untouched.
    descriptor.busType = 0;
    return false;
}

std::vector<char> CDiskManager::removableDrives()
{
    std::vector<char> drives;
    const DWORD mask = ::GetLogicalDrives();
    // Bit 0 of the mask is A and bit 2 is C. Each set bit's root, such as "C:\", is checked, and
    // only DRIVE_REMOVABLE letters are kept.
    for (int bit = 0; bit < 32; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        const char letter = static_cast<char>('A' + bit);
        const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
        if (::GetDriveTypeW(root) == DRIVE_REMOVABLE)
            drives.push_back(letter);
    }
    return drives;
}

std::optional<recorder::DriveDescriptor> CDiskManager::describeDrive(char drive)
{
    recorder::DriveDescriptor descriptor;
    if (!GetDriveDescriptor(drive, descriptor))
        return std::nullopt;
    return descriptor;
}

std::optional<std::vector<std::string>> CDiskManager::subkeyNames(const std::string& key)
{
    const fw::UniqueKey opened = fw::OpenRegistryKey(HKEY_LOCAL_MACHINE, key);
    if (!opened)
        return std::nullopt;
    std::vector<std::string> names;
    // Enumeration runs by index until RegEnumKeyExW fails, normally at the end of the list. Any
    // other error also stops it, keeping the names found so far.
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        // The length is given in characters, with room for the terminator. On success it receives
        // the name's length without the terminator.
        DWORD length = std::size(name);
        if (::RegEnumKeyExW(opened.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(fw::Utf8(std::wstring_view(name, length)));
    }
    return names;
}

std::optional<std::string> CDiskManager::readString(const std::string& key, const std::string& value)
{
    const fw::UniqueKey opened = fw::OpenRegistryKey(HKEY_LOCAL_MACHINE, key);
    // Nothing when the key cannot be opened; otherwise the answer is whatever the value read
    // returns.
    return opened ? fw::ReadRegistryString(opened.get(), value.c_str()) : std::nullopt;
}

std::optional<std::uint32_t> CDiskManager::readDword(const std::string& key, const std::string& value)
{
    const fw::UniqueKey opened = fw::OpenRegistryKey(HKEY_LOCAL_MACHINE, key);
    return opened ? fw::ReadRegistryDword(opened.get(), value.c_str()) : std::nullopt;
}

} // namespace quillet
