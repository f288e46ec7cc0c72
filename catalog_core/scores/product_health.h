#pragma once
// How complete one product is as a catalog entry, over its catalog, SEO,
// media and commercial data, with a short Turkish issue phrase for each gap.
// A pure function of the record; no page calls it.

#include "catalog_core/catalog/catalog_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessellor {

struct ProductHealth {
    int score = 0;                    // 0..100
    std::vector<std::string> issues;  // Turkish issue phrases, in criterion order
    // Points per area, in the order "SEO" (of 20), "Medya" (15), "Katalog" (45), "Ticari" (20).
    std::vector<std::pair<std::string, int>> parts;
    // The points of one area (0 for an unknown name).
    int part(std::string_view area) const;
};

// Reads title, descriptionHtml, seo.title, seo.description, the images with
// an id and their alt, the variants' sku, barcode and price, tags,
// collections, category.id, vendor, productType and totalInventory. A price
// counts as above 0 only when it is a finite number greater than 0.
ProductHealth product_health(const ProductRecord& product);

// The number of a price value: a JSON number, or a text holding only a
// number; nothing for anything else, and nothing for a value that is no
// finite number (NaN, infinity).
std::optional<double> price_value(const boost::json::value* price);

}  // namespace tessellor
