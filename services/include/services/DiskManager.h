#pragma once
// The Win32 side of recorder discovery: drives, storage device queries and the registry.
// The matching itself is the portable core's; this class only answers its questions.
#include "recorder/Discovery.h"

#include <windows.h>
#include <winioctl.h>

#include <optional>
#include <string>
#include <vector>

namespace quillet {

class CDiskManager : public recorder::DeviceProbe {
public:
    static constexpr DWORD kExtentsBufferSize = 1024; // room for 42 extents
    static constexpr DWORD kDescriptorBufferSize = 512;

    ~CDiskManager() override = default;

    // The disk numbers of the volume's extents; `error` gets the device-I/O failure code.
    virtual bool GetVolumeDiskExtents(char drive, std::vector<DWORD>& diskNumbers, DWORD& error);
    virtual bool GetStorageDeviceNumber(char drive, STORAGE_DEVICE_NUMBER& number);
    // Fills vendor, product and revision where the device reports them; others stay as passed.
    virtual bool QueryStorageDescriptor(DWORD diskNumber, std::string& vendor, std::string& product,
                                        std::string& revision, DWORD& busType);
    // The descriptor of the first of the volume's disks that answers, or of its device number
    // where extents are not supported.
    bool GetDriveDescriptor(char drive, recorder::DriveDescriptor& descriptor);

    std::vector<char> removableDrives() override;
    std::optional<recorder::DriveDescriptor> describeDrive(char drive) override;
    std::optional<std::vector<std::string>> subkeyNames(const std::string& key) override;
    std::optional<std::string> readString(const std::string& key, const std::string& value) override;
    std::optional<std::uint32_t> readDword(const std::string& key, const std::string& value) override;
};

// Reads the zero-terminated text at an offset of a device's answer; nothing when the offset is
// 0 or the text runs past the answer.
std::optional<std::string> DescriptorText(const std::vector<BYTE>& answer, DWORD offset);

} // namespace quillet
