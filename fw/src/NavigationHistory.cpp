/*
 * Keeps a browser-style list of places with a current index. Visiting a new place drops every
 * place after the current one, and repeating the current place does nothing. Back and Forward move
 * the index and return the place there, or nullopt at either end.
 */
#include "fw/NavigationHistory.h"

namespace fw {

void NavigationHistory::Visit(const std::string& place)
{
    if (!places_.empty() && places_[current_] == place)
        return;
    if (!places_.empty())
        places_.resize(current_ + 1);
    places_.push_back(place);
    current_ = places_.size() - 1;
}

std::optional<std::string> NavigationHistory::Back()
{
    if (places_.empty() || current_ == 0)
        return std::nullopt;
    return places_[--current_];
}

std::optional<std::string> NavigationHistory::Forward()
{
    if (current_ + 1 >= places_.size())
        return std::nullopt;
    return places_[++current_];
}

} // namespace fw
