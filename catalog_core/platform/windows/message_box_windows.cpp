// The native information box, shown before any window of the program exists.
#include "catalog_core/platform/platform.h"
#include "catalog_core/platform/windows/wide_text.h"

#include <windows.h>

namespace tessellor::platform {

void show_native_info_box(const std::string& caption, const std::string& text) {
    try {
        const std::wstring wide_caption = win::widen(caption);
        const std::wstring wide_text = win::widen(text);
        // No owner, one OK button, the information icon (style 64).
        ::MessageBoxW(nullptr, wide_text.c_str(), wide_caption.c_str(), MB_OK | MB_ICONINFORMATION);
    } catch (...) {
        // A box that cannot be shown is skipped.
    }
}

}  // namespace tessellor::platform
