/*
 * Builds, stages and reads the entries of the pending collection map. An edit from the screen
 * becomes an update entry under the collection's id, and a quick add becomes a create entry under
 * a generated key. Both carry the payload to write, the diff rows to show and a draft of the
 * resulting collection. The readers at the end take these entries apart again for the preview, the
 * lists and the apply run.
 */
#include "catalog_core/collections/collection_entries.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_draft.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/unicode_text.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace tessellor {

// Makes a key of "new:" and 16 hex digits from 8 random bytes, which keeps new entries apart from
// those stored under a collection id.
std::string new_collection_pending_key() {
    std::array<unsigned char, 8> bytes{};
    // RAND_bytes returns 1 only on success. Throwing stops an entry from being stored under the
    // all-zero key the buffer would otherwise give.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("Güvenli rastgele anahtar üretilemedi.");
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string key = "new:";
    for (unsigned char byte : bytes) {
        // High half first, so the byte 0xA3 becomes "a3".
        key.push_back(HEX[byte >> 4]);
        key.push_back(HEX[byte & 0x0F]);
    }
    return key;
}

std::optional<PendingCollectionEntry> screen_collection_entry(const json::object& base,
                                                              const CollectionFormChanges& changes,
                                                              const std::string& title_field, bool rules_dirty,
                                                              bool image_apply) {
    // No changes means no entry, which stage_screen_collection_entry takes as a request to remove
    // the staged one.
    if (changes.empty()) return std::nullopt;
    const std::string id = json::get_string(base, "id");
    std::string title = text::trim_space(title_field);
    // Falls back from the edited title to the stored one and then to the id, so the entry has a
    // name in lists and messages even if the title field was cleared.
    if (title.empty()) title = json::get_string(base, "title");
    if (title.empty()) title = id;
    PendingCollectionEntry entry;
    entry["action"] = "update";
    entry["id"] = id;
    entry["source"] = "screen";
    entry["before"] = base;
    entry["payload"] = changes.payload;
    entry["diff"] = changes.diff;
    entry["title"] = title;
    entry["draft"] = _draft_collection_from_payload(base, changes.payload);
    entry["rules_dirty"] = rules_dirty;
    entry["image_apply"] = image_apply;
    return entry;
}

// Returns whether the pending map was changed, so removing an entry that is not there gives false.
bool stage_screen_collection_entry(json::object& pending, const std::string& id,
                                   std::optional<PendingCollectionEntry> entry) {
    if (!entry) return remove_pending_entry(pending, id) > 0;
    if (const auto* staged = find_pending_plan(std::as_const(pending), id)) {
        // With an equal payload the staged entry stays as it is, together with any write key it
        // already has. A different payload replaces the entry whole, and as the new one comes
        // without _write_keys, it gets a fresh key at the next apply.
        if (json::get_object(*staged, "payload") == json::get_object(*entry, "payload")) return false;
    }
    pending[id] = std::move(*entry);
    return true;
}

PendingCollectionEntry quick_add_collection_entry(const std::string& key, const std::string& title,
                                                  const std::optional<QuickAddRule>& rule) {
    json::object payload{{"title", title}};
    // The rows are label, old and new text, as change_row_texts reads them. The mark "(yeni)" must
    // keep this exact spelling, because shown_value in the apply preview matches it to translate
    // it.
    json::array diff{json::array{"Koleksiyon adı", "(yeni)", json::value(title)}};
    // Filled with empty fields in the shape of a stored record, so code that reads collections can
    // take the draft like any other.
    json::object draft{{"id", ""},          {"title", title}, {"handle", ""},
                       {"descriptionHtml", ""}, {"seo", json::object{}}, {"image", nullptr},
                       {"productsCount", json::object{{"count", 0}}}};
    if (rule) {
        json::object rule_set{
            {"appliedDisjunctively", false},
            {"rules", json::array{json::object{
                          {"column", rule->column}, {"relation", rule->relation}, {"condition", rule->condition}}}}};
        // Goes into the payload and the draft alike, so what is shown matches what will be
        // written.
        payload["ruleSet"] = rule_set;
        draft["ruleSet"] = rule_set;
        // The row shows the readable labels, while the rule set above holds the column and
        // relation values that are sent.
        diff.push_back(json::array{"Koşullar", "",
                                   json::value(rule->column_label + " • " + rule->relation_label + " • " +
                                               rule->condition)});
    }
    PendingCollectionEntry entry;
    entry["action"] = "create";
    // A new collection has no id yet; temp_id and pending_key identify it until it is created.
    entry["id"] = "";
    entry["temp_id"] = key;
    entry["pending_key"] = key;
    entry["source"] = "quick";
    entry["before"] = nullptr;
    entry["payload"] = std::move(payload);
    entry["diff"] = std::move(diff);
    entry["title"] = title;
    entry["draft"] = std::move(draft);
    return entry;
}

std::optional<ChangeRowTexts> change_row_texts(const json::value& row) {
    if (const auto* triple = row.if_array()) {
        // A short row gives nothing, since the third element could not be read; elements after the
        // third are ignored.
        if (triple->size() < 3) return std::nullopt;
        return ChangeRowTexts{json::text_of((*triple)[0]), json::text_of((*triple)[1]), json::text_of((*triple)[2])};
    }
    if (const auto* map = row.if_object()) {
        return ChangeRowTexts{json::get_string(*map, "label"), json::get_string(*map, "old"),
                              json::get_string(*map, "new")};
    }
    return std::nullopt;
}

// The pointer leads into the pending map, so it is valid only until that entry is replaced or
// removed. It is null when the entry has no draft or the draft is no object.
const json::object* pending_entry_draft(const json::object& pending, std::string_view id) {
    const auto* entry = find_pending_plan(pending, id);
    if (!entry) return nullptr;
    const auto* draft = json::find(*entry, "draft");
    return draft ? draft->if_object() : nullptr;
}

bool is_create_entry(const json::object& entry) {
    // Ignores case and surrounding blanks, so " Create " counts too. An entry without an action is
    // treated as an update.
    return ascii_lower(text::trim_space(json::get_string(entry, "action"))) == "create";
}

}  // namespace tessellor
