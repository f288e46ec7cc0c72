/*
 * Builds the display rows of a finding: for each affected id it finds the record, then derives a
 * title and a current value from it. The finding's entity type picks the map and the layout of the
 * row. For products, the finding's code and field decide which part of the record is shown. The
 * single-record functions use the same helpers as the list, which differs in preparing the tag
 * keys once for all its rows.
 */
#include "catalog_core/cleaner/cleaner_affected.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/cleaner/cleaner_page_texts.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/text_keys.h"

#include <unordered_set>

namespace tessellor {
namespace {

constexpr std::string_view NO_TEXT = "—";

// Has static lifetime because it is handed out by reference when a lookup fails.
const json::object EMPTY_RECORD;

using KeySet = std::unordered_set<std::string>;

std::string or_no_text(std::string text) { return text.empty() ? std::string(NO_TEXT) : std::move(text); }

// Joins at most limit parts; the default sets no practical limit. Parts beyond it are left out
// without a mark.
std::string joined(const std::vector<std::string>& parts, std::string_view separator, std::size_t limit = SIZE_MAX) {
    std::string out;
    std::size_t count = 0;
    for (const auto& part : parts) {
        if (count == limit) break;
        if (count++ > 0) out += separator;
        out += part;
    }
    return out;
}

// Any entity other than collection or image falls to the products map. The result may be null.
const RecordMap* map_of(std::string_view entity, const CleanerRecordMaps& maps) {
    if (entity == "collection") return maps.collections;
    if (entity == "image") return maps.media;
    return maps.products;
}

// The normalize_label keys of the finding's competing tag forms.
KeySet variant_keys(const CleanerFinding& finding) {
    KeySet keys;
    for (const auto& variant : finding.variants) keys.insert(normalize_label(variant));
    return keys;
}

// Lists the product's own spellings, in its order, of the tags whose normalised form is among the
// keys; tags outside the group are left out.
std::string tags_of_group(const json::object& product, const KeySet& keys) {
    std::vector<std::string> shown;
    for (const auto& tag : json::get_array(product, "tags")) {
        std::string text = json::text_of(tag);
        if (keys.contains(normalize_label(text))) shown.push_back(std::move(text));
    }
    return joined(shown, ", ");
}

std::string variant_values(const json::object& product, std::string_view field) {
    std::vector<std::string> values;
    for (const auto& node : nested_nodes(product, "variants")) {
        if (!node.is_object()) continue;
        std::string value = clean_text(json::get_string(node.as_object(), field));
        // Blank codes are skipped before joining, so they do not use up the four places.
        if (!value.empty()) values.push_back(std::move(value));
    }
    return joined(values, ", ", 4);
}

// Picks the value by code first and then by field, so the order of the tests matters: the first
// two codes win whatever field the finding names, while the variant limit is reached only when no
// field test above it matched. An unmatched finding gives an empty text.
std::string product_value(const CleanerFinding& finding, const json::object& product, const KeySet* tag_keys) {
    const std::string_view code = finding.code;
    const std::string_view field = finding.field;
    if (code == cleaner_code::PRODUCTS_WITHOUT_IMAGES) return ui_text("cleaner.product.no_image");
    if (code == cleaner_code::DUPLICATE_PRODUCT) {
        return ui_text("cleaner.product.duplicate_summary",
                       {{"handle", or_no_text(clean_text(json::get_string(product, "handle")))}});
    }
    if (field == "vendor" || field == "productType") return json::get_string(product, field);
    if (field == "category") {
        const json::object& category = json::get_object(product, "category");
        for (const char* key : {"fullName", "name", "id"}) {
            std::string text = json::get_string(category, key);
            // Blankness is judged on the cleaned text but the text is returned as stored;
            // current_value cleans it for display.
            if (!clean_text(text).empty()) return text;
        }
        return {};
    }
    if (field == "tags") {
        if (tag_keys) return tags_of_group(product, *tag_keys);
        // Without a prepared set the keys are rebuilt on this call, which is fine for one record
        // but wasteful for a list.
        return tags_of_group(product, variant_keys(finding));
    }
    if (field == "sku" || field == "barcode") {
        // The finding's own target value is preferred, so the row shows the code in question
        // rather than other codes of the product.
        std::string target = clean_text(json::get_string(finding.params, "target"));
        return target.empty() ? variant_values(product, field) : target;
    }
    if (code == cleaner_code::VARIANT_LIMIT) {
        // Shows the variant nodes held in the record beside the count it states, for instance 100
        // loaded of 250.
        return ui_text("cleaner.variant.loaded",
                       {{"loaded", std::to_string(nested_nodes(product, "variants").size())},
                        {"expected", std::to_string(record_count_of(product, "variantsCount"))}});
    }
    return {};
}

// An absent, null or empty measure shows as "?", so one known side is still displayed, as in
// "800×?".
std::string dimension(const json::object& image, std::string_view key) {
    const auto* value = json::find(image, key);
    if (!value || value->is_null()) return "?";
    std::string text = json::text_of(*value);
    return text.empty() ? std::string("?") : text;
}

std::string image_file_name(const json::object& image) {
    std::string name = clean_text(json::get_string(image, "filename"));
    return name.empty() ? clean_text(media_filename(image)) : name;
}

// Joins product titles with bars and adds the file name: titles Mug and Cup with mug.jpg give "Mug
// | Cup • mug.jpg". An empty part brings no separator.
std::string image_title(const json::object& image) {
    std::vector<std::string> titles;
    for (const auto& title : json::get_array(image, "product_titles")) titles.push_back(json::text_of(title));
    std::vector<std::string> parts;
    if (std::string products = clean_text(joined(titles, " | ")); !products.empty()) parts.push_back(std::move(products));
    if (std::string file = image_file_name(image); !file.empty()) parts.push_back(std::move(file));
    return joined(parts, " • ");
}

// Collections and images have a fixed summary whatever the finding is about; products go through
// product_value, with the dash as the fallback.
std::string current_value(const CleanerFinding& finding, const json::object& record, const KeySet* tag_keys) {
    const std::string_view entity = _cleaner_entity_type(finding);
    if (entity == "collection") {
        return ui_text("cleaner.collection.summary",
                       {{"count", std::to_string(record_count_of(record, "productsCount"))},
                        {"handle", or_no_text(clean_text(json::get_string(record, "handle")))}});
    }
    if (entity == "image") {
        const json::object& picture = json::get_object(record, "image");
        return or_no_text(image_file_name(record)) + " • " + dimension(picture, "width") + "×" +
               dimension(picture, "height");
    }
    return or_no_text(clean_visible_text(product_value(finding, record, tag_keys)));
}

}  // namespace

// Returns a reference into the map's record or to the shared empty one, so the caller must not
// keep it beyond the life of that record. An absent map, an unknown id and a null entry are
// treated alike.
const json::object& _cleaner_record_for_finding(const CleanerFinding& finding, const CleanerRecordMaps& maps,
                                                const std::string& id) {
    const RecordMap* map = map_of(_cleaner_entity_type(finding), maps);
    if (!map) return EMPTY_RECORD;
    const auto it = map->find(id);
    return it != map->end() && it->second ? *it->second : EMPTY_RECORD;
}

std::string _cleaner_record_title(const CleanerFinding& finding, const json::object& record, const std::string& id) {
    std::string title = _cleaner_entity_type(finding) == "image" ? image_title(record)
                                                                 : clean_text(json::get_string(record, "title"));
    return title.empty() ? id : title;
}

std::string _cleaner_record_current_value(const CleanerFinding& finding, const json::object& record) {
    // The null makes a tag finding derive its keys from its own variants.
    return current_value(finding, record, nullptr);
}

std::string _cleaner_product_current_value(const CleanerFinding& finding, const json::object& product) {
    return product_value(finding, product, nullptr);
}

std::vector<CleanerAffectedRow> cleaner_affected_rows(const CleanerFinding& finding, const CleanerRecordMaps& maps) {
    // Built once because the keys depend on the finding alone. For other fields the set stays
    // empty and is not read.
    const KeySet tag_keys = finding.field == "tags" ? variant_keys(finding) : KeySet();
    std::vector<CleanerAffectedRow> rows;
    rows.reserve(finding.affected_ids.size());
    for (const auto& id : finding.affected_ids) {
        const json::object& record = _cleaner_record_for_finding(finding, maps, id);
        rows.push_back({id, _cleaner_record_title(finding, record, id), current_value(finding, record, &tag_keys)});
    }
    return rows;
}

}  // namespace tessellor
