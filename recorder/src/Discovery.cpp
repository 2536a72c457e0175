/*
 * Finds the recorder's drive letter and product number through a DeviceProbe. FindRecorder walks
 * the removable drives in letter order and builds each drive's instance-id prefix from its vendor,
 * product and revision. It accepts the first drive whose instance under that prefix carries the
 * wanted friendly name. The product number is read separately from the storage service's numbered
 * instance paths. DiscoverRecorderAtStartup skips the search when the stored setting already names
 * a drive.
 */
#include "recorder/Discovery.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "jobs/FileNames.h"

namespace quillet::recorder {
namespace {

std::string PrefixPart(std::string part)
{
    // Trailing spaces are removed and inner ones become underscores: "Voice Rec  " gives
    // "Voice_Rec". A part made only of spaces gives an empty string.
    part.erase(part.find_last_not_of(' ') + 1);
    std::ranges::replace(part, ' ', '_');
    return part;
}

std::string HexName(std::uint32_t index)
{
    char name[16];
    // Value names are the index in lower-case hex, so 10 gives "a".
    std::snprintf(name, sizeof name, "%x", static_cast<unsigned>(index));
    return name;
}

} // namespace

std::string InstanceIdPrefix(const DriveDescriptor& drive)
{
    return "Disk&Ven_" + PrefixPart(drive.vendor) + "&Prod_" + PrefixPart(drive.product) + "&Rev_" +
           PrefixPart(drive.revision);
}

bool MatchFriendlyName(DeviceProbe& probe, const std::string& prefix, std::string_view friendlyName)
{
    const std::string key = std::string(kUsbStorageEnumKey) + prefix;
    const auto instances = probe.subkeyNames(key);
    if (!instances)
        return false;
    // A drive counts when any instance under its prefix has exactly the wanted friendly name. A
    // prefix whose subkeys cannot be read counts as no match.
    return std::ranges::any_of(*instances, [&](const std::string& instance) {
        return probe.readString(key + "\\" + instance, "FriendlyName") == friendlyName;
    });
}

std::optional<std::int32_t> ProductNumberOfInstancePath(std::string_view instancePath, std::string_view vendorId)
{
    constexpr std::size_t kIdLength = 17; // "VID_xxxx&PID_nnnn"
    const auto serialAt = instancePath.rfind('\\');
    if (serialAt == std::string_view::npos)
        return std::nullopt;
    const std::string_view deviceId = instancePath.substr(0, serialAt);
    if (deviceId.empty())
        return std::nullopt;
    const auto lastSlash = deviceId.rfind('\\');
    // The serial after the last backslash is dropped first. The segment after the next backslash
    // must be exactly 17 characters; it is upper-cased and must begin with the vendor id. The
    // characters after the 13-character VID and PID prefix are then read as decimal by atoi, so
    // "PID_7780" gives 7780.
    const std::size_t p = lastSlash == std::string_view::npos ? 0 : lastSlash;
    if (deviceId.size() - p - 1 != kIdLength)
        return std::nullopt;
    const std::string id = jobs::ToUpper(deviceId.substr(deviceId.size() - kIdLength));
    if (id.compare(0, 13, "VID_" + std::string(vendorId) + "&PID_") != 0)
        return std::nullopt;
    return std::atoi(id.substr(13).c_str());
}

std::optional<std::int32_t> ReadProductNumber(DeviceProbe& probe, std::string_view vendorId)
{
    const std::string key(kUsbStorageServiceKey);
    const auto count = probe.readDword(key, "Count");
    if (!count)
        return std::nullopt;
    // The first path that yields a product number wins. Values that cannot be read are skipped.
    for (std::uint32_t index = 0; index < *count; ++index) {
        const auto path = probe.readString(key, HexName(index));
        if (!path)
            continue;
        if (const auto product = ProductNumberOfInstancePath(*path, vendorId))
            return product;
    }
    return std::nullopt;
}

std::optional<RecorderMatch> FindRecorder(DeviceProbe& probe, std::string_view friendlyName, std::string_view vendorId)
{
    std::vector<char> drives = probe.removableDrives();
    // Sorting makes the lowest drive letter win when two drives match.
    std::ranges::sort(drives);
    for (char drive : drives) {
        const auto descriptor = probe.describeDrive(drive);
        if (!descriptor || !MatchFriendlyName(probe, InstanceIdPrefix(*descriptor), friendlyName))
            continue;
        return RecorderMatch{drive, ReadProductNumber(probe, vendorId)};
    }
    return std::nullopt;
}

char DriveFromSetting(std::int32_t setting)
{
    // Only the low byte counts, and the sum is taken as a signed char. For example, 4 gives 'E'
    // and 255 gives '@' (kNoDrive), while sums past 127 turn negative. Both of those fall below
    // 'A', so the search runs.
    return static_cast<char>(static_cast<signed char>('A' + (setting & 0xFF)));
}

RecorderState DiscoverRecorderAtStartup(DeviceProbe& probe, const DiscoverySettings& settings,
                                        std::string_view vendorId)
{
    RecorderState state;
    state.drive = DriveFromSetting(settings.drive);
    if (IsDrive(state.drive))
        return state;
    const std::string name = settings.friendlyName.value_or(state.friendlyName);
    if (const auto match = FindRecorder(probe, name, vendorId)) {
        state.drive = match->drive;
        state.productNumber = match->productNumber.value_or(state.productNumber);
    }
    return state;
}

} // namespace quillet::recorder
