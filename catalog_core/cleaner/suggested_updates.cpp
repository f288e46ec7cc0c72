/*
 * Turns a cleaner finding and the user's choice into a list of field updates, leaving its inputs
 * untouched. suggested_updates settles the target text or category id, candidate_ids picks the
 * products, and CurrentProduct shows each one with its staged plan laid over it. An update is made
 * only where that current state still differs from the target. Vendor, product type and category
 * are compared as cleaned text, while tags go through rebuilt_tags, which yields a whole new list
 * because the field is replaced as one value.
 */
#include "catalog_core/cleaner/suggested_updates.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/pending/record_overlay.h"
#include "catalog_core/text/text_keys.h"

#include <unordered_set>

namespace tessellor {
namespace {

using IdSet = std::unordered_set<std::string>;

// Passes the ids through the same unique_record_ids as the pool in candidate_ids, so that both
// sides of a membership test have the same form.
IdSet id_set(const std::vector<std::string>& ids) {
    const std::vector<std::string> unique = unique_record_ids(ids);
    return IdSet(unique.begin(), unique.end());
}

// The products the fix may change, in the finding's order.
std::vector<std::string> candidate_ids(const CleanerFinding& finding, const std::string& target,
                                       const SuggestionChoice& choice) {
    // Products holding the canonical form appear in member_ids but not in affected_ids. With the
    // forms "Acme" (canonical) and "ACME" and the target "ACME", it is the "Acme" products that
    // must change, so the pool has to be the whole group. With the canonical form as target the
    // affected ids are enough.
    const bool reach_group = is_written_form_code(finding.code) && !finding.member_ids.empty() &&
                             target != clean_text(finding.canonical);
    std::vector<std::string> pool = unique_record_ids(reach_group ? finding.member_ids : finding.affected_ids);
    // No target_ids means no restriction. An empty list is different: it selects nothing, which
    // leaves only the unlisted members when the group is reached.
    if (!choice.target_ids) return pool;
    const IdSet targets = id_set(*choice.target_ids);
    const IdSet listed = id_set(finding.affected_ids);
    std::vector<std::string> kept;
    for (auto& id : pool) {
        // A member that is not listed as affected could not have been selected, so it passes
        // without being in targets. With affected 1 and 2, members 1, 2 and 3 and only 1 selected,
        // 1 and 3 are kept and 2 is dropped.
        if (targets.contains(id) || (reach_group && !listed.contains(id))) kept.push_back(std::move(id));
    }
    return kept;
}

// The product as it will be once its staged plan is written; an empty
// product for an id the map does not hold.
class CurrentProduct {
public:
    // record_ may point at this object's own overlaid_, so a copy would keep pointing into the
    // object it was copied from.
    CurrentProduct(const CurrentProduct&) = delete;
    CurrentProduct& operator=(const CurrentProduct&) = delete;
    CurrentProduct(const std::string& id, const RecordMap& products_by_id, const PendingMap* pending) {
        const auto it = products_by_id.find(id);
        // A map entry with a null pointer is treated like an absent id.
        if (it != products_by_id.end() && it->second) record_ = it->second.get();
        const PendingPlan* plan = pending ? find_pending_plan(*pending, id) : nullptr;
        if (!plan) return;
        // Without a stored record the plan is laid over an object holding only the id, so staged
        // values still count. The callback returns the category id itself, as only the id of the
        // category is read here.
        overlaid_ = product_record_with_plan(record_ ? *record_ : json::object{{"id", id}}, *plan,
                                             [](std::string_view category_id) { return std::string(category_id); });
        record_ = &overlaid_;
    }
    // The reference may lead into overlaid_, so the CurrentProduct must outlive its use.
    const json::object& operator*() const { return record_ ? *record_ : EMPTY; }

private:
    static inline const json::object EMPTY;
    const json::object* record_ = nullptr;
    json::object overlaid_;
};

std::string cleaned_text_member(const json::object& record, std::string_view key) {
    const auto* value = json::find(record, key);
    return value ? clean_text(*value) : std::string();
}

std::string category_id_of(const json::object& product) {
    return cleaned_text_member(json::get_object(product, "category"), "id");
}

// The tag list with every tag of the group written as the target, the other
// tags cleaned, blank tags and later tags of an already used key dropped;
// nothing when that changes no tag of the group and drops none.
std::optional<json::array> rebuilt_tags(const json::array& tags, const IdSet& group_keys, const std::string& target) {
    // Tags of the group are entered in used under this key instead of their own, so that they
    // collide with each other and with any other tag that already has the target's key.
    const std::string target_key = canonical_key(target);
    json::array out;
    IdSet used;
    bool changed = false;
    for (const auto& tag : tags) {
        const std::string cleaned = clean_text(tag);
        std::string key = canonical_key(cleaned);
        // A tag with an empty key never belongs to the group, even if a variant produced an empty
        // key.
        const bool in_group = !key.empty() && group_keys.contains(key);
        const std::string& written = in_group ? target : cleaned;
        if (in_group) {
            changed = changed || written != cleaned;
            // With "Red" and "red" in the group and the target "Crimson", the tags "Red", "Blue",
            // "red" become "Crimson", "Blue": the second group tag finds the target's key already
            // used.
            key = target_key;
        }
        // The empty test comes first, so a blank tag is dropped without entering its key. The
        // first tag with a key keeps its place in the list.
        if (written.empty() || !used.insert(key).second) {
            changed = true;
            continue;
        }
        out.emplace_back(written);
    }
    if (!changed) return std::nullopt;
    return out;
}

bool is_vendor_code(std::string_view code) {
    return code == cleaner_code::MISSING_VENDOR || code == cleaner_code::VENDOR_VARIANT;
}
bool is_type_code(std::string_view code) {
    return code == cleaner_code::MISSING_TYPE || code == cleaner_code::TYPE_VARIANT;
}
bool is_category_code(std::string_view code) {
    return code == cleaner_code::MISSING_CATEGORY || code == cleaner_code::CATEGORY_DRIFT;
}

}  // namespace

std::vector<SuggestedUpdate> suggested_updates(const CleanerFinding& finding, const RecordMap& products_by_id,
                                               const SuggestionChoice& choice) {
    const std::string_view code = finding.code;
    const bool by_value = is_vendor_code(code) || is_type_code(code) || code == cleaner_code::TAG_VARIANT;
    if (!by_value && !is_category_code(code)) return {};
    // Only the by-value findings can fall back to the finding's canonical form; a category finding
    // without a chosen id ends with an empty target and gives no updates.
    const std::string target =
        by_value ? clean_text(choice.chosen_value.empty() ? finding.canonical : choice.chosen_value)
                 : clean_text(choice.chosen_category_id);
    if (target.empty()) return {};

    IdSet group_keys;
    if (code == cleaner_code::TAG_VARIANT) {
        for (const auto& variant : finding.variants) group_keys.insert(canonical_key(variant));
    }
    std::vector<SuggestedUpdate> updates;
    for (const std::string& id : candidate_ids(finding, target, choice)) {
        const CurrentProduct current(id, products_by_id, choice.pending);
        const json::object& product = *current;
        if (code == cleaner_code::TAG_VARIANT) {
            if (auto tags = rebuilt_tags(json::get_array(product, "tags"), group_keys, target)) {
                updates.push_back(SuggestedUpdate{id, "tags", std::move(*tags)});
            }
        } else if (is_category_code(code)) {
            const std::string held = category_id_of(product);
            // For a missing category, a product that has gained one, stored or staged, is left
            // alone even if it differs from the target. For a drift, a product without a category
            // differs from the target too and is updated.
            const bool needs = code == cleaner_code::MISSING_CATEGORY ? held.empty() : held != target;
            if (needs) updates.push_back(SuggestedUpdate{id, "category", json::value(target)});
        } else {
            const std::string_view field = is_vendor_code(code) ? "vendor" : "productType";
            // Compares the cleaned value, so a stored text that differs from the target only in
            // what clean_text removes gets no update.
            if (cleaned_text_member(product, field) != target) {
                updates.push_back(SuggestedUpdate{id, std::string(field), json::value(target)});
            }
        }
    }
    return updates;
}

}  // namespace tessellor
