#pragma once
// The lines of the SEO centre's three record lists (products, collections,
// images), prepared once per refresh off the window thread: the shown texts,
// the score and its band, which criteria the record misses, and the
// normalised key of every cell for the search and the sort. A list model
// only reads these.

#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/scores/score_row.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

enum class SeoEntityGroup : std::uint8_t { product, collection, image };
inline constexpr std::array<SeoEntityGroup, 3> SEO_ENTITY_GROUPS = {SeoEntityGroup::product, SeoEntityGroup::collection,
                                                                    SeoEntityGroup::image};

// "product", "collection", "image".
std::string_view seo_group_key(SeoEntityGroup group);
std::optional<SeoEntityGroup> seo_group_of_key(std::string_view key);

// What a column shows: the score ("72/100"), the band, one of the row's
// stored texts, the product count, or the names of the missed criteria.
enum class SeoCellKind : std::uint8_t { score, status, text0, text1, text2, text3, count, issues };

struct SeoEntityColumn {
    const char* id;       // "score", "status", "name", ...
    const char* heading;  // Turkish source phrase
    int width;
    bool centred;
    SeoCellKind kind;
};

std::span<const SeoEntityColumn> seo_entity_columns(SeoEntityGroup group);
// The position of a column id in the group's columns; -1 when it has none.
int seo_entity_column_of(SeoEntityGroup group, std::string_view column_id);

// The criteria of a group's score, in row order: a row's missing mask has
// bit i set when criterion i is below its maximum.
struct SeoCriterion {
    std::string_view key;        // the score row's key ("description", "alt", ...)
    std::string_view label_key;  // the score row's label key
};
std::span<const SeoCriterion> seo_group_criteria(SeoEntityGroup group);

// The translated band texts and missing-labels texts of one build, shared by
// its rows (the interface language is fixed while the program runs).
struct SeoEntityLabels {
    std::array<std::string, 4> bands;   // "Kritik", "Düşük", "Orta", "İyi" translated
    std::vector<std::string> missing;   // by mask: _seo_score_missing_labels of those criteria
    bool operator==(const SeoEntityLabels&) const = default;
};
std::shared_ptr<const SeoEntityLabels> seo_entity_labels(SeoEntityGroup group);

struct SeoEntityRow {
    std::string id;  // the record's Shopify id
    SeoEntityGroup group = SeoEntityGroup::product;
    int score = 0;
    std::uint8_t band = 0;     // 0 Kritik, 1 Düşük, 2 Orta, 3 İyi
    std::uint8_t missing = 0;  // criteria below their maximum (seo_group_criteria)
    std::int64_t count = 0;    // the collection's product count
    // The stored texts of the row in column order: name (or product) first,
    // then the group's SEO fields; "—" for an empty one.
    std::array<std::string, 4> texts;
    // normalize_label of every shown cell, joined in column order; key_ends
    // marks where each column's part ends.
    std::string keys;
    std::array<std::uint32_t, 7> key_ends{};
    std::shared_ptr<const SeoEntityLabels> labels;

    // The shown text of a column (its position in seo_entity_columns).
    std::string cell(std::size_t column) const;
    // The normalised key of a column; of the name column for the tie-break.
    std::string_view key(std::size_t column) const;
    std::string_view name_key() const { return key(2); }
    bool operator==(const SeoEntityRow& other) const;
};

using SeoEntityRowPtr = std::shared_ptr<const SeoEntityRow>;

// The line of one record with its score (score rows in the group's order).
SeoEntityRow make_seo_entity_row(SeoEntityGroup group, const json::object& record, const ScoreResult& score,
                                 std::shared_ptr<const SeoEntityLabels> labels);

// The order of two lines by a column: the score or the product count as
// numbers, other columns by their normalised text; ties by normalised name.
// Negative, 0 or positive.
int compare_seo_entity_rows(const SeoEntityRow& a, const SeoEntityRow& b, std::size_t column);

}  // namespace tessellor
