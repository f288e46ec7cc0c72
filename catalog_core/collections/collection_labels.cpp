/*
 * Translates between the stored keys of sort orders, rule types and relations and the words shown
 * for them. Going to a label is an exact table lookup, with a readable fallback for unknown keys.
 * Going back exists for sort orders alone and always ends in a key of the table.
 */
#include "catalog_core/collections/collection_labels.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

namespace tessellor {
namespace {

// The result points into the table passed in, so it stays valid as long as that table does;
// nullptr means no exact, case-sensitive match.
template <std::size_t N>
const CollectionLabel* find_key(const std::array<CollectionLabel, N>& table, std::string_view key) {
    for (const auto& row : table) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

// "PRODUCT_VENDOR" -> "Product Vendor" (capitalised) or "product vendor".
std::string words_of(std::string_view key, bool capitalised) {
    std::string out;
    bool word_start = true;
    for (char c : key) {
        if (c == '_') {
            out.push_back(' ');
            word_start = true;
            continue;
        }
        // Letters after the first of a word are lowered in both modes, so "NOT_IN" becomes "Not
        // In" or "not in".
        out.push_back(capitalised && word_start ? ascii_upper(c) : ascii_lower(c));
        word_start = false;
    }
    return out;
}

}  // namespace

bool is_known_collection_sort(std::string_view key) { return find_key(COLLECTION_SORT_LABELS, key) != nullptr; }

std::string collection_sort_display(std::string_view key) {
    if (key.empty()) return ui_text("Manuel");
    if (const auto* row = find_key(COLLECTION_SORT_LABELS, key)) return ui_text(row->label);
    // Such a key is not recognised by collection_sort_api, which turns it into MANUAL.
    return ui_text(key);
}

std::string collection_sort_api(std::string_view label_or_key) {
    const std::string trimmed = text::trim_space(label_or_key);
    // Maps a translated label back to its Turkish phrase, then folds it the same way as the table
    // labels below.
    const std::string wanted = choice_key(canonical_ui_text(trimmed));
    for (const auto& row : COLLECTION_SORT_LABELS) {
        if (choice_key(row.label) == wanted) return std::string(row.key);
    }
    // Reached when no label matched: "price_desc" becomes "PRICE_DESC", which is known and
    // returned, while "xyz" falls through to MANUAL.
    const std::string upper = ascii_upper(trimmed);
    if (is_known_collection_sort(upper)) return upper;
    return std::string(SORT_MANUAL);
}

std::string collection_rule_type_label(std::string_view rule_type) {
    if (const auto* row = find_key(COLLECTION_RULE_TYPE_LABELS, rule_type)) return ui_text(row->label);
    return ui_text(words_of(rule_type, true));
}

std::string collection_rule_relation_label(std::string_view relation) {
    if (const auto* row = find_key(COLLECTION_RULE_RELATION_LABELS, relation)) return ui_text(row->label);
    return ui_text(words_of(relation, false));
}

bool relation_takes_no_value(std::string_view relation) { return relation == "IS_SET" || relation == "IS_NOT_SET"; }

}  // namespace tessellor
