#pragma once
// The four SEO score bands, the attention threshold and the text naming the
// criteria a record misses.

#include "catalog_core/scores/score_row.h"

#include <optional>
#include <string>
#include <vector>

namespace tessellor {

// A record scoring below this needs attention; 80 and above counts as good.
inline constexpr int SEO_ATTENTION_THRESHOLD = 80;

inline bool seo_needs_attention(int score) { return score < SEO_ATTENTION_THRESHOLD; }

// The band of a score as its Turkish source phrase (translate to show):
// below 40 "Kritik", below 60 "Düşük", below 80 "Orta", else "İyi". An empty
// value counts as 0.
const char* _seo_score_band(std::optional<int> score);

// The translated names of the criteria below their maximum, in row order,
// each once, joined with " • "; the text of seo.entity.no_issue when none.
std::string _seo_score_missing_labels(const std::vector<ScoreRow>& rows);

// The core's language-neutral band of a score: nothing (or a value that is
// no number) "unknown", below 40
// "critical", below 70 "low", below 80 "medium", else "good".
const char* score_band(std::optional<double> score);

}  // namespace tessellor
