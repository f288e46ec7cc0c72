#pragma once
// The failure of a workbook export or load: a broken or unsafe file, a limit,
// a missing sheet or column. Its text is the interface-language message shown
// to the user unchanged; every caller may treat it as a ShopifyError.

#include "catalog_core/store/shopify_error.h"

#include <string>

namespace tessellor {

class WorkbookError : public ShopifyError {
public:
    using ShopifyError::ShopifyError;
};

// The one message of a damaged workbook: broken XML, a missing part, a
// reference out of range, an unreadable archive directory.
inline constexpr const char* EXCEL_DAMAGED_MESSAGE = "Excel dosyası bozuk veya eksik.";

// Throws WorkbookError with the translated damaged-workbook message.
[[noreturn]] void throw_workbook_damaged();

}  // namespace tessellor
