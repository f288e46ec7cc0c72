/*
 * Turns scores into band names and lists the criteria a record falls short on. The two band
 * functions draw different lines, so one cannot replace the other: 65 is "Orta" in the Turkish
 * bands but "low" in the core's.
 */
#include "catalog_core/scores/score_bands.h"

#include "catalog_core/i18n/ui_text.h"

#include <algorithm>
#include <cmath>

namespace tessellor {

const char* _seo_score_band(std::optional<int> score) {
    const int value = score.value_or(0);
    if (value < 40) return "Kritik";
    if (value < 60) return "Düşük";
    if (value < SEO_ATTENTION_THRESHOLD) return "Orta";
    return "İyi";
}

std::string _seo_score_missing_labels(const std::vector<ScoreRow>& rows) {
    std::vector<std::string> labels;
    for (const auto& row : rows) {
        if (row.score >= row.max) continue;
        std::string label = score_row_label(row);
        // Compared after translation, since different keys may give the same text.
        if (label.empty() || std::find(labels.begin(), labels.end(), label) != labels.end()) continue;
        labels.push_back(std::move(label));
    }
    if (labels.empty()) return ui_text("seo.entity.no_issue");
    std::string out;
    for (const auto& label : labels) {
        if (!out.empty()) out += " • ";
        out += label;
    }
    return out;
}

const char* score_band(std::optional<double> score) {
    // NaN has to be caught first: it fails each comparison below and would end up as "good".
    if (!score || !std::isfinite(*score)) return "unknown";
    if (*score < 40) return "critical";
    if (*score < 70) return "low";
    if (*score < 80) return "medium";
    return "good";
}

}  // namespace tessellor
