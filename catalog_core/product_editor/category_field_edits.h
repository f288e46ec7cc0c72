#pragma once
// The values a merchant picked for the category fields of one product
// (CategoryFieldEdit records, kept per product in the order they were first
// made) and what an editor plan stages of them. Pure functions.
//
// CategoryFieldEdit: id (the product's metafield id, or ""), namespace, key,
// type, value (single types: the chosen choice id or ""; list types: a JSON
// array of the chosen ids, ", " between elements), display (the chosen names
// joined with " | "), old_value, old_display, label.

#include "catalog_core/base/json_io.h"
#include "catalog_core/product_editor/category_fields.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

using CategoryFieldEdit = json::object;

// The edit of a field picked from the model's choices (in the order given).
CategoryFieldEdit make_category_field_edit(const CategoryFieldModel& model,
                                           const std::vector<CategoryFieldChoice>& picked);

// The edit of (namespace, key) among the product's edits; nullptr when none.
const CategoryFieldEdit* find_category_field_edit(const json::array& edits, std::string_view ns, std::string_view key);

// The edits with this one in place of an earlier edit of the same field (which
// keeps its place), or after the others.
json::array with_category_field_edit(json::array edits, CategoryFieldEdit edit);

// The diff label of a category field begins with this, followed by the
// field's name ("Kategori bilgisi • {label}" in the packs).
inline constexpr std::string_view CATEGORY_FIELD_LABEL_PREFIX = "Kategori bilgisi • ";

// The changed category fields of a product's edits (value differs from
// old_value as text), in their order: the metafield items of the payload
// and their diff entries (merge key "category_metafield:{ns}:{key}").
struct CategoryFieldChanges {
    json::array metafields;
    json::array diff;
};
CategoryFieldChanges category_field_changes(const json::array& edits);

}  // namespace tessellor
