/*
 * Turns the choices picked for a category field into an edit record, puts that record into the
 * product's list of edits, and derives payload items and diff entries from the list. An edit
 * carries its own baseline: old_value and old_display are copied from the model when it is made,
 * and the later comparison reads nothing but the record. No function keeps state, so a caller
 * passes the list in and takes the new list back.
 */
#include "catalog_core/product_editor/category_field_edits.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/pending/pending_types.h"

namespace tessellor {

CategoryFieldEdit make_category_field_edit(const CategoryFieldModel& model,
                                           const std::vector<CategoryFieldChoice>& picked) {
    const std::string ns = json::get_string(model.definition, "namespace");
    const std::string key = json::get_string(model.definition, "key");
    std::string value;
    std::string display;
    json::array ids;
    // A choice without a name is shown by its id: picks "g1" named "Red" and "g2" without a name
    // give the display "Red | g2".
    for (const auto& choice : picked) {
        ids.push_back(json::value(choice.id));
        if (!display.empty()) display += " | ";
        display += choice.name.empty() ? choice.id : choice.name;
    }
    // A list type stores the dumped array of ids; a single type stores the bare id of the first
    // pick, or empty text when nothing is picked.
    if (model.takes_several_values()) value = json::dump_line(ids);
    else value = picked.empty() ? std::string() : picked.front().id;
    const std::string name = json::get_string(model.definition, "name");
    return CategoryFieldEdit{{"id", json::get_string(model.metafield, "id")},
                             {"namespace", ns},
                             {"key", key},
                             {"type", model.type},
                             {"value", value},
                             {"display", display},
                             {"old_value", json::get_string(model.metafield, "value")},
                             {"old_display", model.display},
                             {"label", name.empty() ? key : name}};
}

// The result points into the passed array, so it holds only until that array is changed or
// destroyed.
const CategoryFieldEdit* find_category_field_edit(const json::array& edits, std::string_view ns, std::string_view key) {
    for (const auto& edit : edits) {
        if (!edit.is_object()) continue;
        const json::object& e = edit.get_object();
        if (json::get_string(e, "namespace") == ns && json::get_string(e, "key") == key) return &e;
    }
    return nullptr;
}

json::array with_category_field_edit(json::array edits, CategoryFieldEdit edit) {
    const std::string ns = json::get_string(edit, "namespace");
    const std::string key = json::get_string(edit, "key");
    for (auto& existing : edits) {
        if (!existing.is_object()) continue;
        const json::object& e = existing.get_object();
        if (json::get_string(e, "namespace") == ns && json::get_string(e, "key") == key) {
            // The whole record is replaced, old_value and old_display included, so the baseline is
            // the one the newer edit brought. The edit is moved from here, hence the immediate
            // return.
            existing = std::move(edit);
            return edits;
        }
    }
    edits.push_back(std::move(edit));
    return edits;
}

CategoryFieldChanges category_field_changes(const json::array& edits) {
    CategoryFieldChanges changes;
    for (const auto& entry : edits) {
        if (!entry.is_object()) continue;
        const json::object& edit = entry.get_object();
        const std::string value = json::get_string(edit, "value");
        // An edit that goes back to the stored value yields nothing: with old_value "g1", picking
        // "g2" and then "g1" again ends here.
        if (value == json::get_string(edit, "old_value")) continue;
        const std::string ns = json::get_string(edit, "namespace");
        const std::string key = json::get_string(edit, "key");
        json::object item{{"value", value}};
        // With an id, the item refers to the product's existing metafield and carries only id and
        // value; without one, namespace, key and type have to describe it.
        if (const std::string id = json::get_string(edit, "id"); !id.empty()) {
            item["id"] = id;
        } else {
            const std::string type = json::get_string(edit, "type");
            item["namespace"] = ns;
            item["key"] = key;
            item["type"] = type.empty() ? "single_line_text_field" : type;
        }
        changes.metafields.push_back(std::move(item));
        const std::string label = json::get_string(edit, "label");
        const std::string old_display = json::get_string(edit, "old_display");
        const std::string display = json::get_string(edit, "display");
        changes.diff.push_back(make_diff_entry(std::string(CATEGORY_FIELD_LABEL_PREFIX) + (label.empty() ? key : label),
                                               old_display.empty() ? "—" : old_display,
                                               display.empty() ? "—" : display,
                                               merge_key::category_metafield(ns, key)));
    }
    return changes;
}

}  // namespace tessellor
