/*
 * Builds diff entries, reads back the key by which a merge matches them, and tells whether a
 * plan's own payload has something to write. An entry built without a merge key has no "excel", so
 * merge_key_of falls back to its label.
 */
#include "catalog_core/pending/pending_types.h"

#include "catalog_core/base/json_access.h"

namespace tessellor {

DiffEntry make_diff_entry(std::string_view label, std::string_view old_text, std::string_view new_text,
                          std::string_view merge_key) {
    DiffEntry entry{{"label", label}, {"old", old_text}, {"new", new_text}};
    if (!merge_key.empty()) entry["excel"] = merge_key;
    return entry;
}

std::string merge_key_of(const json::value& diff_entry) {
    if (const auto* entry = diff_entry.if_object()) {
        std::string key = json::get_string(*entry, "excel");
        return key.empty() ? json::get_string(*entry, "label") : key;
    }
    // The triple ["SKU", "A1", "A2"] gives "SKU"; an empty array falls through to "".
    if (const auto* triple = diff_entry.if_array(); triple && !triple->empty()) return json::text_of(triple->front());
    return {};
}

bool payload_changes_something(const json::object& plan) {
    for (const auto& field : json::get_object(plan, "payload")) {
        // The key's presence decides: a field set to null or "" still counts as a change.
        if (field.key() != "id") return true;
    }
    return false;
}

}  // namespace tessellor
