/*
 * Converts a product status between its stored code and the translated word shown to the user.
 * Codes are compared trimmed and upper-cased; shown texts are first taken back to their Turkish
 * wording and reduced to a lookup key. Display accepts any input, while reading back throws on a
 * text it cannot place.
 */
#include "catalog_core/products/product_status.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor {

namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && ascii_is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && ascii_is_space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string normalized_product_status(std::string_view status) { return ascii_upper(trimmed(status)); }

std::string product_status_display(std::string_view status) {
    const std::string normal = normalized_product_status(status);
    if (normal == "ARCHIVED") return ui_text("Arşivlenmiş");
    if (normal == "DRAFT") return ui_text("Taslak");
    return ui_text("Aktif");
}

std::string product_status_from_display(std::string_view text, std::string_view current_status) {
    const std::string shown = normalize_excel_text(text);
    const std::string key = choice_key(canonical_ui_text(shown));
    if (key == "aktif" || key == "active") return "ACTIVE";
    if (key == "taslak" || key == "draft") return "DRAFT";
    if (key == "arsivlenmis" || key == "archived") return "ARCHIVED";
    // With a stored "archived" this gives ARCHIVED, so the word leaves the status as it was; with
    // ACTIVE it gives DRAFT.
    if (key == "pasif" || key == "inactive") {
        const std::string current = normalized_product_status(current_status);
        return current == "DRAFT" || current == "ARCHIVED" ? current : "DRAFT";
    }
    const std::string upper = ascii_upper(shown);
    if (upper == "DRAFT" || upper == "ACTIVE" || upper == "ARCHIVED") return upper;
    throw ShopifyError(ui_text("Durum yalnız Aktif, Taslak veya Arşivlenmiş olabilir."));
}

}  // namespace tessellor
