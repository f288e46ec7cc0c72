/*
 * Turns the typed values of one variant into a change and merges that change into the product's
 * staged plan. build_variant_update normalizes the inputs, compares them with the stored variant
 * and records each difference twice, in the payload and as a diff entry under a merge key.
 * stage_variant_update takes the result and looks at its diff to decide whether the variant's
 * entry is added, replaced or removed. Both work on copies and leave their arguments as they were.
 */
#include "catalog_core/product_editor/variant_staging.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/product_editor/variant_fields.h"
#include "catalog_core/products/variant_media.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/normalizers.h"

#include <algorithm>

namespace tessellor {
namespace {

// A name that matches no stored option gives the empty text, so a value typed for it counts as a
// change from empty.
std::string stored_option(const json::object& variant, const std::string& name) {
    for (const auto& option : json::get_array(variant, "selectedOptions")) {
        if (option.is_object() && json::get_string(option.get_object(), "name") == name) {
            return json::get_string(option.get_object(), "value");
        }
    }
    return {};
}

// A text, or null for the empty text.
json::value text_or_null(const std::string& text) { return text.empty() ? json::value(nullptr) : json::value(text); }

// Either check is enough: a non-empty diff keeps the plan alive even when the payload check says
// no.
bool has_product_change(const PendingPlan& plan) {
    return payload_changes_something(plan) || !json::get_array(plan, "diff").empty();
}

}  // namespace

VariantUpdate build_variant_update(const json::object& stored_variant, const VariantEditorValues& values,
                                   const std::string& product_id, const std::string& product_title,
                                   const json::object& detail) {
    const std::string vid = json::get_string(stored_variant, "id");
    json::object payload{{"id", vid}};
    json::array diff;
    // Adds the diff entry itself and returns the normalized text for the payload; nullopt keeps
    // the input out of both. The values are compared as text, prices included, and the stored side
    // is not normalized.
    const auto compare = [&](const std::string& typed, const char* stored_key, const char* label,
                             const char* key) -> std::optional<std::string> {
        const std::string now = normalize_excel_text(typed);
        const std::string before = json::get_string(stored_variant, stored_key);
        if (now == before) return std::nullopt;
        diff.push_back(make_diff_entry(label, before, now, merge_key::variant_field(vid, key)));
        return now;
    };

    // The SKU sits under inventoryItem in the payload. An emptied SKU goes out as the empty text,
    // while an emptied barcode or compare-at price goes out as null.
    if (const auto sku = compare(values.sku, "sku", "SKU", "sku")) payload["inventoryItem"] = json::object{{"sku", *sku}};
    if (const auto barcode = compare(values.barcode, "barcode", "Barkod / GTIN", "barcode")) {
        payload["barcode"] = text_or_null(*barcode);
    }
    if (const auto price = compare(values.price, "price", "Fiyat", "price")) {
        // Reached only when the price differs, so a variant stored without a price may stay
        // without one. The exception discards the half-built payload and diff.
        if (price->empty()) throw ShopifyError(ui_text("Fiyat boş bırakılamaz."));
        payload["price"] = *price;
    }
    if (const auto compare_at = compare(values.compare_at_price, "compareAtPrice", "İndirim Öncesi Fiyat", "compareAtPrice")) {
        payload["compareAtPrice"] = text_or_null(*compare_at);
    }

    json::array option_values;
    for (const auto& [name, typed] : values.options) {
        const std::string now = normalize_excel_text(typed);
        const std::string before = stored_option(stored_variant, name);
        if (now == before) continue;
        if (now.empty()) throw ShopifyError(ui_text("Varyant seçenek değeri boş bırakılamaz."));
        // Here name holds the new value and optionName the option it belongs to: changing Color
        // from Red to Blue gives name Blue and optionName Color.
        option_values.push_back(json::object{{"name", now}, {"optionName", name}});
        diff.push_back(make_diff_entry("Seçenek • " + name, before, now, merge_key::variant_option(vid, name)));
    }
    if (!option_values.empty()) payload["optionValues"] = std::move(option_values);

    const std::string media_id = normalize_excel_text(values.media_id);
    const std::vector<std::string> attached = variant_media_ids(stored_variant);
    // This step can only attach. An empty choice, or an image the variant already has, adds
    // nothing, so clearing the choice does not detach an image.
    if (!media_id.empty() && std::find(attached.begin(), attached.end(), media_id) == attached.end()) {
        const json::object* image = find_detail_media(detail, media_id);
        // An image the detail does not hold is labelled from a bare object with its id, so the
        // label becomes the id.
        const std::string label = _product_media_label(image ? *image : json::object{{"id", media_id}});
        payload["mediaId"] = media_id;
        diff.push_back(make_diff_entry(ui_text("Görsel Bağla"), _variant_media_summary(stored_variant), label,
                                       merge_key::variant_field(vid, "mediaId")));
    }

    const std::string variant_title = json::get_string(stored_variant, "title");
    return VariantUpdate{{"id", vid},
                         {"title", (product_title.empty() ? product_id : product_title) + " • " +
                                       (variant_title.empty() ? vid : variant_title)},
                         {"payload", std::move(payload)},
                         {"diff", std::move(diff)}};
}

VariantStageResult stage_variant_update(const PendingPlan* staged, const std::string& product_id,
                                        const std::string& product_title, const VariantUpdate& update) {
    PendingPlan plan = staged ? *staged
                              : PendingPlan{{"id", product_id},
                                            {"title", product_title.empty() ? product_id : product_title},
                                            {"payload", json::object{{"id", product_id}}},
                                            {"diff", json::array{}}};
    const std::string vid = json::get_string(update, "id");
    // Edited apart from the plan and written back below. The iterator found points into this copy,
    // so it has to be used before the copy is moved.
    json::array changes = json::get_array(plan, "variant_updates");
    const auto same = [&](const json::value& c) {
        return c.is_object() && json::get_string(c.get_object(), "id") == vid;
    };
    const auto found = std::find_if(changes.begin(), changes.end(), same);
    const bool empty = json::get_array(update, "diff").empty();

    VariantStageResult result;
    // An empty diff means the typed values are back at the stored ones: a price staged from 10 to
    // 12 and then retyped as 10 takes the variant's entry out again.
    if (empty) {
        if (found == changes.end()) {
            result.outcome = VariantStageOutcome::unchanged;
            // This path hands the staged plan back with its write keys; the paths below drop them.
            if (staged) result.plan = *staged;
            return result;
        }
        changes.erase(found);
        result.outcome = VariantStageOutcome::withdrawn;
    } else {
        if (found != changes.end()) *found = update;
        else changes.push_back(update);
        result.outcome = VariantStageOutcome::staged;
    }
    // An empty list is erased, not stored, because the last check takes the mere presence of the
    // key as a variant change.
    if (changes.empty()) json::erase_keeping_order(plan, "variant_updates");
    else plan["variant_updates"] = std::move(changes);
    json::erase_keeping_order(plan, "_write_keys");
    // Withdrawing the last variant of a plan without product changes leaves result.plan empty
    // while the outcome still says withdrawn.
    if (has_product_change(plan) || json::find(plan, "variant_updates")) result.plan = std::move(plan);
    return result;
}

}  // namespace tessellor
