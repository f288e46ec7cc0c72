#include "catalog_core/product_editor/editor_plan.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/product_editor/category_field_edits.h"
#include "catalog_core/product_editor/editor_detail.h"
#include "catalog_core/text/normalizers.h"

#include <algorithm>

namespace tessellor {
namespace {

std::string without_final_line_end(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

std::string joined_titles(std::vector<std::string> titles) {
    if (titles.empty()) return "—";
    std::sort(titles.begin(), titles.end());
    std::string out;
    for (const auto& t : titles) out += (out.empty() ? "" : " | ") + t;
    return out;
}

json::array sorted_ids(std::vector<std::string> ids) {
    std::sort(ids.begin(), ids.end());
    json::array out;
    for (auto& id : ids) out.push_back(json::value(std::move(id)));
    return out;
}

bool is_metafield_key(std::string_view key) {
    return key.starts_with("category_metafield:") || key.starts_with("product_metafield:");
}

// The identities of a metafield item: its id, and its namespace and key.
struct MetafieldIdentity {
    std::string id;
    std::string ns_key;
};
MetafieldIdentity identity_of(const json::value& item) {
    if (!item.is_object()) return {};
    const json::object& m = item.get_object();
    const std::string ns = json::get_string(m, "namespace");
    const std::string key = json::get_string(m, "key");
    return {json::get_string(m, "id"), ns.empty() && key.empty() ? std::string() : ns + "\n" + key};
}

bool same_field(const MetafieldIdentity& a, const MetafieldIdentity& b) {
    return (!a.id.empty() && a.id == b.id) || (!a.ns_key.empty() && a.ns_key == b.ns_key);
}

void append_entry(PendingPlan& plan, json::value entry) {
    json::value& diff = plan["diff"];
    if (!diff.is_array()) diff = json::array{};
    diff.get_array().push_back(std::move(entry));
}

std::set<std::string> merge_keys_of(const PendingPlan& plan) {
    std::set<std::string> keys;
    for (const auto& entry : json::get_array(plan, "diff")) keys.insert(merge_key_of(entry));
    return keys;
}

}  // namespace

LabelledExcelRow product_editor_row(const std::string& product_id, const ProductEditorFields& f) {
    LabelledExcelRow row;
    const auto put = [&row](const char* label, std::string value) { row.cells.emplace_back(label, std::move(value)); };
    put("Product ID", product_id);
    put("Ürün Adı", f.title);
    put("Marka", f.vendor);
    put("Product Type", f.product_type);
    put("Shopify Kategori", normalize_excel_text(f.category_name));
    put("Shopify Kategori ID", normalize_excel_text(f.category_id));
    put("Etiketler", f.tags);
    put("Açıklama", without_final_line_end(f.description));
    put("SEO Başlığı", f.seo_title);
    put("SEO Meta Açıklaması", without_final_line_end(f.meta_description));
    put("URL Tanıtıcısı", f.handle);
    put("Durum", f.status);
    return row;
}

PendingPlan empty_editor_plan(const json::object& stored, const LabelledExcelRow& row) {
    const std::string id = json::get_string(stored, "id");
    const std::string title = json::get_string(stored, "title");
    json::object source;
    for (const auto& [label, value] : row.cells) source[label] = xlsx::cell_text(value);
    return PendingPlan{{"id", id},
                       {"title", title.empty() ? id : title},
                       {"before", stored},
                       {"payload", json::object{{"id", id}}},
                       {"diff", json::array{}},
                       {"source_row", std::move(source)}};
}

void add_collection_changes(PendingPlan& plan, const ManualCollectionEdit& c) {
    const std::set<std::string> current(c.stored_ids.begin(), c.stored_ids.end());
    std::vector<std::string> joins;
    std::vector<std::string> leaves;
    for (const auto& id : c.selected_ids) {
        if (!current.count(id)) joins.push_back(id);
    }
    for (const auto& id : current) {
        if (!c.selected_ids.count(id)) leaves.push_back(id);
    }
    if (joins.empty() && leaves.empty()) return;
    json::object& payload = plan["payload"].as_object();
    if (!joins.empty()) payload["collectionsToJoin"] = sorted_ids(joins);
    if (!leaves.empty()) payload["collectionsToLeave"] = sorted_ids(leaves);
    std::vector<std::string> before;
    std::vector<std::string> after;
    for (const auto& id : current) before.push_back(collection_choice_title(c.choices, id));
    for (const auto& id : c.selected_ids) after.push_back(collection_choice_title(c.choices, id));
    append_entry(plan, make_diff_entry("Manuel Koleksiyonlar", joined_titles(before), joined_titles(after),
                                       merge_key::PRODUCT_COLLECTIONS));
}

void add_category_field_changes(PendingPlan& plan, const json::array& category_field_edits) {
    CategoryFieldChanges changes = category_field_changes(category_field_edits);
    if (changes.metafields.empty()) return;
    plan["payload"].as_object()["metafields"] = std::move(changes.metafields);
    for (auto& entry : changes.diff) append_entry(plan, std::move(entry));
}

void carry_unshown_staged_parts(PendingPlan& plan, const PendingPlan& staged, bool collections_shown,
                                const json::array& category_field_edits) {
    const json::object& staged_payload = json::get_object(staged, "payload");
    json::object& payload = plan["payload"].as_object();
    std::set<std::string> own_keys = merge_keys_of(plan);

    // Metafields: the fields picked in the editor are the editor's.
    std::vector<MetafieldIdentity> picked;
    for (const auto& edit : category_field_edits) {
        picked.push_back(identity_of(edit));
        if (edit.is_object()) {
            own_keys.insert(merge_key::category_metafield(json::get_string(edit.get_object(), "namespace"),
                                                          json::get_string(edit.get_object(), "key")));
        }
    }
    json::array items = json::get_array(payload, "metafields");
    for (const auto& item : json::get_array(staged_payload, "metafields")) {
        const MetafieldIdentity staged_field = identity_of(item);
        const bool editors = std::any_of(picked.begin(), picked.end(),
                                         [&](const MetafieldIdentity& p) { return same_field(p, staged_field); });
        if (!editors) items.push_back(item);
    }
    if (!items.empty()) payload["metafields"] = std::move(items);

    const bool carry_collections = !collections_shown && (json::find(staged_payload, "collectionsToJoin") ||
                                                          json::find(staged_payload, "collectionsToLeave"));
    if (carry_collections) {
        for (const char* key : {"collectionsToJoin", "collectionsToLeave"}) {
            if (const auto* ids = json::find(staged_payload, key)) payload[key] = *ids;
        }
    }
    for (const auto& entry : json::get_array(staged, "diff")) {
        const std::string key = merge_key_of(entry);
        const bool carried = is_metafield_key(key) || (carry_collections && key == merge_key::PRODUCT_COLLECTIONS);
        if (carried && own_keys.insert(key).second) append_entry(plan, entry);
    }
}

}  // namespace tessellor
