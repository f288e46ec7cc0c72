/*
 * Prepares list rows from stored products with their pending plans laid over them, then filters
 * and summarises those rows. build_product_list_rows chooses the effective record of each product
 * and asks the memo for its row, handing it make_product_list_row for the case that a row must be
 * made. Scoring and text normalising happen in that step, so the filter and the metrics mostly
 * compare prepared values. The choice functions translate source phrases into the enums and sort
 * orders of the list.
 */
#include "catalog_core/products/product_list_rows.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/pending/record_overlay.h"
#include "catalog_core/products/product_status.h"
#include "catalog_core/scores/score_memo.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor {

namespace {

// Tags stored as an array are joined by blanks; any other value is taken as one text, and a
// missing one gives "". Normalising is left to the caller.
std::string tags_text(const json::object& product) {
    const auto* tags = json::find(product, "tags");
    if (!tags) return {};
    if (!tags->is_array()) return json::text_of(*tags);
    std::string joined;
    for (const auto& tag : tags->get_array()) {
        if (!joined.empty()) joined += ' ';
        joined += json::text_of(tag);
    }
    return joined;
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

}  // namespace

void ProductListFilter::set_query(std::string key) {
    // The mask is taken before key is moved away; in the other order it would be built from a
    // moved-from string.
    query_pairs = search_pair_mask(key);
    query_key = std::move(key);
}

// A member added to the row has to be added here too, or a change in it would go unnoticed by this
// comparison.
bool ProductListRow::operator==(const ProductListRow& o) const {
    return id == o.id && pending == o.pending && score == o.score && media_count == o.media_count &&
           has_stock == o.has_stock && stock == o.stock && seo_missing == o.seo_missing && status == o.status &&
           title == o.title && vendor == o.vendor && category == o.category && status_text == o.status_text &&
           title_key == o.title_key && vendor_key == o.vendor_key && category_key == o.category_key &&
           status_key == o.status_key && other_keys == o.other_keys && search_pairs == o.search_pairs;
}

ProductListRow make_product_list_row(const RecordPtr& effective, bool pending) {
    static const json::object EMPTY;
    // A null record is read as an empty object, so the row gets empty texts instead of failing.
    const json::object& p = effective ? *effective : EMPTY;
    ProductListRow row;
    row.id = json::get_string(p, "id");
    row.record = effective;
    row.pending = pending;
    row.score = cached_product_score_total(p);
    row.media_count = product_media_count(p);
    // A stored 0 gives has_stock true with stock 0, while null or missing gives has_stock false
    // with the same 0; only the flag tells the two apart.
    if (const auto* stock = json::find(p, "totalInventory"); stock && !stock->is_null()) {
        row.has_stock = true;
        row.stock = json::int_of(*stock, 0);
    }
    const json::object& seo = json::get_object(p, "seo");
    // Tested after cleaning, so a text that cleans to nothing counts as missing. One missing part
    // is enough.
    row.seo_missing = clean_visible_text(json::get_string(seo, "title")).empty() ||
                      clean_visible_text(json::get_string(seo, "description")).empty();
    const std::string status = json::get_string(p, "status");
    row.status = normalized_product_status(status);
    row.title = json::get_string(p, "title");
    row.vendor = json::get_string(p, "vendor");
    row.category = json::get_string(json::get_object(p, "category"), "name");
    row.status_text = product_status_display(status);
    row.title_key = normalize_label(row.title);
    row.vendor_key = normalize_label(row.vendor);
    row.category_key = normalize_label(row.category);
    // Made from the translated status, so this key, like status_text, depends on the interface
    // language.
    row.status_key = normalize_label(row.status_text);
    row.other_keys = normalize_label(json::get_string(p, "productType"));
    // The line breaks keep the three texts apart: a query without a line break cannot match across
    // the end of one and the start of the next.
    row.other_keys += '\n';
    row.other_keys += normalize_label(json::get_string(p, "handle"));
    row.other_keys += '\n';
    row.other_keys += normalize_label(tags_text(p));
    // Must cover every text the search reads, or the filter would reject rows that do match.
    // Category and status are absent because the search does not look in them.
    row.search_pairs = search_pair_mask(row.title_key) | search_pair_mask(row.vendor_key) | search_pair_mask(row.other_keys);
    return row;
}

std::vector<ProductRowPtr> build_product_list_rows(const RecordList& stored, const PendingMap& plans,
                                                   ProductRowMemo& memo) {
    std::vector<ProductRowPtr> rows;
    rows.reserve(stored.size());
    // The language is given to the memo because the rows hold translated status texts.
    ProductRowMemo::BuildScope build(memo, i18n::language());
    for (const auto& record : stored) {
        if (!record) continue;
        const std::string id = json::get_string(*record, "id");
        if (id.empty()) continue;
        const bool pending = plans.contains(id);
        // Without a plan the stored record itself is passed on, not a copy, which lets the memo
        // recognise it from an earlier build.
        const RecordPtr effective = pending ? _product_with_pending(record, plans) : record;
        // A pending product's effective record is a new object at every
        // build, so its row is always made afresh.
        rows.push_back(build.row_for(id, effective, pending ? 1u : 0u, [pending](const RecordPtr& r) {
            return make_product_list_row(r, pending);
        }));
    }
    return rows;
}

ProductStatusChoice product_status_choice(std::string_view source_phrase) {
    // Compared through choice_key and accepted in Turkish or English, unlike the image and sort
    // phrases, which must match exactly.
    const std::string key = choice_key(source_phrase);
    if (key == "aktif" || key == "active") return ProductStatusChoice::active;
    if (key == "taslak" || key == "draft") return ProductStatusChoice::draft;
    if (key == "arsivlenmis" || key == "archived") return ProductStatusChoice::archived;
    return ProductStatusChoice::all;
}

ProductImageChoice product_image_choice(std::string_view source_phrase) {
    if (source_phrase == "Resmi olan") return ProductImageChoice::with_images;
    if (source_phrase == "Resmi olmayan") return ProductImageChoice::without_images;
    if (source_phrase == "Tek görselli") return ProductImageChoice::single_image;
    if (source_phrase == "2+ görselli") return ProductImageChoice::several_images;
    return ProductImageChoice::all;
}

bool _product_matches_filters(const ProductListRow& row, const ProductListFilter& filter) {
    const std::string_view q = filter.query_key;
    if (!q.empty()) {
        // A filter whose query_key was set without set_query has the mask 0; it is then worked out
        // here for each row.
        const std::uint64_t pairs = filter.query_pairs ? filter.query_pairs : search_pair_mask(q);
        // The mask can only rule a row out. For the query "abc", a title with "ab" and a vendor
        // with "bc" together supply both pairs, so the row passes here and is refused by the text
        // search below.
        if (!may_contain_pairs(row.search_pairs, pairs)) return false;
        // The whole query must occur within one of these texts; words spread over title and vendor
        // do not match.
        if (!contains(row.title_key, q) && !contains(row.vendor_key, q) && !contains(row.other_keys, q)) return false;
    }
    // A row whose status is none of the three codes, such as an empty one, passes only under the
    // choice all.
    switch (filter.status) {
        case ProductStatusChoice::active:
            if (row.status != "ACTIVE") return false;
            break;
        case ProductStatusChoice::draft:
            if (row.status != "DRAFT") return false;
            break;
        case ProductStatusChoice::archived:
            if (row.status != "ARCHIVED") return false;
            break;
        case ProductStatusChoice::all:
            break;
    }
    // Each field is read only when its test is asked for: the all-pass filter
    // of a long list then never touches the rows.
    switch (filter.image) {
        case ProductImageChoice::with_images:
            if (row.media_count == 0) return false;
            break;
        case ProductImageChoice::without_images:
            if (row.media_count != 0) return false;
            break;
        case ProductImageChoice::single_image:
            if (row.media_count != 1) return false;
            break;
        case ProductImageChoice::several_images:
            if (row.media_count < 2) return false;
            break;
        case ProductImageChoice::all:
            break;
    }
    return score_in_range(row.score, filter.score);
}

ProductSortChoice product_sort_choice(std::string_view source_phrase) {
    if (source_phrase == "Puan yüksek→düşük") return {"score", true};
    if (source_phrase == "Ad A→Z") return {"title", false};
    if (source_phrase == "Ad Z→A") return {"title", true};
    if (source_phrase == "Stok çok→az") return {"stock", true};
    if (source_phrase == "Görsel az→çok") return {"media", false};
    return {"score", false};
}

std::int64_t mean_half_even(std::int64_t sum, std::int64_t count) {
    if (count <= 0) return 0;
    std::int64_t q = sum / count;
    std::int64_t r = sum % count;
    // C++ division truncates toward zero, so a negative remainder is moved into 0..count-1 and the
    // quotient lowered to match: -5 / 2 gives q -2, r -1, which becomes q -3, r 1.
    if (r < 0) {
        r += count;
        --q;
    }
    // Exactly half goes to the even quotient: 5 / 2 has q 2, r 1 and stays 2, while 7 / 2 has q 3,
    // r 1 and becomes 4.
    if (2 * r > count || (2 * r == count && (q % 2 != 0))) ++q;
    return q;
}

ProductListMetrics product_list_metrics(const std::vector<ProductRowPtr>& rows) {
    ProductListMetrics m;
    std::int64_t sum = 0;
    // The row pointers are read without a test, so none may be null. Each comparison adds 0 or 1.
    for (const auto& row : rows) {
        ++m.total;
        sum += row->score;
        m.low_scores += row->score < 40;
        m.without_images += row->media_count == 0;
        m.seo_missing += row->seo_missing;
    }
    m.mean_score = mean_half_even(sum, m.total);
    return m;
}

}  // namespace tessellor
