#pragma once
// Positions kept in memory in place of the program's registry key.

#include <vector>

#include "playback/PositionMemory.h"

namespace quillet::playback::testing {

class InMemoryPositionStore final : public PositionStore {
public:
    std::vector<RememberedPosition> load() override { return stored; }
    void save(std::span<const RememberedPosition> positions) override
    {
        stored.assign(positions.begin(), positions.end());
        ++saves;
    }

    std::vector<RememberedPosition> stored;
    int saves = 0;
};

} // namespace quillet::playback::testing
