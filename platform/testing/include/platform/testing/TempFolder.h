#pragma once
// A fresh folder under the system's temporary folder for one test, removed
// with everything in it at the end.

#include <string>

namespace quillet::platform::testing {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& root() const { return root_; }
    // `relative` (a name, or names joined by separators) inside the folder.
    std::string path(const std::string& relative) const;

private:
    std::string root_;
};

} // namespace quillet::platform::testing
