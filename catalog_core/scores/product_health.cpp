/*
 * Rates how complete a product record is, from 0 to 100, and lists a phrase for what is missing or
 * weak. product_health passes one HealthTally through the criteria functions; each measures some
 * fields and reports points, a maximum and an issue to it. The tally adds the points both to the
 * total and to one of four named areas, and finish hands the result over. The maxima add up to 45
 * for Katalog, 20 for SEO, 15 for Medya and 20 for Ticari, so a change to one criterion shifts the
 * balance of the 100.
 */
#include "catalog_core/scores/product_health.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/scores/field_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <charconv>
#include <cmath>

namespace tessellor {
namespace {

using scores::FieldText;
using scores::has_tags;
using scores::has_text;

std::size_t visible_length(const json::object& record, std::string_view key) {
    // Counts code points, not bytes, so that Turkish letters count once: "Çay" is 3 long, though
    // it takes 4 bytes in UTF-8.
    return text::code_point_count(clean_visible_text(FieldText(record, key).view()));
}

// Adds points to an area, or the issue phrase when short of the maximum.
class HealthTally {
public:
    // Partial points still raise the issue: 5 of 10 adds 5 and the phrase. The area must be
    // spelled as in result_.parts, otherwise the points reach the total but no area.
    void add(const char* area, int points, int max, const char* issue) {
        for (auto& [name, earned] : result_.parts) {
            if (name == area) earned += points;
        }
        result_.score += points;
        if (points < max && issue) result_.issues.emplace_back(issue);
    }
    void note(const char* issue) { result_.issues.emplace_back(issue); }
    ProductHealth finish() {
        // The result is moved out, so finish is the last call on a tally.
        result_.score = std::min(result_.score, 100);
        return std::move(result_);
    }

private:
    ProductHealth result_{0, {}, {{"SEO", 0}, {"Medya", 0}, {"Katalog", 0}, {"Ticari", 0}}};
};

// Full, partial or no points by how many of n items pass.
template <class Pass>
std::size_t count_passing(const std::vector<const json::object*>& items, Pass pass) {
    // Returns only the number of passing items; the callers turn it into points.
    std::size_t n = 0;
    for (const auto* item : items) n += pass(*item);
    return n;
}

void catalog_text_criteria(const ProductRecord& p, HealthTally& tally) {
    const std::size_t title = visible_length(p, "title");
    // A title of 3 characters earns 5 points with the "short" phrase, one of 8 earns 10, and an
    // empty one earns 0 with the "missing" phrase.
    tally.add("Katalog", title >= 8 ? 10 : title > 0 ? 5 : 0, 10, title > 0 ? "ürün adı kısa" : "ürün adı");
    // The HTML is reduced to plain text first, so markup doesn't help a description reach 100
    // characters.
    const std::size_t description = text::code_point_count(plain_text_from_html(FieldText(p, "descriptionHtml").view()));
    tally.add("Katalog", description >= 100 ? 15 : description > 0 ? 8 : 0, 15,
              description > 0 ? "açıklama kısa" : "açıklama");
}

void seo_criteria(const ProductRecord& p, HealthTally& tally) {
    const auto& seo = json::get_object(p, "seo");
    const std::size_t title = visible_length(seo, "title");
    // Both ends of the range count as full: 25 and 60 characters earn 10, while 24 or 61 earn 5.
    tally.add("SEO", title >= 25 && title <= 60 ? 10 : title > 0 ? 5 : 0, 10,
              title > 0 ? "SEO başlık uzunluğu" : "SEO başlığı");
    const std::size_t meta = visible_length(seo, "description");
    tally.add("SEO", meta >= 80 && meta <= 160 ? 10 : meta > 0 ? 5 : 0, 10,
              meta > 0 ? "meta açıklama uzunluğu" : "meta açıklaması");
}

void media_criteria(const ProductRecord& p, HealthTally& tally) {
    const std::vector<json::object> images = product_media_images(p);
    tally.add("Medya", images.empty() ? 0 : 10, 10, "görsel");
    std::size_t with_alt = 0;
    for (const auto& image : images) with_alt += has_text(image, "alt");
    // The empty check matters because 0 of 0 images would otherwise pass as all having ALT. With 3
    // of 4 images described the product gets 3 points; with no images it gets both media issues.
    const bool all = !images.empty() && with_alt == images.size();
    tally.add("Medya", all ? 5 : with_alt > 0 ? 3 : 0, 5, with_alt > 0 ? "bazı görsellerde ALT" : "görsel ALT");
}

void classification_criteria(const ProductRecord& p, HealthTally& tally) {
    const bool category = !normalize_excel_text(FieldText(json::get_object(p, "category"), "id").view()).empty();
    tally.add("Katalog", category ? 10 : 0, 10, "Shopify kategorisi");
    const int present = static_cast<int>(has_text(p, "vendor")) + static_cast<int>(has_text(p, "productType"));
    tally.add("Katalog", present == 2 ? 5 : present == 1 ? 3 : 0, 5,
              present == 1 ? "vendor/type eksik" : "vendor/product type");
}

void variant_criteria(const ProductRecord& p, HealthTally& tally) {
    std::vector<const json::object*> variants;
    for (const auto& node : nested_nodes(p, "variants")) {
        if (node.is_object()) variants.push_back(&node.get_object());
    }
    // Without variants the three notes replace the scored checks and no points are given.
    // Returning here also keeps n above 0 below, where 0 of 0 would count as complete.
    if (variants.empty()) {
        tally.note("varyant");
        tally.note("SKU");
        tally.note("barkod");
        return;
    }
    const std::size_t n = variants.size();
    const std::size_t skus = count_passing(variants, [](const json::object& v) { return has_text(v, "sku"); });
    tally.add("Ticari", skus == n ? 10 : skus > 0 ? 5 : 0, 10, skus > 0 ? "bazı SKU'lar eksik" : "SKU");
    const std::size_t barcodes = count_passing(variants, [](const json::object& v) { return has_text(v, "barcode"); });
    // Barcodes affect the issue list only, never the score.
    if (barcodes < n) tally.note("barkod (puan dışı)");
    const std::size_t priced = count_passing(variants, [](const json::object& v) {
        const auto value = price_value(json::find(v, "price"));
        // A zero or negative price counts as unpriced. There is no partial credit: one unpriced
        // variant among four loses all 5 points.
        return value && *value > 0;
    });
    tally.add("Ticari", priced == n ? 5 : 0, 5, "fiyat/varyant");
}

void stock_and_grouping_criteria(const ProductRecord& p, HealthTally& tally) {
    const auto* inventory = json::find(p, "totalInventory");
    // A stock of 0 still earns the points, since only the presence of the value is judged.
    tally.add("Ticari", inventory && !inventory->is_null() ? 5 : 0, 5, "stok verisi");
    const bool grouped = !nested_nodes(p, "collections").empty() || has_tags(json::find(p, "tags"));
    tally.add("Katalog", grouped ? 5 : 0, 5, "koleksiyon/etiket");
}

}  // namespace

int ProductHealth::part(std::string_view area) const {
    for (const auto& [name, points] : parts) {
        if (name == area) return points;
    }
    // An unknown area reads as 0, the same as an area that earned nothing.
    return 0;
}

std::optional<double> price_value(const boost::json::value* price) {
    if (!price) return std::nullopt;
    double value = 0;
    if (price->is_number()) {
        value = price->to_number<double>();
    } else if (price->is_string()) {
        std::string text = normalize_excel_text(std::string_view(price->get_string()));
        std::string_view digits = text;
        // std::from_chars accepts a minus sign but not a leading plus, so the plus is removed
        // first.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole text must be a number: "12.50" gives 12.5, while "12 TL" stops after 12 and is
        // rejected.
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // std::from_chars also reads "inf" and "nan", which are not usable prices.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

ProductHealth product_health(const ProductRecord& product) {
    // The order of these calls sets the order of the issues; the score doesn't depend on it.
    HealthTally tally;
    catalog_text_criteria(product, tally);
    seo_criteria(product, tally);
    media_criteria(product, tally);
    classification_criteria(product, tally);
    variant_criteria(product, tally);
    stock_and_grouping_criteria(product, tally);
    return tally.finish();
}

}  // namespace tessellor
