/*
 * Prepares a program folder with taxonomies and language packs, and makes product JSON in two
 * shapes. ProgramWithTaxonomy switches the process-wide program folder while it lives, and clears
 * the taxonomy caches on both switches so that data from one folder is not served for the other.
 * The two sample functions touch no shared state: one gives the flat record, the other the detail,
 * whose lists are wrapped in "nodes".
 */
#include "tests/support/product_workbook_fixtures.h"

#include "catalog_core/base/constants.h"
#include "tests/support/taxonomy_fixtures.h"

namespace tessellor::testing {

ProgramWithTaxonomy::ProgramWithTaxonomy(const std::filesystem::path& dir) {
    // The language packs move along, so a window made later finds them.
    const std::filesystem::path packs = app_paths().LOCALES_DIR;
    std::filesystem::create_directories(dir / "locales");
    for (const auto& entry : std::filesystem::directory_iterator(packs)) {
        // copy_file throws when the target exists, so dir must not already hold these packs.
        if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), dir / "locales" / entry.path().filename());
    }
    // From here app_paths() answers for dir: the packs' path had to be taken before this call, and
    // the taxonomy paths below after it.
    set_program_dir_for_tests(dir);
    write_taxonomy_file(app_paths().TAXONOMY_BUNDLE_DIR, "tr", taxonomy_fixture_text("tr"));
    write_taxonomy_file(app_paths().TAXONOMY_BUNDLE_DIR, "en", taxonomy_fixture_text("en"));
    clear_taxonomy_and_search_caches();
}

// The folder goes back to executable_dir(), not to a value kept by the constructor, so two of
// these objects should not be nested. The files in dir are left for its owner to remove.
ProgramWithTaxonomy::~ProgramWithTaxonomy() {
    clear_taxonomy_and_search_caches();
    set_program_dir_for_tests(executable_dir());
}

// The handle ends in the last part of the id: ".../Product/42" gives "urun-42".
json::object sample_product_record(const SampleProduct& s) {
    json::object product{{"id", s.id},
                         {"title", s.title},
                         {"handle", "urun-" + s.id.substr(s.id.rfind('/') + 1)},
                         {"status", s.status},
                         {"vendor", "Anadolu Tekstil"},
                         {"productType", "Tişört"},
                         {"tags", json::array{"yeni", "yaz"}},
                         {"descriptionHtml", s.description_html},
                         {"seo", {{"title", s.title + " | Mağaza"}, {"description", "Kısa açıklama"}}},
                         {"updatedAt", "2026-03-04T10:00:00Z"}};
    // The key is present either way; with an empty category_id it is null and category_name is
    // ignored.
    if (!s.category_id.empty()) {
        product["category"] = json::object{{"id", s.category_id}, {"name", "Ad"}, {"fullName", s.category_name}};
    } else {
        product["category"] = nullptr;
    }
    return product;
}

// Image and variant ids are the product's number, a 0 and the index from 1: for product 42 the
// first is 4201.
json::object sample_product_detail(const std::string& product_id, int variants, int images) {
    const std::string number = product_id.substr(product_id.rfind('/') + 1);
    json::array media;
    for (int i = 1; i <= images; ++i) {
        const std::string n = std::to_string(i);
        media.push_back(json::object{{"id", "gid://shopify/MediaImage/" + number + "0" + n},
                                     {"alt", "Görsel " + n},
                                     {"mediaContentType", "IMAGE"},
                                     {"image", {{"url", "https://cdn.example.test/files/urun-" + number + "-" + n + ".jpg?v=17"}}}});
    }
    static const char* SIZES[] = {"S", "M", "L", "XL", "XXL"};
    json::array nodes;
    for (int i = 0; i < variants; ++i) {
        json::array linked;
        // A copy, taken while media is still filled; it is moved into the result at the end.
        if (i == 0 && !media.empty()) linked.push_back(media.front());
        // Sizes repeat after five, so a sixth variant is "S" again with the same title and SKU as
        // the first; only its id tells them apart.
        const std::string size = SIZES[i % 5];
        nodes.push_back(json::object{
            {"id", "gid://shopify/ProductVariant/" + number + "0" + std::to_string(i + 1)},
            {"title", size + " / Kırmızı"},
            {"sku", "SKU-" + number + "-" + size},
            {"barcode", i == 0 ? "8690000000017" : ""},
            {"price", "19.90"},
            {"compareAtPrice", nullptr},
            {"selectedOptions", json::array{json::object{{"name", "Beden"}, {"value", size}},
                                            json::object{{"name", "Renk"}, {"value", "Kırmızı"}}}},
            {"media", {{"nodes", std::move(linked)}}}});
    }
    return json::object{{"id", product_id},
                        {"variants", {{"nodes", std::move(nodes)}}},
                        {"media", {{"nodes", std::move(media)}}},
                        {"collections", {{"nodes", json::array{}}}},
                        {"metafields", {{"nodes", json::array{}}}}};
}

}  // namespace tessellor::testing
