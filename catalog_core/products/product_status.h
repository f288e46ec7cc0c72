#pragma once
// A product's status and the text it is shown as: the list, the editor and
// the workbooks show "Aktif", "Taslak" or "Arşivlenmiş" (translated), and
// the row review reads such a text back.

#include <string>
#include <string_view>

namespace tessellor {

// The stored status trimmed and upper-cased (ASCII letters only).
std::string normalized_product_status(std::string_view status);

// ARCHIVED: "Arşivlenmiş", DRAFT: "Taslak", anything else (ACTIVE, empty,
// another value): "Aktif"; translated.
std::string product_status_display(std::string_view status);

// ACTIVE, DRAFT or ARCHIVED from a shown text in any interface language (or
// the status itself); "pasif"/"inactive" keep a DRAFT or ARCHIVED current
// status and give DRAFT otherwise. Anything else, an empty text too, raises
// ShopifyError "Durum yalnız Aktif, Taslak veya Arşivlenmiş olabilir.".
std::string product_status_from_display(std::string_view text, std::string_view current_status);

}  // namespace tessellor
