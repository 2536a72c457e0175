// Which Windows the library runs on; every route decision reads the code detected here.
#pragma once

#include "nexinst/setup_system.h"

namespace nexinst {

inline constexpr DWORD PLATFORM_NONE = 0;
inline constexpr DWORD PLATFORM_WIN98 = 1;
inline constexpr DWORD PLATFORM_WINME = 2;
inline constexpr DWORD PLATFORM_WIN2000 = 256;
inline constexpr DWORD PLATFORM_WINXP = 512;

class Platform {
public:
    explicit Platform(SetupSystem& system) : m_system(system) {}

    // Re-detects the code; false, with the code unchanged, when the version cannot be read.
    bool GetPlatformVersion();
    bool IsInstallableOnThisPlatform();

    DWORD Code() const { return m_code; }
    bool Is9x() const { return m_code == PLATFORM_WIN98 || m_code == PLATFORM_WINME; }
    bool IsNt() const { return m_code == PLATFORM_WIN2000 || m_code == PLATFORM_WINXP; }

private:
    SetupSystem& m_system;
    DWORD m_code = PLATFORM_NONE;
};

} // namespace nexinst
