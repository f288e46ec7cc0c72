// The single-instance lock: a named mutex in the current logon session.
#include "catalog_core/platform/platform.h"
#include "catalog_core/platform/windows/windows_platform.h"

#include <windows.h>

namespace tessellor::platform {

std::shared_ptr<void> acquire_single_instance() {
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, win::SINGLE_INSTANCE_MUTEX_NAME);
    // Read at once: nothing may run between the call and the error code.
    const DWORD error = ::GetLastError();
    // A mutex that cannot be made must not keep the merchant out.
    if (mutex == nullptr) return std::make_shared<int>(0);
    if (error == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return nullptr;
    }
    // The caller holds the handle for the life of the process.
    return std::shared_ptr<void>(mutex, [](void* handle) { ::CloseHandle(handle); });
}

}  // namespace tessellor::platform
