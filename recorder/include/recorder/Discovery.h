#pragma once
// Finding the recorder among the PC's drives: a removable drive whose USB
// mass-storage device instance carries the recorder's friendly name, and the
// product number from the USB mass-storage service's device list.
//
// The matching works over DeviceProbe, which the GUI implements with the
// Win32 drive, device-I/O and registry calls, and tests with recorded data
// (testing::RecordedDeviceProbe). Nothing here shows anything: a failed probe or a
// missing registry entry just does not match.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/Storage.h"

#ifndef QUILLET_USB_VENDOR_ID
#error "QUILLET_USB_VENDOR_ID must name the recorder's USB vendor id (four upper-case hex digits)"
#endif

namespace quillet::recorder {

// The maker's USB vendor id, fixed at build time.
inline constexpr std::string_view kVendorId = QUILLET_USB_VENDOR_ID;
inline constexpr std::string_view kBuiltInFriendlyName = "TORVANE QUILLET USB Device";
inline constexpr std::string_view kUsbStorageEnumKey = "SYSTEM\\CurrentControlSet\\Enum\\USBSTOR\\";
inline constexpr std::string_view kUsbStorageServiceKey = "SYSTEM\\CurrentControlSet\\Services\\USBSTOR\\Enum";

// What one probe of a drive's storage device yields. Vendor, product and
// revision are as the device reports them, trailing spaces included.
struct DriveDescriptor {
    std::uint32_t diskNumber = 0;
    std::string vendor;
    std::string product;
    std::string revision;
    std::uint32_t busType = 0; // STORAGE_BUS_TYPE
};

// The OS services discovery needs. Registry keys are paths below
// HKEY_LOCAL_MACHINE without a leading backslash.
class DeviceProbe {
public:
    virtual ~DeviceProbe() = default;
    // Letters of the drives whose type is removable, in any order.
    virtual std::vector<char> removableDrives() = 0;
    // The storage descriptor of a drive's disk (through its volume's disk
    // extents, or its device number where extents are not supported).
    virtual std::optional<DriveDescriptor> describeDrive(char drive) = 0;
    // The names of a key's subkeys in enumeration order; nothing when the key
    // cannot be opened.
    virtual std::optional<std::vector<std::string>> subkeyNames(const std::string& key) = 0;
    virtual std::optional<std::string> readString(const std::string& key, const std::string& value) = 0;
    virtual std::optional<std::uint32_t> readDword(const std::string& key, const std::string& value) = 0;
};

// "Disk&Ven_<vendor>&Prod_<product>&Rev_<revision>": each part without its
// trailing spaces and with inner spaces as '_', the name Windows files the
// device's instances under.
std::string InstanceIdPrefix(const DriveDescriptor& drive);

// True when a device instance under the prefix has exactly that friendly name.
bool MatchFriendlyName(DeviceProbe& probe, const std::string& prefix, std::string_view friendlyName);

// The product number in one entry of the service's device list (an instance
// path "USB\VID_xxxx&PID_nnnn\serial"), when the entry is of the vendor.
std::optional<std::int32_t> ProductNumberOfInstancePath(std::string_view instancePath, std::string_view vendorId);

// The product number of the first device of the vendor in the service's list.
std::optional<std::int32_t> ReadProductNumber(DeviceProbe& probe, std::string_view vendorId = kVendorId);

struct RecorderMatch {
    char drive = kNoDrive;
    std::optional<std::int32_t> productNumber; // none when the vendor's device is not listed
};

// The removable drive with the lowest letter whose device has the friendly name.
std::optional<RecorderMatch> FindRecorder(DeviceProbe& probe, std::string_view friendlyName,
                                          std::string_view vendorId = kVendorId);

// The settings of the "USB" section that steer start-up discovery.
struct DiscoverySettings {
    std::int32_t drive = -1;                 // "drive": zero-based letter 0..62 skips discovery
    std::optional<std::string> friendlyName; // "friendlyname": the name to look for at start-up
};

struct RecorderState {
    char drive = kNoDrive;
    std::int32_t productNumber = 0;
    std::string friendlyName{kBuiltInFriendlyName}; // what later arrivals match
};

// The drive letter a "drive" setting gives: 'A' plus its low byte as a signed
// 8-bit character, so the default -1 gives '@' (no recorder).
char DriveFromSetting(std::int32_t setting);

// The document's recorder state at start-up.
RecorderState DiscoverRecorderAtStartup(DeviceProbe& probe, const DiscoverySettings& settings,
                                        std::string_view vendorId = kVendorId);

} // namespace quillet::recorder
