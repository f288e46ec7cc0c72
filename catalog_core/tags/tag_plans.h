#pragma once
// The staged changes of the tags centre. Every operation starts from each
// product's current tags (its staged tag list when a plan holds one,
// whatever page staged it, else the fetched tags) and stages the product's
// whole new tag list as a plan with the fixed merge key of the tags, so a
// later tags change of any page replaces it while the plan's other fields stay.
// Pure functions: the operations run on a worker over the fetch's snapshot
// and a copy of the staged tag lists.

#include "catalog_core/pending/pending_types.h"
#include "catalog_core/tags/tag_lists.h"
#include "catalog_core/tags/tags_snapshot.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessellor {

// The tag lists staged for fetched products (plans whose payload holds
// tags), by product id.
using StagedTags = std::unordered_map<std::string, TagList>;
StagedTags staged_tags_of(const TagsSnapshot& snapshot, const PendingMap& pending);

// The staged tags of the product's plan, else its fetched tags, else none.
TagList current_tags(const TagsSnapshot& snapshot, const PendingMap& pending, std::string_view id);
TagList current_tags(const TagsSnapshot& snapshot, const StagedTags& staged, std::string_view id);

// The plan of one product for a new tag list: id, title (fetched, else the
// id), payload {id, tags: the cleaned list}, one diff row (the action text,
// the current and new tags joined with ", ", the tags merge key). Nothing
// when the cleaned list is the current one (same entries, same order).
std::optional<PendingPlan> tags_plan(const TagsSnapshot& snapshot, std::string_view id, const TagList& current,
                                     const TagList& new_tags, std::string_view action_label);

// The ids of the fetched products, in fetch order, whose current tags hold
// the tag, and of those whose current tags do not.
std::vector<std::string> products_with_tag(const TagsSnapshot& snapshot, const StagedTags& staged,
                                           std::string_view tag);
std::vector<std::string> products_without_tag(const TagsSnapshot& snapshot, const StagedTags& staged,
                                              std::string_view tag);

// The plans of one operation: for each id (in the order given) the change
// applied to its current tags; products it leaves as they are give no plan.
using TagChange = std::function<TagList(const TagList& current)>;
std::vector<PendingPlan> tag_operation_plans(const TagsSnapshot& snapshot, const StagedTags& staged,
                                             const std::vector<std::string>& ids, const TagChange& change,
                                             std::string_view action_label);

// A product offered by the product picker, with its current tags.
struct TagPickerCandidate {
    std::string id;
    std::string title;      // the fetched title, else the id
    std::string tags_text;  // the current tags joined with ", "
    std::string title_key;  // normalize_label forms of the two, for the search
    std::string tags_key;
    bool operator==(const TagPickerCandidate&) const = default;
};
std::vector<TagPickerCandidate> picker_candidates(const TagsSnapshot& snapshot, const StagedTags& staged,
                                                  const std::vector<std::string>& ids);
// Whether a candidate passes the picker's search (the key of the search text
// is given; an empty key passes every candidate).
bool picker_candidate_matches(const TagPickerCandidate& candidate, std::string_view search_key);

// One record of product_by_id a fetch changes: the record it replaces
// (nullptr for a product the map lacked) and the new one.
struct TagsFetchRecord {
    std::string id;
    RecordPtr before;
    RecordPtr after;
};
// For each fetched id, the stored record with the fetched title (else the
// stored one) and tags laid over, when they differ, or a record of only id,
// title and tags for a product the map lacks. Records that already hold both
// are not listed.
std::vector<TagsFetchRecord> product_records_after_tags_fetch(const TagsSnapshot& snapshot,
                                                              const RecordMap& product_by_id);
// A record of only id, title and tags: what the tags centre adds to
// product_by_id for a product the catalog sync has not read. It is not a
// full product record.
bool is_tags_only_record(const json::object& record);

}  // namespace tessellor
