// The user's default locale name as the system reports it ("tr-TR").
#include "catalog_core/platform/platform.h"
#include "catalog_core/platform/windows/wide_text.h"
#include "catalog_core/platform/windows/windows_platform.h"

#include <windows.h>

namespace tessellor::platform {

static_assert(win::LOCALE_NAME_BUFFER == LOCALE_NAME_MAX_LENGTH);

std::string user_default_locale_name() {
    wchar_t name[win::LOCALE_NAME_BUFFER] = {};
    // The count includes the terminating zero; 0 means the call failed.
    const int count = ::GetUserDefaultLocaleName(name, win::LOCALE_NAME_BUFFER);
    if (count <= 1) return {};
    return win::narrow(std::wstring_view(name, static_cast<size_t>(count - 1)));
}

}  // namespace tessellor::platform
