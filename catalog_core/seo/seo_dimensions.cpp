/*
 * Rates records by the share of weighted checks that their findings leave intact. The tables
 * assign rules to dimensions, and the scoring inverts a table into a lookup from rule to
 * dimension, numbers the distinct record ids and keeps one penalty cell for each pair of the two.
 * Findings whose rule or id is not in these lookups are ignored.
 */
#include "catalog_core/seo/seo_dimensions.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/numbers.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace tessellor {

namespace {

using R = SeoRuleId;

// The rule is repeated only to fill the array; a rule_count of 1 keeps rule_ids() from returning
// it twice.
constexpr SeoDimension one(std::string_view name, R rule, int weight) { return {name, {rule, rule}, 1, weight}; }
constexpr SeoDimension two(std::string_view name, R a, R b, int weight) { return {name, {a, b}, 2, weight}; }

}  // namespace

// Within one table a rule may stand in only one dimension, because the lookup holds a single index
// per rule and a later entry would replace the earlier one.
const std::array<SeoDimension, 15> SEO_PRODUCT_DIMENSIONS = {{
    two("title", R::onpage_title_missing, R::onpage_title_length, 2),
    one("title_unique", R::onpage_dup_title, 2),
    two("meta", R::onpage_meta_missing, R::onpage_meta_length, 1),
    one("meta_unique", R::onpage_dup_meta, 1),
    one("content", R::content_thin, 1),
    one("content_unique", R::content_dup_desc, 1),
    one("url", R::url_slug, 1),
    one("category", R::ecom_category, 1),
    one("vendor", R::ecom_vendor, 1),
    one("sku", R::ecom_sku, 1),
    one("sku_unique", R::ecom_dup_sku, 2),
    one("barcode_unique", R::ecom_dup_barcode, 2),
    one("price", R::ecom_price, 2),
    one("collection", R::arch_orphan, 1),
    one("geo_context", R::geo_context, 1),
}};

const std::array<SeoDimension, 8> SEO_COLLECTION_DIMENSIONS = {{
    two("title", R::onpage_title_missing, R::onpage_title_length, 2),
    one("title_unique", R::onpage_dup_title, 2),
    two("meta", R::onpage_meta_missing, R::onpage_meta_length, 1),
    one("meta_unique", R::onpage_dup_meta, 1),
    one("content", R::content_thin, 1),
    one("content_unique", R::content_dup_desc, 1),
    one("url", R::url_slug, 1),
    one("empty", R::arch_empty_collection, 1),
}};

SeoDimensionResult _dimension_score(const RecordList& records, const std::vector<SeoFinding>& findings,
                                    SeoDimensionTable table) {
    std::unordered_map<std::string, std::size_t> record_of;
    for (const auto& record : records) {
        if (!record) continue;
        std::string id = json::get_string(*record, "id");
        // Numbers run from 0 without gaps, as they index the rows of the penalty cells. A repeated
        // id keeps its first number and counts as one record.
        if (!id.empty()) record_of.try_emplace(std::move(id), record_of.size());
    }
    std::array<int, SEO_RULE_COUNT> dimension_of{};
    dimension_of.fill(-1);
    int weights = 0;
    for (std::size_t d = 0; d < table.size(); ++d) {
        for (const SeoRuleId rule : table[d].rule_ids()) dimension_of[static_cast<std::size_t>(rule)] = static_cast<int>(d);
        weights += table[d].weight;
    }

    // The worst penalty of each (record, dimension) pair; -1 while it has none.
    std::vector<int> worst(record_of.size() * table.size(), -1);
    for (const auto& finding : findings) {
        const int d = dimension_of[static_cast<std::size_t>(finding.rule->rule)];
        if (d < 0) continue;
        const auto found = record_of.find(finding.id());
        if (found == record_of.end()) continue;
        // Cells are stored record by record: with 15 dimensions, record 2 and dimension 3 share
        // cell 2 * 15 + 3 = 33, and 33 % 15 gives back dimension 3 below.
        int& pair = worst[found->second * table.size() + static_cast<std::size_t>(d)];
        // The maximum, not the sum, so two findings in one dimension fail it once.
        pair = std::max(pair, _severity_penalty(finding.severity()));
    }

    SeoDimensionResult result;
    const auto count = static_cast<int>(record_of.size());
    result.max_penalty = count * weights;
    result.checks = count * static_cast<int>(table.size());
    for (std::size_t i = 0; i < worst.size(); ++i) {
        // Only -1 means no finding; a penalty of 0 still counts as a failed check.
        if (worst[i] < 0) continue;
        ++result.failed;
        // The cap keeps the total within max_penalty: a worst penalty of 3 in a dimension of
        // weight 1 costs 1.
        result.penalty += std::min(worst[i], table[i % table.size()].weight);
    }
    result.good = std::max(0, result.checks - result.failed);
    // Without records the score stays at its default of 100. Two products have a maximum of 2 * 20
    // = 40; a penalty of 3 gives 3700 / 40 = 92.5, rounded to the even 92.
    if (result.max_penalty > 0) {
        result.score = static_cast<int>(std::max<std::int64_t>(
            0, round_half_even(100 * static_cast<std::int64_t>(result.max_penalty - result.penalty), result.max_penalty)));
    }
    return result;
}

}  // namespace tessellor
