#pragma once
// The findings summary: the scores and findings of the whole catalog
// condensed into section figures (products, collections, images, the
// technical storefront checks) and an overall figure weighted by the number
// of checks of each section. Pure functions; callable from any thread.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/seo/seo_finding.h"

#include <optional>
#include <vector>

namespace tessellor {

struct SeoSectionFigure {
    std::optional<int> score;  // 0..100; nothing when there is nothing to measure
    int checks = 0;
    int good = 0;
    int failed = 0;
    int max_penalty = 0;
    int penalty = 0;
    bool scanned = false;  // the technical section only: a scan with a time was given
    bool operator==(const SeoSectionFigure&) const = default;
};

struct SeoSummary {
    std::optional<int> overall;
    int critical = 0;  // findings of severity "Kritik"
    int warnings = 0;  // of severity "Uyarı"
    int fixable = 0;   // whose rule is fixable
    int good = 0;      // good of the sections that count
    SeoSectionFigure product, collection, image, technical;
    bool operator==(const SeoSummary&) const = default;
};

// The summary of the records, their findings and the last storefront scan
// (StorefrontScan with scanned_at, checks and pages) and its findings, each
// with a severity; nothing for no scan.
SeoSummary seo_center_summary(const RecordList& products, const RecordList& collections,
                              const std::vector<SeoFinding>& findings, const json::object* storefront_scan,
                              const json::array* storefront_findings);

// The same from scores already made: the product and collection scores, and
// the image scores of build_media_index(products) scored against that list,
// with one 0 for every product without an image.
SeoSummary seo_summary_of_scores(const std::vector<int>& product_scores, const std::vector<int>& collection_scores,
                                 const std::vector<int>& image_scores, const std::vector<SeoFinding>& findings,
                                 const json::object* storefront_scan, const json::array* storefront_findings);

// One section of scores: the mean (halves to even), good at 80 and above,
// failed below, the penalty one per failed record of one per record.
SeoSectionFigure seo_section_of_scores(const std::vector<int>& scores);
// The technical section of a scan and its findings.
SeoSectionFigure seo_technical_section(const json::object* storefront_scan, const json::array* storefront_findings);

// The image scores the summary counts (see seo_summary_of_scores).
std::vector<int> seo_summary_image_scores(const RecordList& products);

}  // namespace tessellor
