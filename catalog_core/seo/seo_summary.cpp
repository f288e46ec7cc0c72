/*
 * Condenses record scores, audit findings and a storefront scan into the figures of one summary.
 * seo_center_summary scores the products, collections and images, then hands the lists to
 * seo_summary_of_scores, which builds a section from each and derives the overall score. The
 * technical section is worked out separately from the scan's JSON, by penalties instead of
 * averages, and stays out of the overall score.
 */
#include "catalog_core/seo/seo_summary.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/numbers.h"
#include "catalog_core/base/parallel_chunks.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/catalog_view/derived_media.h"
#include "catalog_core/scores/media_seo_score.h"
#include "catalog_core/scores/record_seo_scores.h"
#include "catalog_core/scores/score_bands.h"

#include <algorithm>
#include <cstdint>

namespace tessellor {

namespace {

// 100 - penalty / max_penalty * 100, at least 0, rounded halves to even.
int penalty_score(std::int64_t penalty, std::int64_t max_penalty) {
    // Needs a max_penalty above 0, which callers ensure with std::max(1, ...). A penalty of 3 out
    // of 8 gives 62.5, which becomes 62.
    return static_cast<int>(std::max<std::int64_t>(0, round_half_even(100 * (max_penalty - penalty), max_penalty)));
}

// Pending and informational checks are left out, so they neither lower the score nor enlarge the
// total it is measured against.
bool graded(std::string_view severity) {
    return severity == SEO_SEVERITY_CRITICAL || severity == SEO_SEVERITY_WARNING || severity == "İyi";
}

// Expects checks already filtered by graded, so whatever isn't "İyi" is critical or a warning and
// counts as failed. One critical, one warning and two good checks give penalty 3 of 8 and score
// 62.
SeoSectionFigure graded_checks_section(const std::vector<const json::object*>& checks) {
    SeoSectionFigure figure;
    figure.scanned = true;
    figure.checks = static_cast<int>(checks.size());
    for (const auto* check : checks) {
        const std::string severity = json::get_string(*check, "severity");
        figure.penalty += _severity_penalty(severity);
        if (severity == "İyi") ++figure.good;
        else ++figure.failed;
    }
    figure.max_penalty = std::max(1, 2 * figure.checks);
    figure.score = penalty_score(figure.penalty, figure.max_penalty);
    return figure;
}

// Without graded checks, each page is taken as four checks. Five pages make 20 checks and a
// largest penalty of 40; three critical findings and four warnings cost 10, so the score is 75,
// with 7 failed and 13 good.
SeoSectionFigure page_findings_section(const json::object& scan, const json::array* findings) {
    SeoSectionFigure figure;
    figure.scanned = true;
    figure.checks = std::max(1, 4 * static_cast<int>(json::get_array(scan, "pages").size()));
    int bad = 0;
    if (findings) {
        for (const auto& finding : *findings) {
            if (!finding.is_object()) continue;
            const std::string severity = json::get_string(finding.get_object(), "severity");
            if (severity != SEO_SEVERITY_CRITICAL && severity != SEO_SEVERITY_WARNING) continue;
            ++bad;
            figure.penalty += _severity_penalty(severity);
        }
    }
    figure.max_penalty = std::max(1, 2 * figure.checks);
    // A page can have more than four findings, so the penalty is capped for the score and good is
    // held at 0 or above.
    figure.score = penalty_score(std::min(figure.penalty, figure.max_penalty), figure.max_penalty);
    figure.good = std::max(0, figure.checks - bad);
    figure.failed = bad;
    return figure;
}

}  // namespace

SeoSectionFigure seo_section_of_scores(const std::vector<int>& scores) {
    SeoSectionFigure figure;
    figure.checks = static_cast<int>(scores.size());
    std::int64_t sum = 0;
    for (const int score : scores) {
        sum += score;
        if (seo_needs_attention(score)) ++figure.failed;
        else ++figure.good;
    }
    // The score is the mean: 84 and 85 give 84.5, rounded to 84. An empty list gets no score.
    if (!scores.empty()) figure.score = static_cast<int>(round_half_even(sum, static_cast<std::int64_t>(scores.size())));
    figure.max_penalty = figure.checks;
    figure.penalty = figure.failed;
    return figure;
}

// A scan without scanned_at counts as not done and gives an untouched figure. The findings are
// used only when the scan has no graded check.
SeoSectionFigure seo_technical_section(const json::object* scan, const json::array* findings) {
    if (!scan || json::get_string(*scan, "scanned_at").empty()) return {};
    std::vector<const json::object*> checks;
    for (const auto& check : json::get_array(*scan, "checks")) {
        if (check.is_object() && graded(json::get_string(check.get_object(), "severity"))) {
            checks.push_back(&check.get_object());
        }
    }
    return checks.empty() ? page_findings_section(*scan, findings) : graded_checks_section(checks);
}

SeoSummary seo_summary_of_scores(const std::vector<int>& product_scores, const std::vector<int>& collection_scores,
                                 const std::vector<int>& image_scores, const std::vector<SeoFinding>& findings,
                                 const json::object* storefront_scan, const json::array* storefront_findings) {
    SeoSummary summary;
    summary.product = seo_section_of_scores(product_scores);
    summary.collection = seo_section_of_scores(collection_scores);
    summary.image = seo_section_of_scores(image_scores);
    summary.technical = seo_technical_section(storefront_scan, storefront_findings);

    // Sections weigh by their number of scores: 80 over 30 products and 50 over 10 collections
    // give 2900 / 40 = 72.5, rounded to 72. Empty sections are skipped.
    std::int64_t weighted = 0, checks = 0;
    for (const SeoSectionFigure* section : {&summary.product, &summary.collection, &summary.image}) {
        if (section->checks == 0) continue;
        weighted += static_cast<std::int64_t>(section->score.value_or(0)) * section->checks;
        checks += section->checks;
        summary.good += section->good;
    }
    if (checks > 0) summary.overall = static_cast<int>(round_half_even(weighted, checks));

    for (const auto& finding : findings) {
        summary.critical += finding.severity() == SEO_SEVERITY_CRITICAL;
        summary.warnings += finding.severity() == SEO_SEVERITY_WARNING;
        summary.fixable += seo_finding_fixable(finding);
    }
    return summary;
}

// Each index writes only its own slot, so the chunks need no lock. The zeros for products without
// an image are appended afterwards, since growing the vector could move those slots.
std::vector<int> seo_summary_image_scores(const RecordList& products) {
    const RecordList images = media_records_of_products(products);
    const MediaSeoContext context = build_media_seo_context(images);
    std::vector<int> scores(images.size(), 0);
    parallel_chunks(images.size(), 1000, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) scores[i] = media_seo_score(*images[i], &images, &context).total;
    });
    for (const auto& product : products) {
        if (product && !product_has_media_image(*product)) scores.push_back(0);
    }
    return scores;
}

// Null records are skipped, so they don't count as zero scores.
SeoSummary seo_center_summary(const RecordList& products, const RecordList& collections,
                              const std::vector<SeoFinding>& findings, const json::object* storefront_scan,
                              const json::array* storefront_findings) {
    std::vector<int> product_scores, collection_scores;
    for (const auto& product : products) {
        if (product) product_scores.push_back(product_seo_score(*product).total);
    }
    for (const auto& collection : collections) {
        if (collection) collection_scores.push_back(collection_seo_score(*collection).total);
    }
    return seo_summary_of_scores(product_scores, collection_scores, seo_summary_image_scores(products), findings,
                                 storefront_scan, storefront_findings);
}

}  // namespace tessellor
