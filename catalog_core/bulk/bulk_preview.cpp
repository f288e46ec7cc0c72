/*
 * Turns fetched records into preview rows and the rows into staged forms. Each record first gets
 * its pending change laid over, then its field value is tested, replaced and filtered, and a
 * surviving row carries the update built from that same overlaid record. Fetched records are
 * shared and constant, so overlays are made on copies. Merging a new collection payload into a
 * staged one follows the same rule for SEO fields as the overlay: key by key.
 */
#include "catalog_core/bulk/bulk_preview.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/bulk/literal_text.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/pending/record_overlay.h"
#include "catalog_core/text/unicode_text.h"

namespace tessellor {
namespace {

std::string row_title(const json::object& record) {
    if (std::string title = json::get_string(record, "title"); !title.empty()) return title;
    if (std::string id = json::get_string(record, "id"); !id.empty()) return id;
    return "—";
}

// The collection with its staged title and SEO fields laid over.
json::object collection_with_entry(const json::object& stored, const json::object& entry) {
    // The explicit default storage pointer places this deep copy on the default memory resource,
    // whichever one the source uses.
    json::object record(stored, boost::json::storage_ptr());
    const json::object& payload = json::get_object(entry, "payload");
    if (const auto* title = json::find(payload, "title")) record["title"] = *title;
    if (const auto* seo = json::find(payload, "seo"); seo && seo->is_object()) {
        // Starts from the stored SEO fields so that staging only a title leaves the stored
        // description in the shown record.
        json::object shown = json::get_object(stored, "seo");
        for (const auto& field : seo->get_object()) shown[field.key()] = field.value();
        record["seo"] = std::move(shown);
    }
    return record;
}

// The record as matched: with its staged change laid over when there is one.
RecordPtr current_record(const RecordPtr& record, const BulkField& field, const PendingMap* pending) {
    if (!pending || pending->empty()) return record;
    const std::string id = json::get_string(*record, "id");
    // A record without an id cannot be matched to a staged entry and is used as fetched.
    const json::object* staged = id.empty() ? nullptr : find_pending_plan(*pending, id);
    if (!staged) return record;
    if (field.entity == "product") {
        return std::make_shared<const json::object>(product_record_with_plan(*record, *staged));
    }
    return std::make_shared<const json::object>(collection_with_entry(*record, *staged));
}

std::string replaced_value(const json::object& record, const BulkField& field, const std::string& before,
                           const BulkReplace& replace) {
    // Tags are replaced one at a time, so a find text cannot match across the separator or alter
    // it.
    if (field.value_key != "tags") return replace_text(before, replace.find, replace.replacement, replace.case_sensitive);
    std::string out;
    bool first = true;
    for (const auto& tag : json::get_array(record, "tags")) {
        if (!first) out += BULK_TAG_SEPARATOR;
        out += replace_text(tag, replace.find, replace.replacement, replace.case_sensitive);
        first = false;
    }
    return out;
}

}  // namespace

std::vector<BulkPreviewMatch> bulk_preview_matches(const RecordList& records, const BulkField& field,
                                                   const BulkReplace& replace, const PendingMap* pending) {
    std::vector<BulkPreviewMatch> rows;
    // Without this check an empty find text would go on to the matching below, where it has no
    // meaningful occurrence to replace.
    if (replace.find.empty()) return rows;
    const std::string label = ui_text(field.label_key);
    const std::string_view key = merge_key::for_field(field.entity, field.payload_field);
    for (const RecordPtr& fetched : records) {
        if (!fetched) continue;
        const RecordPtr record = current_record(fetched, field, pending);
        std::string before = bulk_field_value(*record, field);
        if (!contains_text(before, replace.find, replace.case_sensitive)) continue;
        std::string after = replaced_value(*record, field, before, replace);
        // Drops replacements that change nothing, such as "red" by "red". It also drops tag rows
        // where the find text matched only in the joined text: "a | b" is found in the joined tags
        // a and b, but neither tag contains it.
        if (after == before) continue;
        // Replacing "Sale" by nothing in the title "Sale" leaves a blank title, so the row is
        // skipped; the SEO title passes.
        if (field.is_title() && text::trim_space(after).empty()) continue;
        json::object payload = bulk_update_payload(*record, field, after, replace);
        // The id and title come from the overlaid record, while the row keeps the fetched one as
        // its record. The payload is built beforehand because after is moved away here.
        rows.push_back(BulkPreviewMatch{json::get_string(*record, "id"), row_title(*record), std::move(before),
                                        std::move(after), fetched, std::move(payload), std::string(field.entity),
                                        label, std::string(key)});
    }
    return rows;
}

PendingPlan bulk_product_plan(const BulkPreviewMatch& match) {
    return PendingPlan{
        {"id", match.id},
        {"title", match.title},
        {"payload", match.payload},
        {"diff", json::array{make_diff_entry(match.label, match.before, match.after, match.merge_key)}},
    };
}

json::object merge_collection_payload(const json::object& staged, const json::object& fresh) {
    json::object merged(staged, boost::json::storage_ptr());
    for (const auto& member : fresh) {
        const auto* kept = json::find(merged, member.key());
        // Only two SEO objects are merged; in other cases the new value replaces the old one
        // whole. Staged {title: "A", seo: {title: "x", description: "d"}} with new {seo: {title:
        // "y"}} gives {title: "A", seo: {title: "y", description: "d"}}.
        if (member.key() == "seo" && member.value().is_object() && kept && kept->is_object()) {
            json::object seo = kept->get_object();
            for (const auto& field : member.value().get_object()) seo[field.key()] = field.value();
            merged["seo"] = std::move(seo);
        } else {
            merged[member.key()] = member.value();
        }
    }
    return merged;
}

}  // namespace tessellor
