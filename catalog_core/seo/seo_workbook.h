#pragma once
// The SEO working workbook: a report sheet explaining each finding, the
// editable product, collection and image sheets in the layouts of their own
// workbooks, the hidden metadata sheet (entity "media", so the image
// workbook's loader also reads the file) and a usage sheet. Writer and
// reader run on any thread.
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/products/workbook_progress.h"
#include "catalog_core/seo/seo_finding.h"
#include "catalog_core/workbook/localized_rows.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tessellor {

struct Taxonomy;

// Turkish names of the sheets; the written names are their translations.
inline constexpr const char* SEO_REPORT_SHEET = "SEO Sorunları";
inline constexpr const char* SEO_USAGE_SHEET = "KULLANIM";

// The report's columns (A to K) and widths.
extern const std::vector<std::string> SEO_REPORT_HEADERS;
extern const std::vector<double> SEO_REPORT_WIDTHS;
// The fill of a report row by its untranslated severity ("FFFFFF" for any other).
std::uint32_t seo_report_fill(std::string_view severity);

struct SeoWorkbookInput {
    std::vector<SeoFinding> findings;  // the report's rows, in this order
    RecordList products;               // a product gets a row when a finding names it
    RecordList collections;            // likewise
    // The images to choose from; none: no image rows.
    const RecordList* images = nullptr;
    // Given: the images whose ids are in it (an empty set: none). Not given:
    // every image scoring below 80 against the image list.
    const std::set<std::string>* image_ids = nullptr;
    // The category paths of the product rows; without it they come from the records.
    const Taxonomy* taxonomy = nullptr;
    WorkbookCheckpoint checkpoint;
    WorkbookProgress progress;
};

struct SeoWorkbookCounts {
    int findings = 0;
    int products = 0;
    int collections = 0;
    int images = 0;
    std::string left_out_summary;  // texts too long for a cell ("" when none)
};

// Writes the workbook through a temporary file renamed over path when
// complete; a failure or a cancel leaves an earlier file at path untouched.
SeoWorkbookCounts export_seo_workbook(const std::filesystem::path& path, const SeoWorkbookInput& input);

// The images of a list that the workbook takes (see SeoWorkbookInput).
RecordList seo_workbook_images(const RecordList& images, const std::set<std::string>* image_ids);

struct SeoWorkbookRows {
    std::vector<LabelledExcelRow> products;     // keyed by the product workbook's labels
    std::vector<LabelledExcelRow> collections;  // by the collection workbook's labels
    std::vector<LabelledExcelRow> images;       // by the image workbook's labels
};

// The editable rows with a non-blank identity. A sheet that is missing gives
// no rows. Throws ShopifyError for a file over the workbook limits, a sheet
// that lacks columns ("SEO Excel {sheet} sayfasında eksik sütunlar:
// {fields}"), a repeated column or record identity, an identity cell holding a
// formula error (naming the sheet, row and column), and when no sheet holds a
// row. The other cells of a row are the load's to check (the product, image
// and collection row checks of their own workbooks), for the rows it keeps.
SeoWorkbookRows read_seo_workbook(const std::filesystem::path& path);

}  // namespace tessellor
