#include "fw/Resources.h"

namespace fw {
namespace {

HMODULE g_languageModule = nullptr;

std::optional<std::string> LoadFrom(HMODULE module, UINT id)
{
    const wchar_t* text = nullptr;
    // With a zero length the loader hands out a read-only pointer into the resource itself,
    // which tells an empty entry from a missing one.
    int length = ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text)
        return std::nullopt;
    int bytes = ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, length, result.data(), bytes, nullptr, nullptr);
    return result;
}

} // namespace

void Resources::SetLanguageModule(HMODULE module) { g_languageModule = module; }

HMODULE Resources::ProgramModule() { return ::GetModuleHandleA(nullptr); }

HMODULE Resources::ModuleFor(LPCSTR type, int id)
{
    if (g_languageModule && ::FindResourceA(g_languageModule, MAKEINTRESOURCEA(id), type))
        return g_languageModule;
    return ProgramModule();
}

std::optional<std::string> Resources::FindString(UINT id)
{
    if (g_languageModule) {
        if (auto text = LoadFrom(g_languageModule, id))
            return text;
    }
    return LoadFrom(ProgramModule(), id);
}

std::string Resources::String(UINT id) { return FindString(id).value_or(std::string()); }

} // namespace fw
