/*
 * Builds the pending plan for one suggested change of a product field. The old side of the diff
 * comes from the stored record and the new side from the update, both as display text, while the
 * payload carries the update's value as it is. The helpers may return an empty text, and the plan
 * turns it into a dash only in the diff.
 */
#include "catalog_core/cleaner/cleaner_plans.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"

namespace tessellor {
namespace {

constexpr std::string_view NO_VALUE = "—";

// Anything but an array gives an empty text, which the diff then shows as a dash.
std::string joined_tags(const json::value& tags) {
    std::string out;
    if (!tags.is_array()) return out;
    for (const auto& tag : tags.get_array()) {
        if (!out.empty()) out += ", ";
        out += json::text_of(tag);
    }
    return out;
}

std::string category_text(const json::object& record) {
    const json::object& category = json::get_object(record, "category");
    std::string name = json::get_string(category, "fullName");
    return name.empty() ? json::get_string(category, "name") : name;
}

std::string old_text(const json::object& stored, std::string_view field) {
    if (field == "tags") {
        const auto* tags = json::find(stored, "tags");
        return tags ? joined_tags(*tags) : std::string();
    }
    if (field == "category") return category_text(stored);
    return json::get_string(stored, field);
}

// The namer runs only when it is set and the id is not empty; otherwise the id itself is the text
// shown.
std::string new_text(const SuggestedUpdate& update, const CategoryNamer& name_category) {
    if (update.field == "tags") return joined_tags(update.value);
    const std::string value = json::text_of(update.value);
    if (update.field == "category" && name_category && !value.empty()) return name_category(value);
    return value;
}

std::string_view field_label(std::string_view field) {
    if (field == "vendor") return "Marka";
    if (field == "productType") return "Ürün Tipi";
    if (field == "tags") return "Etiketler";
    if (field == "category") return "Shopify Kategorisi";
    return field;
}

std::string or_no_value(std::string text) { return text.empty() ? std::string(NO_VALUE) : text; }

}  // namespace

// A null record is replaced by an empty object, so the same lookups serve both cases.
PendingPlan cleaner_update_plan(const SuggestedUpdate& update, const json::object* stored,
                                const CategoryNamer& name_category) {
    static const json::object EMPTY;
    const json::object& record = stored ? *stored : EMPTY;
    std::string title = json::get_string(record, "title");
    json::object payload{{"id", update.id}};
    payload[update.field] = update.value;
    // A vendor change from a blank value to "Acme" gives the row "Marka", "—", "Acme". The merge
    // key is built from the raw field name, not from the translated label, so it does not depend
    // on the interface language.
    DiffEntry diff = make_diff_entry(ui_text(field_label(update.field)), or_no_value(old_text(record, update.field)),
                                     or_no_value(new_text(update, name_category)),
                                     merge_key::for_field("product", update.field));
    return PendingPlan{
        {"id", update.id},
        {"title", title.empty() ? update.id : title},
        {"payload", std::move(payload)},
        {"diff", json::array{std::move(diff)}},
    };
}

}  // namespace tessellor
