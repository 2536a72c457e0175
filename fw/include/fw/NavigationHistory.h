#pragma once
// The places a user has been, for Back and Forward: a new place drops the ones ahead.
#include <optional>
#include <string>
#include <vector>

namespace fw {

class NavigationHistory {
public:
    // The user arrived at `place`. Arriving where the history already stands changes nothing,
    // so the arrival that follows Back or Forward keeps the places ahead.
    void Visit(const std::string& place);
    // Steps back (or forward) and returns the place to go to; nothing at either end.
    std::optional<std::string> Back();
    std::optional<std::string> Forward();

private:
    std::vector<std::string> places_;
    size_t current_ = 0;
};

} // namespace fw
