/*
 * Prepares and reads back the steps of writing staged collection changes, without sending anything
 * itself. Write keys are put into the pending entries first, because collection_apply_plan copies
 * the entries and collection_write_of later reads the key from that copy. The same plan feeds the
 * confirmation text and the backup file. Each item becomes a CollectionWrite, whose root name
 * collection_write_failure uses to find the reply. The marker is taken from the pending map itself
 * and not from the plan.
 */
#include "catalog_core/collections/collection_apply.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/time_stamps.h"
#include "catalog_core/collections/collection_entries.h"
#include "catalog_core/collections/collection_form.h"
#include "catalog_core/collections/collection_write_documents.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/apply_backup.h"
#include "catalog_core/pending/pending_types.h"
#include "catalog_core/pending/write_reply.h"
#include "catalog_core/pending/write_keys.h"
#include "catalog_core/text/text_keys.h"
#include "catalog_core/text/unicode_text.h"

#include <chrono>

namespace tessellor {
namespace {

constexpr std::size_t PREVIEW_ITEMS = 8;
constexpr std::size_t PREVIEW_ROWS = 4;
constexpr std::size_t PREVIEW_VALUE = 80;
// Limits the listed lines only; the counts in the result text cover every error.
constexpr std::size_t RESULT_ERROR_LINES = 8;

std::string number(std::size_t n) { return std::to_string(n); }

// A change row's value as shown: the marks of a new collection and of a
// removed image are Turkish source phrases and are shown translated; every
// other value as it stands.
std::string shown_value(const std::string& value) {
    // Only an exact match is translated, so a title that merely contains one of the marks stays as
    // it is.
    if (value == "(yeni)" || value == "(sil)") return ui_text(value);
    return value;
}

}  // namespace

// Works in place on the map. It must run before collection_apply_plan, or the copied items carry
// no key and collection_write_of yields an empty one.
void give_collection_write_keys(json::object& pending) {
    for (auto& member : pending) {
        if (auto* entry = member.value().if_object()) _pending_write_key(*entry, WRITE_SLOT_COLLECTION);
    }
}

json::array collection_apply_plan(const json::object& pending) {
    json::array plan;
    for (const auto& member : pending) {
        if (!member.value().is_object()) continue;
        // A copy, so the members added below do not get into the pending map.
        json::object item = member.value().get_object();
        // Ties the item to its entry in the map, as the written_keys and uncertain_creates of the
        // outcome are pending keys.
        item["pending_key"] = member.key();
        // A temp_id of blanks counts as missing. Update entries get none.
        if (is_create_entry(item) && text::trim_space(json::get_string(item, "temp_id")).empty()) {
            item["temp_id"] = member.key();
        }
        plan.push_back(std::move(item));
    }
    return plan;
}

// Expects a plan from collection_apply_plan: as_object throws on an item that is not an object,
// and that function lets only objects through.
std::string collection_apply_confirmation(const json::array& plan) {
    std::size_t fields = 0;
    std::size_t creates = 0;
    for (const auto& item : plan) {
        // Counts every change row of every item, so the header can show more fields than the
        // preview lists.
        fields += json::get_array(item.as_object(), "diff").size();
        creates += is_create_entry(item.as_object()) ? 1 : 0;
    }
    std::string text = ui_text("runtime.collection_apply_header",
                               {{"records", number(plan.size())}, {"fields", number(fields)}, {"creates", number(creates)}});
    text += "\n";
    for (std::size_t i = 0; i < plan.size() && i < PREVIEW_ITEMS; ++i) {
        const json::object& item = plan[i].as_object();
        text += "\n• ";
        if (is_create_entry(item)) text += ui_text("YENİ") + " • ";
        text += json::get_string(item, "title");
        const json::array& rows = json::get_array(item, "diff");
        for (std::size_t r = 0; r < rows.size() && r < PREVIEW_ROWS; ++r) {
            const auto row = change_row_texts(rows[r]);
            // A row in neither of the two known shapes is left out of the preview.
            if (!row) continue;
            // The mark is translated before the cut, as a cut text might no longer match it.
            // Cutting by code points keeps a multi-byte letter whole.
            text += "\n  " + ui_text(row->label) + ": " + first_code_points(shown_value(row->old_text), PREVIEW_VALUE) +
                    " → " + first_code_points(shown_value(row->new_text), PREVIEW_VALUE);
        }
    }
    // With 11 items, 8 are shown and the line reports the remaining 3.
    if (plan.size() > PREVIEW_ITEMS) {
        text += "\n" + ui_text("runtime.more_collections", {{"count", number(plan.size() - PREVIEW_ITEMS)}});
    }
    text += "\n\n" + ui_text("runtime.apply_confirm_question");
    return text;
}

CollectionWrite collection_write_of(const json::object& item) {
    CollectionWrite write;
    write.create = is_create_entry(item);
    // The document and the root must be chosen by the same test, since the reply is looked up
    // under root.
    write.document = write.create ? COLLECTION_CREATE_MUTATION : COLLECTION_UPDATE_MUTATION;
    write.root = write.create ? "collectionCreate" : "collectionUpdate";
    write.variables["input"] = json::get_object(item, "payload");
    // Reads the slot that give_collection_write_keys fills; the key is empty when the item has
    // none.
    write.key = text::trim_space(json::get_string(json::get_object(item, "_write_keys"), WRITE_SLOT_COLLECTION));
    return write;
}

std::optional<std::string> collection_write_failure(const json::object& data, const CollectionWrite& write) {
    // Runs first so that an error reported by the service is shown in preference to the fixed text
    // below.
    if (auto failure = write_reply_failure(data, write.root)) return failure;
    // Only a create is checked for an id: a reply without errors and without a new collection must
    // not count as written.
    if (write.create && !json::get_object(json::get_object(data, write.root), "collection").contains("id")) {
        return ui_text("Shopify koleksiyonu oluşturmadı ve bir hata da bildirmedi; kayıt yazılmadı.");
    }
    return std::nullopt;
}

std::filesystem::path write_collection_backup(const std::filesystem::path& folder, const json::array& plan) {
    // Holds the plan items whole, including their payloads and whatever earlier state and write
    // keys they carry.
    json::object document{{"version", APP_VERSION}, {"created_at", local_iso_now_with_micros()}, {"plan", plan}};
    return write_apply_backup(folder, "collections_pending_" + local_file_stamp_now(), document);
}

std::string collection_apply_result_text(const CollectionApplyOutcome& outcome) {
    std::string text = ui_text("runtime.collection_apply_success", {{"ok", number(outcome.written)},
                                                                     {"errors", number(outcome.error_lines.size())},
                                                                     {"backup", outcome.backup.string()}});
    if (outcome.error_lines.empty()) return text;
    text += "\n\n" + ui_text("collection.apply.failures_kept", {{"count", number(outcome.error_lines.size())}});
    text += "\n";
    for (std::size_t i = 0; i < outcome.error_lines.size() && i < RESULT_ERROR_LINES; ++i) {
        text += "\n" + outcome.error_lines[i];
    }
    return text;
}

std::optional<CollectionWriteMarker> _capture_collection_marker(const json::object& pending) {
    CollectionWriteMarker marker;
    std::vector<std::string> ids;
    for (const auto& member : pending) {
        const auto* entry = member.value().if_object();
        if (!entry) continue;
        const std::string id = text::trim_space(json::get_string(*entry, "id"));
        // A create has no id to read back yet, so it asks for the full synchronisation. The loop
        // goes on, so the marker can hold ids as well as requires_full.
        if (is_create_entry(*entry) || id.empty()) {
            marker.requires_full = true;
            continue;
        }
        ids.push_back(id);
    }
    marker.ids = unique_record_ids(ids);
    // No marker when there is nothing to read back, as with an empty map or one without object
    // entries.
    if (marker.ids.empty() && !marker.requires_full) return std::nullopt;
    // Seconds on the steady clock, which never runs backwards when the system time is changed. The
    // value is no calendar time and can only be compared with other readings of the same clock.
    marker.created_at =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return marker;
}

}  // namespace tessellor
