#pragma once
// Dimension scores: a set of records rated against a table of rule
// dimensions, each failed (record, dimension) pair costing the worst
// severity penalty found in it, at most the dimension's weight. Pure.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/seo/seo_finding.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace tessellor {

struct SeoDimension {
    std::string_view name;
    std::array<SeoRuleId, 2> rules;
    std::size_t rule_count;
    int weight;
    std::span<const SeoRuleId> rule_ids() const { return {rules.data(), rule_count}; }
};

using SeoDimensionTable = std::span<const SeoDimension>;

// 15 dimensions, weights summing to 20.
extern const std::array<SeoDimension, 15> SEO_PRODUCT_DIMENSIONS;
// 8 dimensions, weights summing to 10.
extern const std::array<SeoDimension, 8> SEO_COLLECTION_DIMENSIONS;

struct SeoDimensionResult {
    int score = 100;
    int penalty = 0;
    int max_penalty = 0;
    int checks = 0;
    int good = 0;
    int failed = 0;
    bool operator==(const SeoDimensionResult&) const = default;
};

// Over the records with a non-empty id and the findings of those ids.
SeoDimensionResult _dimension_score(const RecordList& records, const std::vector<SeoFinding>& findings,
                                    SeoDimensionTable table);

}  // namespace tessellor
