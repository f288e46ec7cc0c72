#pragma once
// The five fields bulk find and replace edits, the value it matches in a
// fetched record, and the update a replacement stages.

#include "catalog_core/base/json_io.h"

#include <array>
#include <string>
#include <string_view>

namespace tessellor {

// The separator of tags joined into one text.
inline constexpr std::string_view BULK_TAG_SEPARATOR = " | ";

struct BulkField {
    std::string_view key;        // "product_title", "product_tags", ...
    std::string_view label_key;  // message key of the field's label
    std::string_view entity;     // "product" or "collection"
    std::string_view value_key;  // "title", "tags" or "seo_title"
    std::string_view payload_field;  // the payload field it changes: "title", "tags" or "seo.title"
    std::string_view operation;  // the read document's operation name
    const char* document;        // the read document, sent with $first and $after
    // The root connection of the read's data: "products" or "collections".
    std::string_view root() const { return entity == "product" ? "products" : "collections"; }
    bool is_title() const { return value_key == "title"; }
};

// In the order of the page's field list (the first is preselected).
const std::array<BulkField, 5>& bulk_fields();
// The field of a key; nullptr for an unknown key.
const BulkField* bulk_field(std::string_view key);

// What the find text and its replacement are.
struct BulkReplace {
    std::string find;         // used exactly as typed, never trimmed
    std::string replacement;  // likewise
    bool case_sensitive = false;
};

// The field value of a fetched record: its title, its tags joined with the
// separator, or its seo.title; "" when missing.
std::string bulk_field_value(const json::object& record, const BulkField& field);

// The update of a record for its new value: {id, title}, {id, seo: {title}},
// or for tags {id, tags} with every fetched tag passed through the
// replacement (same count and order, nothing trimmed or dropped).
json::object bulk_update_payload(const json::object& record, const BulkField& field, std::string_view after,
                                 const BulkReplace& replace);

}  // namespace tessellor
