#pragma once
// Resource lookup: the language library (when one is loaded) first, then the program itself.
#include <windows.h>

#include <optional>
#include <string>

namespace fw {

class Resources {
public:
    // The library whose resources take precedence; null restores the program's own.
    static void SetLanguageModule(HMODULE module);
    static HMODULE ProgramModule();

    // The module that holds the resource, language library first; the program when neither does.
    static HMODULE ModuleFor(LPCWSTR type, int id);

    // The string with that id, or nothing when neither module holds it.
    static std::optional<std::string> FindString(UINT id);
    // As FindString, but empty when the string is found nowhere.
    static std::string String(UINT id);
};

} // namespace fw
