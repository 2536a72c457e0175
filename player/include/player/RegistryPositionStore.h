#pragma once
// Where the last files were left, under the player's settings: one value a file, "File1" the
// most recent, each "MILLISECONDS SIZE PATH".
#include "fw/Profile.h"
#include "playback/PositionMemory.h"

namespace quillet::player {

class RegistryPositionStore final : public playback::PositionStore {
public:
    explicit RegistryPositionStore(const fw::Profile& profile) : profile_(profile) {}

    // Values that do not read as a position are left out.
    std::vector<playback::RememberedPosition> load() override;
    void save(std::span<const playback::RememberedPosition> positions) override;

private:
    const fw::Profile& profile_;
};

} // namespace quillet::player
