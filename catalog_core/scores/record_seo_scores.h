#pragma once
// The explainable SEO scores of products and collections: five criteria
// each (description 30, SEO title 25, meta description 25, handle 10, and
// category 10 or product count 10), as rows of message keys and values.
// Pure functions of the record given: no I/O, no clock, no interface
// language; callable from any thread. A caller that wants the score of an
// edited record lays the pending change over it first.

#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/scores/score_row.h"

#include <string>

namespace tessellor {

// Everything the product score reads, and nothing else: equal inputs give
// equal scores, so a memo may key on them.
struct ProductSeoInputs {
    std::string description_html;  // descriptionHtml
    std::string seo_title;         // seo.title
    std::string seo_description;   // seo.description
    std::string handle;
    std::string category_id;       // category.id
    bool operator==(const ProductSeoInputs&) const = default;
};

// The five inputs of a product record, each empty when missing.
ProductSeoInputs product_seo_inputs(const ProductRecord& product);

// (total 0..100, five rows: description, seo_title, meta, handle, category).
ScoreResult product_seo_score(const ProductRecord& product);
ScoreResult product_seo_score(const ProductSeoInputs& inputs);

// (total 0..100, five rows: description, seo_title, meta, handle, products).
// Reads descriptionHtml, seo.title, seo.description, handle and productsCount.count.
ScoreResult collection_seo_score(const CollectionRecord& collection);

}  // namespace tessellor
