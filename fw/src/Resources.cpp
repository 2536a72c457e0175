#include "fw/Resources.h"

#include "fw/Unicode.h"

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
    return Utf8(std::wstring_view(text, static_cast<size_t>(length)));
}

} // namespace

void Resources::SetLanguageModule(HMODULE module) { g_languageModule = module; }

HMODULE Resources::ProgramModule() { return ::GetModuleHandleW(nullptr); }

HMODULE Resources::ModuleFor(LPCWSTR type, int id)
{
    if (g_languageModule && ::FindResourceW(g_languageModule, MAKEINTRESOURCEW(id), type))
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
