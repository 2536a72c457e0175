// Owners of the handles the install logic gets from the system interface; each releases its
// handle through the same interface when it goes out of scope.
#pragma once

#include <utility>

#include "nexinst/setup_system.h"

namespace nexinst {

// Owns one handle and calls Release on it through the stored SetupSystem when destroyed. A
// value-initialised handle means nothing is owned.
template <typename Handle, void (*Release)(SetupSystem&, Handle)>
class SystemHandle {
public:
    SystemHandle(SetupSystem& system, Handle handle) : m_system(&system), m_handle(handle) {}
    // Moving leaves the source holding an empty handle, so only the new owner releases it.
    SystemHandle(SystemHandle&& other) noexcept
        : m_system(other.m_system), m_handle(std::exchange(other.m_handle, Handle{}))
    {}
    // Assignment swaps, so the handle this object held passes to other and is released when other
    // is destroyed.
    SystemHandle& operator=(SystemHandle&& other) noexcept
    {
        std::swap(m_system, other.m_system);
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    SystemHandle(const SystemHandle&) = delete;
    SystemHandle& operator=(const SystemHandle&) = delete;
    ~SystemHandle()
    {
        // An empty handle, such as that of a moved-from owner, is never released.
        if (m_handle)
            Release(*m_system, m_handle);
    }

    Handle get() const { return m_handle; }
    explicit operator bool() const { return m_handle != Handle{}; }

private:
    // A pointer rather than a reference, so that move assignment can swap it.
    SetupSystem* m_system;
    Handle m_handle;
};

namespace release {
// Each release function forwards to its matching SetupSystem call, and the aliases below pair each
// handle type with one of them.
inline void DeviceInfoList(SetupSystem& system, HDEVINFO set) { system.SetupDiDestroyDeviceInfoList(set); }
inline void RegistryKey(SetupSystem& system, HKEY key) { system.RegCloseKey(key); }
inline void InfFile(SetupSystem& system, HINF inf) { system.SetupCloseInfFile(inf); }
inline void QueueCallback(SetupSystem& system, QueueCallbackContext context)
{
    system.SetupTermDefaultQueueCallback(context);
}
} // namespace release

using DeviceInfoList = SystemHandle<HDEVINFO, release::DeviceInfoList>;
using RegistryKey = SystemHandle<HKEY, release::RegistryKey>;
using InfFile = SystemHandle<HINF, release::InfFile>;
using DefaultQueueCallback = SystemHandle<QueueCallbackContext, release::QueueCallback>;

} // namespace nexinst
