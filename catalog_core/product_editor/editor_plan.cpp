/*
 * Builds the pending plan of one product from the editor's fields and merges it with the plan
 * already staged. The fields become a labelled row and a plan without changes, and the collection
 * and category-field steps write their changes into the plan's payload and diff. A payload member
 * and its diff entry belong together through the entry's merge key, so every later step moves
 * both. keep_staged_parts_not_edited has to come last: it replaces unedited parts with the staged
 * ones, and a later add_category_field_changes would overwrite the metafields it kept.
 */
#include "catalog_core/product_editor/editor_plan.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/product_editor/category_field_edits.h"
#include "catalog_core/product_editor/editor_detail.h"
#include "catalog_core/text/normalizers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tessellor {
namespace {

// Takes off one line end, either "\n", "\r\n" or a lone "\r"; the "\n" goes first because it
// stands last. "a\r\n" gives "a", while "a\n\n" keeps its first line end and gives "a\n".
std::string without_final_line_end(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
}

// Works on its own copy and sorts it, so the text does not depend on the order in which the
// collections were listed. An empty list gives a dash, so the diff entry still shows something on
// that side.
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

// These two prefixes are how keep_staged_metafields tells metafield entries from the entries of
// plain product fields.
bool is_metafield_key(std::string_view key) {
    return key.starts_with("category_metafield:") || key.starts_with("product_metafield:");
}

// The identities of a metafield item: its id, and its namespace and key.
struct MetafieldIdentity {
    std::string id;
    std::string ns_key;
};
// The line break between namespace and key keeps pairs apart that would otherwise join to the same
// text, such as "a" with "bc" and "ab" with "c". Anything but an object gives two empty
// identities, which same_field matches with nothing.
MetafieldIdentity identity_of(const json::value& item) {
    if (!item.is_object()) return {};
    const json::object& m = item.get_object();
    const std::string ns = json::get_string(m, "namespace");
    const std::string key = json::get_string(m, "key");
    return {json::get_string(m, "id"), ns.empty() && key.empty() ? std::string() : ns + "\n" + key};
}

// One shared identity is enough, since an item may carry just its id or just its namespace and
// key. Empty identities are excluded first, or two items that both lack an id would count as the
// same field.
bool same_field(const MetafieldIdentity& a, const MetafieldIdentity& b) {
    return (!a.id.empty() && a.id == b.id) || (!a.ns_key.empty() && a.ns_key == b.ns_key);
}

// A diff that is absent or not an array is replaced by an empty array before the entry goes in.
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
    // Assigning by label means that of two cells with the same label the later one stays.
    for (const auto& [label, value] : row.cells) source[label] = xlsx::cell_text(value);
    return PendingPlan{{"id", id},
                       {"title", title.empty() ? id : title},
                       {"before", stored},
                       {"payload", json::object{{"id", id}}},
                       {"diff", json::array{}},
                       {"source_row", std::move(source)}};
}

// Compares the two id sets in both directions. With stored ids 1 and 2 and selected ids 2 and 3,
// the product joins 3 and leaves 1, and the entry lists the titles of 1 and 2 before and of 2 and
// 3 after.
void add_collection_changes(PendingPlan& plan, const ManualCollectionEdit& c) {
    // The set removes repeated stored ids, so no collection is left twice or named twice in the
    // entry.
    const std::set<std::string> current(c.stored_ids.begin(), c.stored_ids.end());
    std::vector<std::string> joins;
    std::vector<std::string> leaves;
    for (const auto& id : c.selected_ids) {
        if (!current.count(id)) joins.push_back(id);
    }
    for (const auto& id : current) {
        if (!c.selected_ids.count(id)) leaves.push_back(id);
    }
    // Without a difference the plan stays untouched: no empty join or leave list and no diff
    // entry.
    if (joins.empty() && leaves.empty()) return;
    // as_object needs the payload to be an object already, as empty_editor_plan makes it.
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

// The changed metafields decide whether anything happens: with none, the diff entries are not
// added either. The assignment replaces metafields already in the payload, so this has to run
// before staged ones are merged in.
void add_category_field_changes(PendingPlan& plan, const json::array& category_field_edits) {
    CategoryFieldChanges changes = category_field_changes(category_field_edits);
    if (changes.metafields.empty()) return;
    plan["payload"].as_object()["metafields"] = std::move(changes.metafields);
    for (auto& entry : changes.diff) append_entry(plan, std::move(entry));
}

// Compares the texts exactly as they stand, so even an added space counts as an edit. The
// collections are not covered here; EditorChangedParts carries them as a separate flag.
std::set<std::string> edited_field_keys(const ProductEditorFields& filled, const ProductEditorFields& now) {
    std::set<std::string> keys;
    const auto check = [&keys](bool differs, std::string_view key) {
        if (differs) keys.insert(std::string(key));
    };
    check(filled.title != now.title, merge_key::PRODUCT_TITLE);
    check(filled.vendor != now.vendor, merge_key::PRODUCT_VENDOR);
    check(filled.product_type != now.product_type, merge_key::PRODUCT_TYPE);
    // Id and name form one field with one key, so a change in either marks the category as edited.
    check(filled.category_id != now.category_id || filled.category_name != now.category_name,
          merge_key::PRODUCT_CATEGORY);
    check(filled.tags != now.tags, merge_key::PRODUCT_TAGS);
    check(filled.description != now.description, merge_key::PRODUCT_DESCRIPTION);
    check(filled.seo_title != now.seo_title, merge_key::PRODUCT_SEO_TITLE);
    check(filled.meta_description != now.meta_description, merge_key::PRODUCT_SEO_DESCRIPTION);
    check(filled.handle != now.handle, merge_key::PRODUCT_HANDLE);
    check(filled.status != now.status, merge_key::PRODUCT_STATUS);
    return keys;
}

namespace {

// The payload members of a field's merge key (the SEO parts aside).
struct FieldMembers {
    std::string_view key;
    std::vector<const char*> members;
};
// Ties each merge key to the payload members that have to move with its diff entries. The handle
// brings its redirect flag along, and the collections their two lists. The SEO keys are left out
// because both share the single member "seo", which take_staged_seo handles. A new key in
// edited_field_keys needs a row here too, or its staged value is not carried over. The table is
// built once, on the first call.
const std::vector<FieldMembers>& field_members() {
    static const std::vector<FieldMembers> table = {
        {merge_key::PRODUCT_TITLE, {"title"}},
        {merge_key::PRODUCT_VENDOR, {"vendor"}},
        {merge_key::PRODUCT_TYPE, {"productType"}},
        {merge_key::PRODUCT_CATEGORY, {"category"}},
        {merge_key::PRODUCT_TAGS, {"tags"}},
        {merge_key::PRODUCT_DESCRIPTION, {"descriptionHtml"}},
        {merge_key::PRODUCT_HANDLE, {"handle", "redirectNewHandle"}},
        {merge_key::PRODUCT_STATUS, {"status"}},
        {merge_key::PRODUCT_COLLECTIONS, {"collectionsToJoin", "collectionsToLeave"}},
    };
    return table;
}

// Drops the plan's diff entries of the key (keeping the order of the others).
void drop_entries(PendingPlan& plan, std::string_view key) {
    // The kept entries are moved out of the old array, which the assignment below then replaces.
    // The diff must already be an array.
    json::array kept;
    for (auto& entry : plan["diff"].as_array()) {
        if (merge_key_of(entry) != key) kept.push_back(std::move(entry));
    }
    plan["diff"] = std::move(kept);
}

// Copies the staged plan's diff entries of the key; whether there was one.
bool copy_entries(PendingPlan& plan, const PendingPlan& staged, std::string_view key) {
    bool copied = false;
    for (const auto& entry : json::get_array(staged, "diff")) {
        if (merge_key_of(entry) != key) continue;
        // Entries are copied, so the staged plan stays whole, and they go to the end of the diff.
        append_entry(plan, entry);
        copied = true;
    }
    return copied;
}

// The field of the key as staged: its entries and payload members in place
// of the plan's.
void take_staged_field(PendingPlan& plan, const PendingPlan& staged, const FieldMembers& field) {
    json::object& payload = plan["payload"].as_object();
    // The plan's own entries have to go before the staged ones are copied in, because both carry
    // the same key and a later drop would remove them together.
    drop_entries(plan, field.key);
    // Erasing first matters when nothing is staged: the plan's value then disappears instead of
    // staying without a diff entry.
    for (const char* member : field.members) json::erase_keeping_order(payload, member);
    copy_entries(plan, staged, field.key);
    const json::object& staged_payload = json::get_object(staged, "payload");
    for (const char* member : field.members) {
        if (const auto* value = json::find(staged_payload, member)) payload[member] = *value;
    }
}

// The SEO parts: a part not edited takes the staged text (the stored one
// when none is staged); the payload's seo holds both parts while either
// changes, and goes when neither does.
void take_staged_seo(PendingPlan& plan, const PendingPlan& staged, const json::object& stored,
                     const std::set<std::string>& edited) {
    json::object& payload = plan["payload"].as_object();
    const json::object& stored_seo = json::get_object(stored, "seo");
    const json::object& staged_seo = json::get_object(json::get_object(staged, "payload"), "seo");
    const json::object planned_seo = json::get_object(payload, "seo");
    // Collected before the loop rewrites the diff, so it tells which SEO parts the editor's own
    // plan changes.
    const std::set<std::string> planned_keys = merge_keys_of(plan);
    json::object seo;
    bool changes = false;
    for (const auto& [key, part] : {std::pair{merge_key::PRODUCT_SEO_TITLE, "title"},
                                    std::pair{merge_key::PRODUCT_SEO_DESCRIPTION, "description"}}) {
        if (edited.count(std::string(key))) {
            // An edited part without an entry in the plan takes the stored text, not the staged
            // one. With "A" stored and "B" staged, editing back to "A" gives "A" and does not
            // count as a change by itself.
            const bool planned = planned_keys.count(std::string(key)) > 0;
            seo[part] = json::get_string(planned ? planned_seo : stored_seo, part);
            changes = changes || planned;
            continue;
        }
        drop_entries(plan, key);
        const bool entry = copy_entries(plan, staged, key);
        const auto* text = json::find(staged_seo, part);
        // A staged text equal to the stored one is no change, but a staged empty text over a
        // stored "A" is one and is kept as empty.
        const bool staged_text = text && json::text_of(*text) != json::get_string(stored_seo, part);
        seo[part] = staged_text ? *text : json::value(json::get_string(stored_seo, part));
        changes = changes || entry || staged_text;
    }
    // The object is written whole, so a change of the title alone still carries the description
    // that applies, staged or stored.
    if (changes) payload["seo"] = std::move(seo);
    else json::erase_keeping_order(payload, "seo");
}

// Every staged metafield item and metafield entry of a field the editor has
// no pick for.
void keep_staged_metafields(PendingPlan& plan, const PendingPlan& staged, const json::array& category_field_edits) {
    json::object& payload = plan["payload"].as_object();
    // These keys block staged entries from coming back: first those the plan already has, then
    // those of every picked field.
    std::set<std::string> own_keys = merge_keys_of(plan);
    std::vector<MetafieldIdentity> picked;
    for (const auto& edit : category_field_edits) {
        picked.push_back(identity_of(edit));
        if (edit.is_object()) {
            // A field picked back to its stored value may have no entry in the plan, so its key is
            // added from the pick itself; otherwise the staged entry would return against the
            // merchant's choice.
            own_keys.insert(merge_key::category_metafield(json::get_string(edit.get_object(), "namespace"),
                                                          json::get_string(edit.get_object(), "key")));
        }
    }
    // The editor's own items come first in the list and the staged items without a pick follow.
    json::array items = json::get_array(payload, "metafields");
    for (const auto& item : json::get_array(json::get_object(staged, "payload"), "metafields")) {
        const MetafieldIdentity staged_field = identity_of(item);
        const bool editors = std::any_of(picked.begin(), picked.end(),
                                         [&](const MetafieldIdentity& p) { return same_field(p, staged_field); });
        if (!editors) items.push_back(item);
    }
    // Written only when there is something in it, so that a plan without metafields does not gain
    // an empty member.
    if (!items.empty()) payload["metafields"] = std::move(items);
    for (const auto& entry : json::get_array(staged, "diff")) {
        const std::string key = merge_key_of(entry);
        // The insert both tests and records the key, so a staged entry is skipped when the plan or
        // a pick owns its key, and also when an earlier staged entry had it.
        if (is_metafield_key(key) && own_keys.insert(key).second) append_entry(plan, entry);
    }
}

}  // namespace

// Call it after the editor's own changes are in the plan. An edited field is left exactly as the
// plan has it, also when the plan has nothing for it: a title edited back to its stored value
// therefore drops the staged title.
void keep_staged_parts_not_edited(PendingPlan& plan, const PendingPlan& staged, const json::object& stored,
                                  const EditorChangedParts& changed) {
    // Reading an absent member through the brackets creates it as null, and drop_entries needs an
    // array, so this stands before every other step.
    if (!plan["diff"].is_array()) plan["diff"] = json::array{};
    for (const auto& field : field_members()) {
        const bool collections = field.key == merge_key::PRODUCT_COLLECTIONS;
        // The collections go by their own flag because edited_field_keys does not report their
        // key.
        const bool edited = collections ? changed.collections_edited : changed.edited_field_keys.count(std::string(field.key)) > 0;
        if (!edited) take_staged_field(plan, staged, field);
    }
    take_staged_seo(plan, staged, stored, changed.edited_field_keys);
    keep_staged_metafields(plan, staged, changed.category_field_edits);
}

}  // namespace tessellor
