/*
 * Turns the version the system reports into one PLATFORM_ code kept in m_code, and
 * IsInstallableOnThisPlatform refreshes that code before it asks Is9x or IsNt.
 */
#include "nexinst/platform.h"

#include "nexinst/win_constants.h"

namespace nexinst {

namespace {

DWORD CodeOf(const OsVersion& version)
{
    const DWORD major = version.dwMajorVersion;
    const DWORD minor = version.dwMinorVersion;
    switch (version.dwPlatformId) {
    case VER_PLATFORM_WIN32_WINDOWS:
        if (major > 4 || (major == 4 && minor > 0))
            return minor >= 90 ? PLATFORM_WINME : PLATFORM_WIN98;
        return PLATFORM_NONE;
    case VER_PLATFORM_WIN32_NT:
        if (major >= 5)
            return minor >= 1 ? PLATFORM_WINXP : PLATFORM_WIN2000;
        return PLATFORM_NONE;
    default:
        return PLATFORM_NONE;
    }
}

} // namespace

bool Platform::GetPlatformVersion()
{
    OsVersion version;
    if (!m_system.GetVersionExA(version))
        return false;
    m_code = CodeOf(version);
    return true;
}

bool Platform::IsInstallableOnThisPlatform()
{
    GetPlatformVersion();
    return Is9x() || IsNt();
}

} // namespace nexinst
