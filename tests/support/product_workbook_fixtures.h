#pragma once
// Product records and editor details for the product workbook's tests, and
// the test taxonomy installed beside a test program folder.

#include "catalog_core/base/json_io.h"
#include "catalog_core/catalog_view/record_lists.h"

#include <filesystem>
#include <string>

namespace tessellor::testing {

// Points the program folder at dir (for its taxonomy folder) with the Turkish
// and English test taxonomies and the built language packs in it; the
// previous folder comes back at the end.
class ProgramWithTaxonomy {
public:
    explicit ProgramWithTaxonomy(const std::filesystem::path& dir);
    ~ProgramWithTaxonomy();
    ProgramWithTaxonomy(const ProgramWithTaxonomy&) = delete;
    ProgramWithTaxonomy& operator=(const ProgramWithTaxonomy&) = delete;
};

// A stored product record as the product sync keeps it.
struct SampleProduct {
    std::string id = {};
    std::string title = {};
    std::string status = "ACTIVE";
    std::string category_id = {};    // empty: no category
    std::string category_name = {};  // fullName written into the record
    std::string description_html = "<p>Yumuşak pamuk.</p>";
};
json::object sample_product_record(const SampleProduct& sample);

// An editor detail with variants "Beden: S/M/..." (options Beden and Renk),
// prices "19.90", compare-at prices empty, the product's images and the first
// image linked to the first variant.
json::object sample_product_detail(const std::string& product_id, int variants, int images);

}  // namespace tessellor::testing
