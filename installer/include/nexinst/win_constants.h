// The Windows constants the install logic uses, under their Windows names and values.
// Never include this beside <windows.h>: there the same names are macros. A test in the
// Windows build compares every entry of the list with the real headers.
#pragma once

#include "nexinst/win_types.h"

// X(type, name, value)
#define NEXINST_WINDOWS_CONSTANTS(X)                     \
    X(BOOL, FALSE, 0)                                    \
    X(BOOL, TRUE, 1)                                     \
    X(DWORD, MAX_PATH, 260)                              \
    X(DWORD, ERROR_SUCCESS, 0)                           \
    X(DWORD, ERROR_FILE_NOT_FOUND, 2)                    \
    X(DWORD, ERROR_ACCESS_DENIED, 5)                     \
    X(DWORD, ERROR_NOT_ENOUGH_MEMORY, 8)                 \
    X(DWORD, ERROR_INVALID_DATA, 13)                     \
    X(DWORD, ERROR_FILE_EXISTS, 80)                      \
    X(DWORD, ERROR_INVALID_PARAMETER, 87)                \
    X(DWORD, ERROR_MOD_NOT_FOUND, 126)                   \
    X(DWORD, ERROR_INSUFFICIENT_BUFFER, 122)             \
    X(DWORD, ERROR_FILENAME_EXCED_RANGE, 206)            \
    X(DWORD, ERROR_MORE_DATA, 234)                       \
    X(DWORD, ERROR_NO_MORE_ITEMS, 259)                   \
    X(DWORD, WAIT_TIMEOUT, 258)                          \
    X(DWORD, VER_PLATFORM_WIN32s, 0)                     \
    X(DWORD, VER_PLATFORM_WIN32_WINDOWS, 1)              \
    X(DWORD, VER_PLATFORM_WIN32_NT, 2)                   \
    X(DWORD, DIGCF_PRESENT, 0x00000002)                  \
    X(DWORD, DIGCF_ALLCLASSES, 0x00000004)               \
    X(DWORD, SPDRP_DEVICEDESC, 0x00000000)               \
    X(DWORD, SPDRP_HARDWAREID, 0x00000001)               \
    X(DWORD, SPDRP_CONFIGFLAGS, 0x0000000A)              \
    X(DWORD, DICS_FLAG_GLOBAL, 0x00000001)               \
    X(DWORD, DIREG_DRV, 0x00000002)                      \
    X(DWORD, SPDIT_COMPATDRIVER, 0x00000002)             \
    X(DWORD, DI_ENUMSINGLEINF, 0x00010000)               \
    X(DWORD, DI_NOFILECOPY, 0x01000000)                  \
    X(DWORD, SPOST_PATH, 1)                              \
    X(DWORD, SP_COPY_REPLACEONLY, 0x00000002)            \
    X(DWORD, SP_COPY_NEWER_OR_SAME, 0x00000004)          \
    X(DWORD, SP_COPY_NOOVERWRITE, 0x00000008)            \
    X(DWORD, SP_COPY_SOURCEPATH_ABSOLUTE, 0x00000080)    \
    X(DWORD, INF_STYLE_WIN4, 0x00000002)                 \
    X(UINT, SPINST_FILES, 0x00000010)                    \
    X(REGSAM, KEY_ENUMERATE_SUB_KEYS, 0x0008)            \
    X(REGSAM, KEY_READ, 0x20019)                         \
    X(REGSAM, KEY_ALL_ACCESS, 0xF003F)                   \
    X(DWORD, REG_SZ, 1)                                  \
    X(DWORD, REG_DWORD, 4)                               \
    X(CONFIGRET, CR_SUCCESS, 0x00000000)                 \
    X(CONFIGRET, CR_NO_SUCH_DEVNODE, 0x0000000D)         \
    X(CONFIGRET, CR_NO_SUCH_VALUE, 0x00000025)           \
    X(ULONG, CM_LOCATE_DEVNODE_NORMAL, 0x00000000)       \
    X(ULONG, CM_GETIDLIST_FILTER_ENUMERATOR, 0x00000001) \
    X(UINT, WM_DEVICECHANGE, 0x0219)                     \
    X(WPARAM, DBT_DEVICEARRIVAL, 0x8000)                 \
    X(WPARAM, DBT_DEVICEREMOVECOMPLETE, 0x8004)          \
    X(DWORD, DBT_DEVTYP_DEVNODE, 0x00000001)             \
    X(DWORD, DBT_DEVTYP_VOLUME, 0x00000002)

namespace nexinst {

// The X-macro turns each entry (type, name, value) into an inline constexpr variable in namespace
// nexinst, so every translation unit shares one definition, typed as its entry says. X(DWORD,
// MAX_PATH, 260) becomes inline constexpr DWORD MAX_PATH = 260;. The types let comparisons stay in
// one type, such as a WPARAM event against DBT_DEVICEARRIVAL or a CONFIGRET result against
// CR_SUCCESS. As plain variables these names would be rewritten by the same-named macros of
// <windows.h>, which is why the two must not meet.
#define NEXINST_DEFINE_CONSTANT(type, name, value) inline constexpr type name = value;
// This single expansion is where the list becomes variables, and the helper macro is undefined
// right after so it does not reach includers. The same list can be expanded with a different X
// elsewhere, so the values defined here and any comparison against the real headers read one
// source and cannot fall out of step.
NEXINST_WINDOWS_CONSTANTS(NEXINST_DEFINE_CONSTANT)
#undef NEXINST_DEFINE_CONSTANT

// Predefined keys are sign-extended 32-bit values, as in the Windows headers.
inline const HKEY HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<std::intptr_t>(static_cast<std::int32_t>(0x80000002u)));

} // namespace nexinst
