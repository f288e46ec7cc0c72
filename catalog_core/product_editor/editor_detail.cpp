/*
 * Lays a plan's staged variant changes over a copy of the stored detail, and separates a product's
 * collections into manual and automatic ones. For variants, the plan's payloads are indexed by
 * variant id, then the copied variants are walked and patched in place, while media records are
 * looked up in the untouched original. For collections, collection_is_automatic is the one test
 * that the id lists, rows and choices rely on, so a change to it moves collections between the two
 * groups everywhere here. The manual selection starts from the stored ids, and its result has the
 * form that manual_collection_rows takes for sorting and titling.
 */
#include "catalog_core/product_editor/editor_detail.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/text/normalizers.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tessellor {
namespace {

// The nodes of a nested list of a record, made editable as {"nodes": [...]}
// (a plain list is accepted and rewritten in that shape).
json::array& editable_nodes(json::object& record, std::string_view key) {
    // Indexing creates a null slot when the key is missing; the checks below then turn it into an
    // empty node list.
    json::value& slot = record[key];
    if (slot.is_array()) {
        // The list is moved out first, because assigning the new object to the slot destroys the
        // array it held.
        json::array nodes = std::move(slot.get_array());
        slot = json::object{{"nodes", std::move(nodes)}};
    }
    if (!slot.is_object()) slot = json::object{{"nodes", json::array{}}};
    json::value& nodes = slot.get_object()["nodes"];
    if (!nodes.is_array()) nodes = json::array{};
    // The reference points into the record, so the record's own keys should not be changed while
    // it is in use.
    return nodes.get_array();
}

void lay_option_values(json::object& variant, const json::array& option_values) {
    // name -> value in the variant's order, new names after them.
    std::vector<std::pair<std::string, std::string>> options;
    for (const auto& option : json::get_array(variant, "selectedOptions")) {
        if (!option.is_object()) continue;
        options.emplace_back(json::get_string(option.get_object(), "name"),
                             json::get_string(option.get_object(), "value"));
    }
    for (const auto& entry : option_values) {
        if (!entry.is_object()) continue;
        const std::string name = json::get_string(entry.get_object(), "optionName");
        // The field called "name" means two things: in a staged entry it is the option's value, in
        // selectedOptions it is the option's name.
        const std::string value = json::get_string(entry.get_object(), "name");
        // With Color=Red and Size=M stored, an entry for Color with Blue gives Color=Blue and
        // Size=M; an entry for a new option Material goes to the end.
        const auto found = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
        if (found != options.end()) found->second = value;
        else options.emplace_back(name, value);
    }
    json::array list;
    // The options are rebuilt with name and value only, so other fields of a stored option do not
    // carry over.
    for (auto& [name, value] : options) list.push_back(json::object{{"name", name}, {"value", value}});
    variant["selectedOptions"] = std::move(list);
}

void lay_media(json::object& variant, const std::string& media_id, const ProductEditorDetail& detail) {
    json::array& images = editable_nodes(variant, "media");
    for (const auto& image : images) {
        // An image the variant already has is left where it is, so laying the same change twice
        // adds no second copy.
        if (image.is_object() && json::get_string(image.get_object(), "id") == media_id) return;
    }
    // The full record is taken from the product's media so that the variant's image keeps its
    // other fields. An id not found there is added as a bare record with just the id.
    for (const auto& image : nested_nodes(detail, "media")) {
        if (image.is_object() && json::get_string(image.get_object(), "id") == media_id) {
            images.push_back(image);
            return;
        }
    }
    images.push_back(json::object{{"id", media_id}});
}

void lay_variant_change(json::object& variant, const json::object& payload, const ProductEditorDetail& detail) {
    for (const char* key : {"barcode", "price", "compareAtPrice"}) {
        // A key missing from the payload leaves the stored value alone, while a key present with
        // null overwrites it; that is how a cleared compareAtPrice shows as cleared.
        if (const auto* value = json::find(payload, key)) variant[key] = *value;
    }
    if (const auto* item = json::find(payload, "inventoryItem"); item && item->is_object()) {
        // Unlike the prices, a null SKU becomes empty text.
        if (const auto* sku = json::find(item->get_object(), "sku")) variant["sku"] = sku->is_null() ? json::value("") : *sku;
    }
    if (const auto* options = json::find(payload, "optionValues"); options && options->is_array()) {
        lay_option_values(variant, options->get_array());
    }
    const std::string media_id = json::get_string(payload, "mediaId");
    if (!media_id.empty()) lay_media(variant, media_id, detail);
}

std::vector<std::string> id_list(const json::object& payload, std::string_view key) {
    std::vector<std::string> ids;
    for (const auto& v : json::get_array(payload, key)) {
        const std::string id = json::text_of(v);
        if (!id.empty()) ids.push_back(id);
    }
    return ids;
}

}  // namespace

ProductEditorDetail effective_product_detail(const ProductEditorDetail& detail, const PendingPlan* plan) {
    ProductEditorDetail effective = detail;
    if (!plan) return effective;
    const json::array& changes = json::get_array(*plan, "variant_updates");
    // Leaving here keeps the copy exactly as stored; past this point the variants are rewritten
    // into the "nodes" shape even if no id matches.
    if (changes.empty()) return effective;
    // The payload pointers borrow from the plan and are used only within this call. If a variant
    // appears twice, the later payload replaces the earlier one; the two are not merged.
    std::unordered_map<std::string, const json::object*> payload_by_variant;
    for (const auto& change : changes) {
        if (!change.is_object()) continue;
        const std::string id = json::get_string(change.get_object(), "id");
        if (!id.empty()) payload_by_variant[id] = &json::get_object(change.get_object(), "payload");
    }
    // The walk goes over the variants of the detail, so a staged change for an id that is not
    // among them has no effect.
    for (auto& variant : editable_nodes(effective, "variants")) {
        if (!variant.is_object()) continue;
        const auto found = payload_by_variant.find(json::get_string(variant.get_object(), "id"));
        if (found != payload_by_variant.end()) lay_variant_change(variant.get_object(), *found->second, detail);
    }
    return effective;
}

bool collection_is_automatic(const json::object& collection) {
    const auto* rules = json::find(collection, "ruleSet");
    // The value has to be truthy, not merely present: a collection whose ruleSet is null counts as
    // manual.
    return rules && json::truthy(*rules);
}

std::vector<std::string> stored_manual_collection_ids(const ProductEditorDetail& detail) {
    std::vector<std::string> ids;
    for (const auto& c : nested_nodes(detail, "collections")) {
        if (!c.is_object() || collection_is_automatic(c.get_object())) continue;
        const std::string id = json::get_string(c.get_object(), "id");
        if (!id.empty()) ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> manual_collection_selection(const ProductEditorDetail& detail, const json::object& payload) {
    std::vector<std::string> ids = stored_manual_collection_ids(detail);
    // Joined ids follow the stored ones, and this order survives the filtering below.
    for (auto& id : id_list(payload, "collectionsToJoin")) ids.push_back(std::move(id));
    const std::vector<std::string> leaves = id_list(payload, "collectionsToLeave");
    const std::unordered_set<std::string> leaving(leaves.begin(), leaves.end());
    std::unordered_set<std::string> seen;
    std::vector<std::string> selection;
    for (auto& id : ids) {
        // Leaving wins over both being stored and joining, and a repeat keeps its first place.
        // Stored A and B, joining C and A, leaving B, gives A and C.
        if (!leaving.count(id) && seen.insert(id).second) selection.push_back(std::move(id));
    }
    return selection;
}

std::vector<SmartCollectionRow> smart_collection_rows(const ProductEditorDetail& detail) {
    std::vector<SmartCollectionRow> rows;
    const json::array& collections = nested_nodes(detail, "collections");
    // The position counts manual collections too, so automatic ones at 0 and 2 get "smart_0" and
    // "smart_2". Keys stay distinct even when ids are empty or repeated.
    for (std::size_t i = 0; i < collections.size(); ++i) {
        if (!collections[i].is_object() || !collection_is_automatic(collections[i].get_object())) continue;
        const json::object& c = collections[i].get_object();
        const std::string id = json::get_string(c, "id");
        const std::string title = json::get_string(c, "title");
        rows.push_back({"smart_" + std::to_string(i), title.empty() ? id : title, id});
    }
    return rows;
}

json::array manual_collection_choices(const json::array& choices) {
    json::array manual;
    for (const auto& c : choices) {
        if (!c.is_object() || collection_is_automatic(c.get_object())) continue;
        if (json::get_string(c.get_object(), "id").empty()) continue;
        manual.push_back(c);
    }
    return manual;
}

std::string collection_choice_title(const json::array& choices, const std::string& collection_id) {
    for (const auto& c : choices) {
        if (!c.is_object() || json::get_string(c.get_object(), "id") != collection_id) continue;
        const std::string title = json::get_string(c.get_object(), "title");
        // The first choice with this id decides; if its title is empty, the id is returned without
        // looking further.
        return title.empty() ? collection_id : title;
    }
    return collection_id;
}

std::vector<ManualCollectionRow> manual_collection_rows(const std::vector<std::string>& selected_ids,
                                                        const json::array& choices) {
    std::unordered_map<std::string, std::string> titles;
    for (const auto& c : manual_collection_choices(choices)) {
        // No object check is needed, since manual_collection_choices has already dropped other
        // values. Of choices with the same id, emplace keeps the first title.
        const json::object& choice = c.get_object();
        titles.emplace(json::get_string(choice, "id"), json::get_string(choice, "title"));
    }
    struct Keyed {
        std::string key;
        ManualCollectionRow row;
    };
    std::vector<Keyed> keyed;
    for (const auto& id : selected_ids) {
        const auto found = titles.find(id);
        const bool known = found != titles.end();
        const std::string title = known && !found->second.empty() ? found->second : id;
        // The sort key and the shown title can differ: a known choice with an empty title is shown
        // by its id but sorted by the key of the empty title.
        keyed.push_back({normalize_label(known ? found->second : id), {id, title}});
    }
    // A stable sort keeps rows with equal keys in the order of the selection.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<ManualCollectionRow> rows;
    for (auto& k : keyed) rows.push_back(std::move(k.row));
    return rows;
}

}  // namespace tessellor
