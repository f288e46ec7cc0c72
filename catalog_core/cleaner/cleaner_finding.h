#pragma once
// One explainable catalog-hygiene finding of the cleaner, with the codes it
// can carry and its plain key-value form (workbooks, backups, the page's
// dictionary-shaped helpers).

#include "catalog_core/base/json_io.h"
#include "catalog_core/i18n/text_params.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

// The finding codes.
namespace cleaner_code {
inline constexpr std::string_view VENDOR_VARIANT = "vendor_variant";
inline constexpr std::string_view TYPE_VARIANT = "type_variant";
inline constexpr std::string_view TAG_VARIANT = "tag_variant";
inline constexpr std::string_view MISSING_VENDOR = "missing_vendor";
inline constexpr std::string_view MISSING_TYPE = "missing_type";
inline constexpr std::string_view MISSING_CATEGORY = "missing_category";
inline constexpr std::string_view CATEGORY_DRIFT = "category_drift";
inline constexpr std::string_view DUPLICATE_SKU = "duplicate_sku";
inline constexpr std::string_view DUPLICATE_BARCODE = "duplicate_barcode";
inline constexpr std::string_view VARIANT_LIMIT = "variant_limit";
inline constexpr std::string_view DUPLICATE_PRODUCT = "duplicate_product";
inline constexpr std::string_view PRODUCTS_WITHOUT_IMAGES = "products_without_images";
inline constexpr std::string_view PRODUCTS_WITHOUT_COLLECTIONS = "products_without_collections";
inline constexpr std::string_view DUPLICATE_COLLECTION = "duplicate_collection";
inline constexpr std::string_view EMPTY_COLLECTIONS = "empty_collections";
}  // namespace cleaner_code

struct CleanerFinding {
    std::string id;        // stable across analyses of the same data: code, or code ":" group key
    std::string code;      // cleaner_code::...
    std::string severity;  // "critical", "warning" or "review"
    std::string field;     // "vendor", "productType", "tags", "category", "sku", "barcode", "variants",
                           // "product", "media", "collections" or "collection"
    std::string title_key;   // "cleaner.issue.{code}.title"
    std::string detail_key;  // "cleaner.issue.{code}.detail"
    // The records to look at or change: unique, in first-seen order.
    std::vector<std::string> affected_ids;
    // Display names of the affected occurrences (one per changing value, so
    // it may be longer than affected_ids).
    std::vector<std::string> affected_titles;
    // The competing written forms, the category summaries or the titles.
    std::vector<std::string> variants;
    std::string canonical;  // the suggested target form; may be empty
    bool fixable = false;
    bool requires_choice = false;
    // Named values of the message texts: whole numbers as JSON integers, the rest texts.
    json::object params;
    std::string entity_type = "product";  // "product" or "collection": what affected_ids names
    // Every record of the group, unique, in first-seen order (written-form
    // findings only): also those that already hold the canonical form, so a
    // fix to another chosen form can reach the whole group.
    std::vector<std::string> member_ids;
};

// The finding as a plain map with the keys of the struct, in its order.
json::object to_dict(const CleanerFinding& finding);
// The finding of such a map; missing keys keep the defaults.
CleanerFinding finding_from_dict(const json::object& dict);

// The params as placeholder values of the message texts (numbers in digits).
TextParams finding_text_params(const CleanerFinding& finding);

// The order of severities: critical 0, warning 1, review 2, good 3, other 9.
int cleaner_severity_rank(std::string_view severity);

// True for the codes whose target is a written form of a group (vendor, product type, tag).
bool is_written_form_code(std::string_view code);

}  // namespace tessellor
