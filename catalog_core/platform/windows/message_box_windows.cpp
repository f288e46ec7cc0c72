// The native information box, shown before any window of the program exists.
#include "catalog_core/platform/platform.h"
#include "catalog_core/platform/windows/wide_text.h"

#include <windows.h>

namespace tessellor::platform {
namespace {

// No owner, one OK button, the information icon: style value 64.
constexpr UINT INFO_BOX_STYLE = MB_OK | MB_ICONINFORMATION;
static_assert(INFO_BOX_STYLE == 64);

}  // namespace

void show_native_info_box(const std::string& caption, const std::string& text) {
    try {
        const std::wstring wide_caption = win::widen(caption);
        const std::wstring wide_text = win::widen(text);
        ::MessageBoxW(nullptr, wide_text.c_str(), wide_caption.c_str(), INFO_BOX_STYLE);
    } catch (...) {
        // A box that cannot be shown is skipped.
    }
}

}  // namespace tessellor::platform
