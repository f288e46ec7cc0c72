/*
 * Works out pending plans from a fetched snapshot and the tag lists already staged, and returns
 * them without touching the pending map. staged_tags_of picks the staged lists out of that map,
 * products_with_tag and products_without_tag choose ids, and tag_operation_plans runs a change on
 * each product's current tags and lets tags_plan clean the result and drop it if nothing changed.
 * Staged lists take precedence over fetched ones throughout, in the picker's candidates too.
 * Separately, product_records_after_tags_fetch compares the snapshot with the stored records and
 * returns the replacements.
 */
#include "catalog_core/tags/tag_plans.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <unordered_set>

namespace tessellor {

StagedTags staged_tags_of(const TagsSnapshot& snapshot, const PendingMap& pending) {
    StagedTags staged;
    for (const auto& member : pending) {
        const auto* plan = member.value().if_object();
        const auto* tags = plan ? json::find(json::get_object(*plan, "payload"), "tags") : nullptr;
        // A plan without tags leaves the product on its fetched tags, whereas a tags value that is
        // not an array counts below as a staged empty list.
        if (!tags) continue;
        std::string id(member.key());
        if (!snapshot.row_of.count(id)) continue;
        staged.emplace(std::move(id), tags->is_array() ? tags_of(tags->get_array()) : TagList{});
    }
    return staged;
}

TagList current_tags(const TagsSnapshot& snapshot, const StagedTags& staged, std::string_view id) {
    const std::string key(id);
    if (const auto found = staged.find(key); found != staged.end()) return found->second;
    const auto row = snapshot.row_of.find(key);
    // The row position also indexes products, because the snapshot holds one row per product in
    // the same order.
    return row == snapshot.row_of.end() ? TagList{} : tags_of(*snapshot.products[row->second]);
}

TagList current_tags(const TagsSnapshot& snapshot, const PendingMap& pending, std::string_view id) {
    // Unlike the overload over StagedTags, this one also returns the staged tags of a product the
    // snapshot lacks, since staged_tags_of leaves such products out.
    if (const PendingPlan* plan = find_pending_plan(pending, id)) {
        const json::object& payload = json::get_object(*plan, "payload");
        if (const auto* tags = json::find(payload, "tags")) {
            return tags->is_array() ? tags_of(tags->get_array()) : TagList{};
        }
    }
    const auto found = snapshot.by_id.find(std::string(id));
    return found == snapshot.by_id.end() ? TagList{} : tags_of(*found->second);
}

std::optional<PendingPlan> tags_plan(const TagsSnapshot& snapshot, std::string_view id, const TagList& current,
                                     const TagList& new_tags, std::string_view action_label) {
    TagList cleaned = clean_tag_list(new_tags);
    // The current list is compared untrimmed and in order, so a current {"a "} passed back
    // unchanged still gives a plan, as its cleaned form {"a"} differs.
    if (cleaned == current) return std::nullopt;
    const TagsProductRow* row = snapshot.row(id);
    const std::string title = row ? row->title : std::string(id);
    return PendingPlan{
        {"id", id},
        {"title", title},
        {"payload", json::object{{"id", id}, {"tags", tags_json(cleaned)}}},
        {"diff", json::array{make_diff_entry(action_label, join_tags(current), join_tags(cleaned),
                                             merge_key::PRODUCT_TAGS)}},
    };
}

namespace {

// The positions in the fetched list of the products carrying the tag now:
// the fetched carriers of the index, except products whose staged tag list
// lacks it, and the products whose staged tag list holds it.
std::vector<bool> carrier_positions(const TagsSnapshot& snapshot, const StagedTags& staged, std::string_view tag) {
    std::vector<bool> carries(snapshot.rows.size(), false);
    // The index is keyed by trimmed text and looked up exactly, hence the trim.
    if (const TagEntry* entry = snapshot.index.find(text::trim_space(tag))) {
        for (const std::size_t at : entry->positions) carries[at] = true;
    }
    for (const auto& [id, tags] : staged) {
        const auto row = snapshot.row_of.find(id);
        // The staged list overrules the index both ways, setting the position when it adds the tag
        // and clearing it when it lacks it. Each id has one position, so the map's unspecified
        // order does not matter.
        if (row != snapshot.row_of.end()) carries[row->second] = has_tag(tags, tag);
    }
    return carries;
}

// The fetched ids in fetch order, each once, at the positions where
// carries[position] equals wanted.
std::vector<std::string> fetched_ids_where(const TagsSnapshot& snapshot, const std::vector<bool>& carries,
                                           bool wanted) {
    std::vector<std::string> ids;
    for (std::size_t at = 0; at < snapshot.rows.size(); ++at) {
        // Rows without an id are absent from row_of, so the empty test has to come before at(),
        // which throws on a missing key.
        const std::string& id = snapshot.rows[at]->id;
        // A repeated id keeps its last row, as the id map does.
        if (id.empty() || carries[at] != wanted || snapshot.row_of.at(id) != at) continue;
        ids.push_back(id);
    }
    return ids;
}

}  // namespace

std::vector<std::string> products_with_tag(const TagsSnapshot& snapshot, const StagedTags& staged,
                                           std::string_view tag) {
    return fetched_ids_where(snapshot, carrier_positions(snapshot, staged, tag), true);
}

std::vector<std::string> products_without_tag(const TagsSnapshot& snapshot, const StagedTags& staged,
                                              std::string_view tag) {
    return fetched_ids_where(snapshot, carrier_positions(snapshot, staged, tag), false);
}

std::vector<PendingPlan> tag_operation_plans(const TagsSnapshot& snapshot, const StagedTags& staged,
                                             const std::vector<std::string>& ids, const TagChange& change,
                                             std::string_view action_label) {
    std::vector<PendingPlan> plans;
    for (const auto& id : ids) {
        // Every id starts from the staged lists as passed in, not from plans made earlier in this
        // loop; an id given twice therefore yields two plans built on the same list.
        const TagList current = current_tags(snapshot, staged, id);
        if (auto plan = tags_plan(snapshot, id, current, change(current), action_label)) {
            plans.push_back(std::move(*plan));
        }
    }
    return plans;
}

std::vector<TagPickerCandidate> picker_candidates(const TagsSnapshot& snapshot, const StagedTags& staged,
                                                  const std::vector<std::string>& ids) {
    std::vector<TagPickerCandidate> out;
    out.reserve(ids.size());
    for (const auto& id : ids) {
        const TagsProductRow* row = snapshot.row(id);
        if (!row) continue;
        TagPickerCandidate candidate{row->id, row->title, row->tags_text, row->title_key, row->tags_key};
        // Text and key are replaced together; with the old key a search would still match the
        // fetched tags.
        if (const auto found = staged.find(id); found != staged.end()) {
            candidate.tags_text = join_tags(found->second);
            candidate.tags_key = normalize_label(candidate.tags_text);
        }
        out.push_back(std::move(candidate));
    }
    return out;
}

bool picker_candidate_matches(const TagPickerCandidate& candidate, std::string_view search_key) {
    // The key must occur whole within the title key or within the tags key; its words are not
    // looked up one by one.
    return search_key.empty() || candidate.title_key.find(search_key) != std::string::npos ||
           candidate.tags_key.find(search_key) != std::string::npos;
}

std::vector<TagsFetchRecord> product_records_after_tags_fetch(const TagsSnapshot& snapshot,
                                                              const RecordMap& product_by_id) {
    std::vector<TagsFetchRecord> changed;
    // The views point into the ids of the snapshot's rows, which outlive this call.
    std::unordered_set<std::string_view> seen;
    for (const auto& row : snapshot.rows) {
        const std::string& id = row->id;
        // A repeated id is listed at its first position but with the values of its last product,
        // the one by_id keeps. Every id that is not empty is in by_id, so the at() below finds it.
        if (id.empty() || !seen.insert(id).second) continue;
        const RecordPtr& fetched = snapshot.by_id.at(id);  // the node the map keeps for the id
        const json::array& tags = json::get_array(*fetched, "tags");
        const std::string fetched_title = json::get_string(*fetched, "title");
        const auto stored = product_by_id.find(id);
        // A null stored record is treated like a missing one, and before is null in both cases.
        if (stored == product_by_id.end() || !stored->second) {
            changed.push_back({id, nullptr,
                               std::make_shared<const json::object>(
                                   json::object{{"id", id}, {"title", fetched_title}, {"tags", tags}})});
            continue;
        }
        const json::object& record = *stored->second;
        // An empty fetched title keeps the stored one, so it never marks a record as changed by
        // itself.
        const std::string title = fetched_title.empty() ? json::get_string(record, "title") : fetched_title;
        // A stored record whose tags are missing or not an array is listed even if the fetched
        // list is empty, so that it ends up with an array.
        const auto* stored_tags = json::find(record, "tags");
        if (json::get_string(record, "title") == title && stored_tags && stored_tags->is_array() &&
            stored_tags->get_array() == tags) continue;
        // The changes go into a copy; the stored record stays as it was and is handed back as
        // before.
        json::object laid_over = record;
        laid_over["title"] = title;
        laid_over["tags"] = tags;
        changed.push_back({id, stored->second, std::make_shared<const json::object>(std::move(laid_over))});
    }
    return changed;
}

bool is_tags_only_record(const json::object& record) {
    // Only foreign keys are ruled out, so an empty record or one with just an id passes too.
    for (const auto& member : record) {
        const std::string_view key = member.key();
        if (key != "id" && key != "title" && key != "tags") return false;
    }
    return true;
}

}  // namespace tessellor
