#pragma once
// A DeviceProbe that replays recorded data: drives as added, and registry
// contents in the text form that "reg export" writes (REGEDIT4 or version 5):
//
//   [HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\USBSTOR\Enum]
//   "Count"=dword:00000001
//   "0"="USB\\VID_FFFF&PID_7680\\5&1A2B3C&0&1"
//
// regedit writes version 5 exports in UTF-16: convert them to UTF-8 first.
// Subkeys are listed in the order their keys first appear. Only string and
// dword values are kept; other value kinds read as missing.

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "recorder/Discovery.h"

namespace quillet::recorder::testing {

class RecordedDeviceProbe : public DeviceProbe {
public:
    // A removable drive; without a descriptor its probe fails.
    void addDrive(char drive, std::optional<DriveDescriptor> descriptor);
    // A drive of another type (fixed, CD-ROM, network): never probed.
    void addOtherDrive(char drive);
    // Adds the keys and values of a registry export. False on a line it
    // cannot read.
    bool loadRegistryExport(std::string_view text);

    // Drives whose descriptor was asked for, in order.
    const std::vector<char>& probedDrives() const { return probed_; }

    std::vector<char> removableDrives() override;
    std::optional<DriveDescriptor> describeDrive(char drive) override;
    std::optional<std::vector<std::string>> subkeyNames(const std::string& key) override;
    std::optional<std::string> readString(const std::string& key, const std::string& value) override;
    std::optional<std::uint32_t> readDword(const std::string& key, const std::string& value) override;

private:
    using Value = std::variant<std::string, std::uint32_t>;
    struct Key {
        std::vector<std::string> subkeys;
        std::map<std::string, Value> values;
    };

    Key& touchKey(const std::string& path);
    const Value* findValue(const std::string& key, const std::string& value) const;

    std::map<char, std::optional<DriveDescriptor>> removable_;
    std::vector<char> otherDrives_;
    std::vector<char> probed_;
    std::map<std::string, Key> keys_; // by upper-cased path: registry names ignore case
};

} // namespace quillet::recorder::testing
