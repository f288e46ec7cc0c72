#pragma once
// The Product Center's rows: one prepared row per product, made from the
// product with its pending change laid over it (the effective product), with
// its shown texts, its sort keys and its score worked out once; the filter
// test and the banner figures work on these rows. No Qt: rows are made on a
// worker and only read afterwards.

#include "catalog_core/catalog_view/prepared_row_memo.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/pending/pending_types.h"
#include "catalog_core/scores/score_ranges.h"
#include "catalog_core/text/search_pairs.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

struct ProductListRow {
    std::string id;
    RecordPtr record;          // the effective product the row shows
    bool pending = false;      // a plan is staged for it
    int score = 0;             // product SEO score 0..100
    std::int64_t media_count = 0;
    bool has_stock = false;    // totalInventory present
    std::int64_t stock = 0;    // totalInventory, 0 when missing
    bool seo_missing = false;  // SEO title or SEO description empty
    std::string status;        // trimmed, upper-cased stored status ("" when none)
    // Shown texts.
    std::string title;
    std::string vendor;
    std::string category;      // category name; "" when none
    std::string status_text;   // the status as shown (translated)
    // Matching keys (normalize_label): sort keys of their columns, and the
    // search looks in title, vendor and the rest (product type, handle and
    // the tags joined by blanks, one per line).
    std::string title_key;
    std::string vendor_key;
    std::string category_key;
    std::string status_key;
    std::string other_keys;
    // The letter pairs of the three search texts (search_pair_mask), so that
    // most rows fail a search without their texts being read.
    std::uint64_t search_pairs = 0;

    // Everything but the record object.
    bool operator==(const ProductListRow& other) const;
};

using ProductRowPtr = std::shared_ptr<const ProductListRow>;
using ProductRowMemo = PreparedRowMemo<ProductListRow>;

// The row of one effective product.
ProductListRow make_product_list_row(const RecordPtr& effective, bool pending);

// The rows of the stored products in their order, each with its plan (from
// plans: id -> plan, of which only the payload is read) laid over it; rows of
// records the memo saw unchanged are reused. Records without id are skipped.
std::vector<ProductRowPtr> build_product_list_rows(const RecordList& stored, const PendingMap& plans,
                                                   ProductRowMemo& memo);

// The four choices of the detailed filters, read from their Turkish source
// phrases (an unknown phrase passes everything).
enum class ProductStatusChoice { all, active, draft, archived };
enum class ProductImageChoice { all, with_images, without_images, single_image, several_images };
using ProductScoreChoice = ScoreRangeChoice;
ProductStatusChoice product_status_choice(std::string_view source_phrase);
ProductImageChoice product_image_choice(std::string_view source_phrase);
inline ProductScoreChoice product_score_choice(std::string_view source_phrase) {
    return score_range_choice(source_phrase);
}

struct ProductListFilter {
    std::string query_key;  // normalize_label of the search text; "" passes everything
    std::uint64_t query_pairs = 0;  // search_pair_mask of query_key (set_query fills both)
    void set_query(std::string key);
    ProductStatusChoice status = ProductStatusChoice::all;
    ProductImageChoice image = ProductImageChoice::all;
    ProductScoreChoice score = ProductScoreChoice::all;
    bool operator==(const ProductListFilter&) const = default;
};

// The filter test of one effective product: search, status, image, score.
bool _product_matches_filters(const ProductListRow& row, const ProductListFilter& filter);

// The order of a "Sırala" choice: a column id and its direction.
struct ProductSortChoice {
    std::string column;
    bool descending = false;
    bool operator==(const ProductSortChoice&) const = default;
};
// "Puan düşük→yüksek" and any unknown phrase: score ascending.
ProductSortChoice product_sort_choice(std::string_view source_phrase);

// The banner figures: stored count, mean score rounded half to even (0
// without products), scores below 40, products without images, products
// lacking an SEO title or description.
struct ProductListMetrics {
    std::int64_t total = 0;
    std::int64_t mean_score = 0;
    std::int64_t low_scores = 0;
    std::int64_t without_images = 0;
    std::int64_t seo_missing = 0;
    bool operator==(const ProductListMetrics&) const = default;
};
ProductListMetrics product_list_metrics(const std::vector<ProductRowPtr>& rows);
// A mean of whole numbers rounded to the nearest, a half to the even one.
std::int64_t mean_half_even(std::int64_t sum, std::int64_t count);

}  // namespace tessellor
