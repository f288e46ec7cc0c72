/*
 * Compares collection workbook rows with the stored collections, turns the differences into plan
 * items and stages those items as pending entries. A row without an id becomes a create, a row
 * with one an update, and a row that changes nothing gives no item. Payload and diff are filled
 * side by side: the payload holds the values to send, the diff the old and new texts. Staging
 * comes after the review; it drops earlier workbook entries, except creates already sent without a
 * known outcome, and then stores each item under its id or a pending key. A row that breaks a rule
 * throws ShopifyError.
 */
#include "catalog_core/collections/collection_workbook_review.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_draft.h"
#include "catalog_core/collections/collection_entries.h"
#include "catalog_core/collections/collection_rule_text.h"
#include "catalog_core/collections/collection_text.h"
#include "catalog_core/collections/collection_workbook.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/pending/pending_types.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/text_keys.h"
#include "catalog_core/text/unicode_text.h"
#include "catalog_core/workbook/formula_errors.h"

#include <algorithm>
#include <unordered_set>

namespace tessellor {
namespace {

using text::trim_space;

// The labels of the columns (Turkish, the keys of a source row).
constexpr const char* ID = "Collection ID";
constexpr const char* TYPE = "Tip";
constexpr const char* PRODUCT_COUNT = "Ürün Sayısı";
constexpr const char* TITLE = "Koleksiyon Adı";
constexpr const char* DESCRIPTION = "Koleksiyon Açıklaması";
constexpr const char* SEO_TITLE = "SEO Başlığı";
constexpr const char* SEO_DESCRIPTION = "SEO Meta Açıklaması";
constexpr const char* HANDLE = "URL Tanıtıcısı";
constexpr const char* IMAGE = "Koleksiyon Görsel URL";
constexpr const char* MATCH = "Eşleşme";
constexpr const char* RULES = "Koşullar";

// Holds a reference to the cells, so the JSON object must outlive the Row. left_out names the
// columns whose cell must not be taken as an edit; for these the update path keeps the stored
// value.
struct Row {
    const json::object& cells;
    std::unordered_set<std::string> left_out;

    std::string text(const char* label) const { return trim_space(json::get_string(cells, label)); }
    bool edited(const char* label) const { return !left_out.count(label); }
};

// Collects the changes of one row. An update with no entries here is dropped, so a payload change
// without a matching add would be lost if it were the only one.
struct Diff {
    json::array entries;
    void add(const char* key, const char* label, std::string_view merge_key, const std::string& old_text,
             const std::string& new_text) {
        DiffEntry entry = make_diff_entry(label, old_text, new_text, merge_key);
        entry["key"] = key;
        entries.push_back(std::move(entry));
    }
};

[[noreturn]] void refuse(std::string_view message, const TextParams& params) {
    throw ShopifyError(ui_text(message, params));
}

std::string type_word(bool automated) { return automated ? "OTOMATİK" : "MANUEL"; }

// The requested type of the "Tip" cell in any installed language; an empty
// cell means automated. Any other value refuses the row, named by its title
// (else its id).
bool requested_automated(const Row& row) {
    const std::string name = row.text(TITLE).empty() ? row.text(ID) : row.text(TITLE);
    const std::string key = choice_key(canonical_ui_text(row.text(TYPE)));
    // An empty cell counts as automated even when the row names a stored collection, so clearing
    // "Tip" on a manual collection leads to the type refusal in update_item.
    if (key.empty() || key == "otomatik" || key == "automated") return true;
    if (key == "manuel" || key == "manual") return false;
    // Reached when neither the canonical form nor the fixed words match: the cell is then compared
    // with the type words of the installed packs.
    for (const bool automated : {true, false}) {
        for (const auto& form : i18n::texts_in_every_pack(type_word(automated))) {
            if (choice_key(form) == key) return automated;
        }
    }
    refuse("{name}: Tip yalnız OTOMATİK veya MANUEL olabilir.", {{"name", name}});
}

// Gives the word in the interface language for the diff; rule_set_of takes the language-free "ALL"
// or "ANY" instead.
std::string match_word(const std::string& match) { return ui_text(match == "ANY" ? "HERHANGİ BİRİ" : "TÜMÜ"); }

json::object rule_set_of(const std::string& match, json::array rules) {
    return json::object{{"appliedDisjunctively", match == "ANY"}, {"rules", std::move(rules)}};
}

// Rule cell lines as one text: line ends normalised, lines trimmed, empty ones dropped.
std::string rule_lines(const std::string& text) { return description_box_text(text); }

// Builds the create item for a row without an id. left_out is not consulted here, because there is
// no stored value to fall back on. Empty optional cells are left out of both payload and diff.
std::optional<CollectionPlanItem> create_item(const Row& row, bool automated) {
    const std::string title = row.text(TITLE);
    if (title.empty()) return std::nullopt;
    json::object payload{{"title", title}};
    Diff diff;
    diff.add("title", "Koleksiyon adı", merge_key::COLLECTION_TITLE, "(yeni)", title);
    const std::string typed_handle = row.text(HANDLE);
    // Without a typed handle the title supplies it. If the slug comes out empty, no handle is put
    // into the payload.
    const std::string handle = slugify_handle(typed_handle.empty() ? title : typed_handle);
    if (!handle.empty()) {
        payload["handle"] = handle;
        diff.add("handle", "URL tanıtıcısı", merge_key::COLLECTION_HANDLE, "", handle);
    }
    const std::string description = row.text(DESCRIPTION);
    if (!description.empty()) {
        payload["descriptionHtml"] = text_to_simple_html(description);
        diff.add("description", "Açıklama", merge_key::COLLECTION_DESCRIPTION, "", description);
    }
    const std::string seo_title = clean_visible_text(row.text(SEO_TITLE));
    const std::string seo_description = clean_visible_text(row.text(SEO_DESCRIPTION));
    if (!seo_title.empty() || !seo_description.empty()) {
        // Both SEO fields go into the payload once either is filled, while the diff lists just the
        // filled ones.
        payload["seo"] = json::object{{"title", seo_title}, {"description", seo_description}};
        if (!seo_title.empty()) diff.add("seo_title", "SEO başlığı", merge_key::COLLECTION_SEO_TITLE, "", seo_title);
        if (!seo_description.empty()) {
            diff.add("seo_desc", "SEO meta açıklaması", merge_key::COLLECTION_SEO_DESCRIPTION, "", seo_description);
        }
    }
    const std::string image = row.text(IMAGE);
    if (!image.empty()) {
        payload["image"] = json::object{{"src", image}};
        diff.add("image", "Koleksiyon görseli", merge_key::COLLECTION_IMAGE, "", image);
    }
    if (automated) {
        // For a manual collection the rule and match cells are not read at all, so leftover text
        // there cannot refuse the row.
        json::array rules = simple_text_to_rules(row.text(RULES));
        if (rules.empty()) refuse("{title}: yeni otomatik koleksiyon için en az bir koşul gerekir.", {{"title", title}});
        const std::string match = match_from_excel(row.text(MATCH));
        json::object rule_set = rule_set_of(match, std::move(rules));
        // The diff shows the parsed rules written out again, not the cell text: "Etiket=yaz"
        // appears as "Etiket = yaz" in Turkish. This must run before rule_set is moved into the
        // payload.
        diff.add("rules", "Koşullar", merge_key::COLLECTION_RULES, "", rules_to_simple_text(rule_set));
        diff.add("match", "Eşleşme", merge_key::COLLECTION_MATCH, "", match_word(match));
        payload["ruleSet"] = std::move(rule_set);
    }
    return CollectionPlanItem{{"action", "create"}, {"id", ""},        {"title", title},
                              {"before", nullptr},   {"payload", payload}, {"diff", std::move(diff.entries)}};
}

// The rule change of a smart collection's row, written into payload and diff.
void review_rules(const Row& row, const json::object& stored, const std::string& title, json::object& payload,
                  Diff& diff) {
    // The match cell is parsed even when the rules are unchanged, so an unknown word refuses the
    // row. A blank cell reads as ALL and is therefore a change for a collection stored as ANY.
    const std::string match = row.edited(MATCH) ? match_from_excel(row.text(MATCH)) : std::string();
    const json::value* stored_set = json::find(stored, "ruleSet");
    const std::string old_match =
        json::get_bool(json::get_object(stored, "ruleSet"), "appliedDisjunctively") ? "ANY" : "ALL";
    const std::string old_text = rules_to_simple_text(stored_set);
    const bool match_changed = row.edited(MATCH) && match != old_match;
    // First test, on text alone: a cell that still equals the exported text, apart from line ends
    // and blanks, is never parsed. Rule sets the parser could not read thus pass as long as nobody
    // edits them.
    const bool text_changed = row.edited(RULES) && rule_lines(row.text(RULES)) != rule_lines(old_text);
    if (!match_changed && !text_changed) return;
    const bool advanced = collection_has_advanced_rules(stored);
    const auto refuse_advanced = [&title] {
        refuse("{title}: gelişmiş kategori/metafield koşulu Excel'den değiştirilmez.", {{"title", title}});
    };
    // Starts from the stored rules, so a change of the match alone sends them again with the new
    // match.
    json::array rules = plain_rules(collection_rules(stored));
    bool rules_changed = false;
    if (text_changed) {
        // When the stored set is advanced, a parse error is replaced by the refusal that names the
        // real obstacle. For other sets the parser's own message goes on to the caller.
        try {
            rules = plain_rules(simple_text_to_rules(row.text(RULES)));
        } catch (const ShopifyError&) {
            if (advanced) refuse_advanced();
            throw;
        }
        // Second test, on parsed rules. If "Etiket = yaz" is stored and the cell says the same
        // with another installed language's field word, the texts differ but the rules are equal,
        // so nothing is changed.
        rules_changed = rules != plain_rules(collection_rules(stored));
    }
    if (!rules_changed && !match_changed) return;  // the same rules written another way (another language)
    // Checked only once a real change is known, so a row with advanced rules can still change its
    // title or description.
    if (advanced) refuse_advanced();
    // Reached when the rules cell of an automated collection was cleared.
    if (rules.empty()) refuse("{title}: otomatik koleksiyonda en az bir koşul gerekir.", {{"title", title}});
    // A match cell that was left out keeps the stored match.
    const std::string new_match = row.edited(MATCH) ? match : old_match;
    json::object rule_set = rule_set_of(new_match, std::move(rules));
    if (rules_changed) {
        diff.add("rules", "Koşullar", merge_key::COLLECTION_RULES, old_text, rules_to_simple_text(rule_set));
    }
    if (match_changed) diff.add("match", "Eşleşme", merge_key::COLLECTION_MATCH, match_word(old_match), match_word(new_match));
    // The payload carries the whole rule set, rules and match together, even if one of them
    // changed.
    payload["ruleSet"] = std::move(rule_set);
}

std::optional<CollectionPlanItem> update_item(const Row& row, const std::string& id, bool automated,
                                              const RecordMap& stored_map) {
    const auto found = stored_map.find(id);
    // A null record is treated like an unknown id; otherwise the dereference below would fail.
    if (found == stored_map.end() || !found->second) {
        refuse("Excel'deki Collection ID mağazada bulunamadı: {cid}", {{"cid", id}});
    }
    const json::object& stored = *found->second;
    // This title names the collection in messages and in the item, with the id standing in when it
    // is empty. The comparison below reads the stored title afresh, so the id never counts as the
    // old title.
    std::string title = json::get_string(stored, "title");
    if (title.empty()) title = id;
    const bool stored_automated = collection_has_rule_set(stored);
    // Checked before any field is compared, so a row with the wrong type gives no partial update.
    if (automated != stored_automated) {
        refuse("{title}: mevcut koleksiyon tipi güvenlik nedeniyle Excel'den dönüştürülmez ({stored} → {requested}). "
               "Yeni koleksiyon oluşturmak için yeni satır kullanın.",
               {{"title", title}, {"stored", type_word(stored_automated)}, {"requested", type_word(automated)}});
    }
    // The id is in the payload from the start, which is why the diff and not the payload decides
    // whether the row changed anything.
    json::object payload{{"id", id}};
    Diff diff;

    const std::string stored_title = json::get_string(stored, "title");
    // Both sides are trimmed, so blanks around the stored title do not show up as an edit.
    if (row.edited(TITLE) && row.text(TITLE) != trim_space(stored_title)) {
        payload["title"] = row.text(TITLE);
        diff.add("title", "Koleksiyon adı", merge_key::COLLECTION_TITLE, stored_title, row.text(TITLE));
    }
    const std::string stored_handle = trim_space(json::get_string(stored, "handle"));
    const std::string typed_handle = row.text(HANDLE);
    if (row.edited(HANDLE) && typed_handle != stored_handle) {
        if (typed_handle.empty()) {
            refuse("{title}: mevcut koleksiyonun URL tanıtıcısı boş bırakılamaz.", {{"title", title}});
        }
        const std::string handle = slugify_handle(typed_handle);
        // Compared again after slugifying: a typed handle that differs from the stored one but
        // leads to the same slug is no change.
        if (handle != stored_handle) {
            payload["handle"] = handle;
            // Asks Shopify to redirect the old collection address to the new one, so existing
            // links keep working.
            payload["redirectNewHandle"] = true;
            diff.add("handle", "URL tanıtıcısı", merge_key::COLLECTION_HANDLE, stored_handle, handle);
        }
    }
    const std::string stored_html = json::get_string(stored, "descriptionHtml");
    // The comparison is on visible text, because the cell never held the HTML. An untouched cell
    // thus leaves the stored markup alone, while a real edit replaces it with simple HTML built
    // from the cell.
    if (row.edited(DESCRIPTION) && description_box_text(row.text(DESCRIPTION)) != description_visible_text(stored_html)) {
        payload["descriptionHtml"] = text_to_simple_html(row.text(DESCRIPTION));
        diff.add("description", "Açıklama", merge_key::COLLECTION_DESCRIPTION, plain_text_from_html(stored_html),
                 row.text(DESCRIPTION));
    }
    const std::string old_seo_title = clean_visible_text(collection_seo_field(stored, "title"));
    const std::string old_seo_description = clean_visible_text(collection_seo_field(stored, "description"));
    // A cell that was left out takes the stored value here. It then compares as equal, and if the
    // other SEO field changed, the stored text is sent beside it.
    const std::string seo_title = row.edited(SEO_TITLE) ? clean_visible_text(row.text(SEO_TITLE)) : old_seo_title;
    const std::string seo_description =
        row.edited(SEO_DESCRIPTION) ? clean_visible_text(row.text(SEO_DESCRIPTION)) : old_seo_description;
    if (seo_title != old_seo_title || seo_description != old_seo_description) {
        // Both fields are sent even if one changed, so the unchanged one keeps its value in the
        // seo object.
        payload["seo"] = json::object{{"title", seo_title}, {"description", seo_description}};
        if (seo_title != old_seo_title) {
            diff.add("seo_title", "SEO başlığı", merge_key::COLLECTION_SEO_TITLE, old_seo_title, seo_title);
        }
        if (seo_description != old_seo_description) {
            diff.add("seo_desc", "SEO meta açıklaması", merge_key::COLLECTION_SEO_DESCRIPTION, old_seo_description,
                     seo_description);
        }
    }
    const std::string stored_image = trim_space(collection_image_url(stored));
    if (row.edited(IMAGE) && row.text(IMAGE) != stored_image) {
        // Clearing the cell removes the image, sent as null and shown as "(sil)"; any other text
        // becomes the new source address.
        if (row.text(IMAGE).empty()) payload["image"] = nullptr;
        else payload["image"] = json::object{{"src", row.text(IMAGE)}};
        diff.add("image", "Koleksiyon görseli", merge_key::COLLECTION_IMAGE, stored_image,
                 row.text(IMAGE).empty() ? std::string("(sil)") : row.text(IMAGE));
    }
    if (stored_automated) review_rules(row, stored, title, payload, diff);
    // Nothing differed, so the row adds nothing to the plan.
    if (diff.entries.empty()) return std::nullopt;
    return CollectionPlanItem{{"action", "update"}, {"id", id},           {"title", title},
                              {"before", stored},    {"payload", payload}, {"diff", std::move(diff.entries)}};
}

}  // namespace

// Flattens the cells to text keyed by label. This plain JSON form travels with the plan item and
// the pending entry, and the review below works from it without the workbook.
json::object collection_source_row(const LabelledExcelRow& row) {
    json::object cells;
    for (const auto& [label, value] : row.cells) cells[label] = xlsx::cell_text(value);
    return cells;
}

json::array collection_left_out(const LabelledExcelRow& row) {
    json::array labels;
    for (const auto& label : row.left_out) labels.push_back(json::value(label));
    return labels;
}

std::optional<CollectionPlanItem> _excel_row_to_plan(const json::object& source_row, const json::array& left_out,
                                                     const RecordMap& stored) {
    // left_out arrives as a JSON array and is turned into a set for the lookups in Row::edited.
    Row row{source_row, {}};
    for (const auto& label : left_out) row.left_out.insert(json::text_of(label));
    const std::string id = row.text(ID);
    const bool automated = requested_automated(row);
    std::optional<CollectionPlanItem> item = id.empty() ? create_item(row, automated)
                                                        : update_item(row, id, automated, stored);
    if (!item) return std::nullopt;
    (*item)["source_row"] = source_row;
    // Written only when there is something to tell, so most items carry no such key.
    if (!left_out.empty()) (*item)["left_out"] = left_out;
    if (id.empty()) {
        // Just for creates: a stored collection with the same canonical title sets a flag on the
        // item but does not refuse it, and the first hit settles the question.
        const std::string key = canonical_key(row.text(TITLE));
        for (const auto& [stored_id, record] : stored) {
            if (record && canonical_key(json::get_string(*record, "title")) == key) {
                (*item)["title_taken"] = true;
                break;
            }
        }
    }
    return item;
}

std::optional<CollectionPlanItem> _excel_row_to_plan(const LabelledExcelRow& row, const RecordMap& stored) {
    // The product count is never read back; the match and the rules only for
    // an automated collection.
    refuse_excel_formula_errors(row, {PRODUCT_COUNT, MATCH, RULES});
    // Has to be a named object: the Row below and the review both refer to it.
    const json::object source_row = collection_source_row(row);
    // The type decides whether errors in the match and rules cells matter, so it is read after the
    // other columns have passed. A bad type word already throws here.
    if (requested_automated(Row{source_row, {}})) {
        refuse_excel_formula_error(row, MATCH);
        refuse_excel_formula_error(row, RULES);
    }
    return _excel_row_to_plan(source_row, collection_left_out(row), stored);
}

namespace {

// Gives a new collection the record shape of a stored one, with an empty id and a product count of
// 0.
json::object create_draft(const json::object& payload) {
    json::object draft{{"id", ""},
                       {"title", json::get_string(payload, "title")},
                       {"handle", json::get_string(payload, "handle")},
                       {"descriptionHtml", json::get_string(payload, "descriptionHtml")},
                       {"seo", json::get_object(payload, "seo")},
                       {"image", nullptr},
                       {"productsCount", json::object{{"count", 0}}}};
    const auto* rules = json::find(payload, "ruleSet");
    // An explicit null marks a manual collection; collection_has_rule_set accepts objects only.
    draft["ruleSet"] = rules ? *rules : json::value(nullptr);
    return draft;
}

bool is_excel_entry(const json::value& entry) {
    return entry.is_object() && json::get_string(entry.get_object(), "source") == "excel";
}

// True for a create that went out but whose result is not known. Staging it as new again could
// create the collection twice, so stage_collection_excel_plan keeps such entries.
bool sent_without_outcome(const json::object& entry) {
    return is_create_entry(entry) && json::get_bool(entry, "create_sent");
}

}  // namespace

// Replaces the earlier workbook entries in pending with those of the plan and returns how many
// items were staged, kept creates included. Each item also gets its key written back as
// _pending_key, so staging the same plan again reuses the key.
std::size_t stage_collection_excel_plan(json::object& pending, json::array& plan, const RecordMap& stored) {
    // The keys are gathered first and removed afterwards, so the object is not changed while it is
    // being walked.
    std::vector<std::string> removed;
    for (const auto& member : pending) {
        if (is_excel_entry(member.value()) && !sent_without_outcome(member.value().get_object())) {
            removed.emplace_back(member.key());
        }
    }
    remove_pending_entries(pending, removed);

    std::size_t staged = 0;
    for (auto& value : plan) {
        if (!value.is_object()) continue;
        CollectionPlanItem& item = value.get_object();
        const bool create = is_create_entry(item);
        const std::string id = json::get_string(item, "id");
        const json::object& payload = json::get_object(item, "payload");
        // An update is keyed by its collection id, so it overwrites a pending entry already stored
        // under that id, whatever its source.
        std::string key = !id.empty() ? id : json::get_string(item, "_pending_key");
        if (create) {
            for (const auto& member : pending) {
                const auto* entry = member.value().if_object();
                // Equal payloads identify a create that was already sent, since the row has no id
                // to recognise it by.
                if (entry && sent_without_outcome(*entry) && json::get_object(*entry, "payload") == payload) {
                    key = std::string(member.key());  // the create already sent keeps its entry and its key
                }
            }
            // The kept entry is not rebuilt, which preserves its record of having been sent; the
            // item just takes over its key.
            if (const auto* kept = find_pending_plan(pending, key); kept && sent_without_outcome(*kept)) {
                item["_pending_key"] = key;
                ++staged;
                continue;
            }
        }
        // Reached by a create that has neither an earlier key nor a matching sent entry.
        if (key.empty()) key = new_collection_pending_key();
        item["_pending_key"] = key;

        json::object before = json::get_object(item, "before");
        // An item without its old record gets it from the stored map, because the draft of an
        // update is built from before and payload.
        if (!create && before.empty()) {
            const auto record = stored.find(id);
            if (record != stored.end() && record->second) before = *record->second;
        }
        PendingCollectionEntry entry;
        entry["action"] = create ? "create" : "update";
        entry["id"] = id;
        // Only creates carry a temporary id, equal to their key; updates have the real one.
        entry["temp_id"] = create ? key : std::string();
        entry["pending_key"] = key;
        entry["source"] = "excel";
        entry["before"] = create ? json::value(nullptr) : json::value(before);
        entry["payload"] = payload;
        entry["diff"] = json::get_array(item, "diff");
        const std::string title = json::get_string(item, "title");
        entry["title"] = title.empty() ? key : title;
        // A create starts from an empty record, an update from the stored one with the payload
        // applied.
        entry["draft"] = create ? create_draft(payload) : _draft_collection_from_payload(before, payload);
        entry["source_row"] = json::get_object(item, "source_row");
        pending[key] = std::move(entry);
        ++staged;
    }
    return staged;
}

}  // namespace tessellor
