/*
 * Profile maps a section and entry to a registry value below one root key, the same for every
 * instance. Readers take a default for a missing value, and writers report success.
 */
#pragma once
// Persisted settings under HKEY_CURRENT_USER\<root>\<section>: integers and strings with defaults.
#include <string>

namespace fw {

class Profile {
public:
    explicit Profile(std::string rootKey) : root_(std::move(rootKey)) {}

    int GetInt(const char* section, const char* entry, int defaultValue) const;
    std::string GetString(const char* section, const char* entry, const std::string& defaultValue) const;
    bool WriteInt(const char* section, const char* entry, int value) const;
    bool WriteString(const char* section, const char* entry, const std::string& value) const;

private:
    // For example, root "Software\Quillet" and section "Window" give "Software\Quillet\Window".
    std::string SectionPath(const char* section) const { return root_ + "\\" + section; }
    std::string root_;
};

} // namespace fw
