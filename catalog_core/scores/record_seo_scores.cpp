/*
 * Scores a product or a collection on five SEO criteria and returns the rows with their sum. The
 * record's fields are read as text and bundled as views, and one shared routine measures
 * description, title, meta and handle in that fixed order, appends the ready-made fifth row and
 * adds up the points. A table of message keys is what tells the two record kinds apart there, so
 * both are held to the same thresholds. The bundled views own nothing: the texts behind them have
 * to live until the result is returned.
 */
#include "catalog_core/scores/record_seo_scores.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/scores/field_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <string_view>

namespace tessellor {
namespace {

using scores::FieldText;

// The message keys that differ between the product and the collection rows.
struct RecordKeys {
    std::string_view description_label, description_missing;
    std::string_view title_label, title_missing;
    std::string_view meta_label, meta_missing;
    std::string_view handle_label, handle_good, handle_improvable, handle_missing;
};

// The values are positional and follow the member order of RecordKeys. All members have the same
// type, so a swapped pair would still compile and show the wrong message.
constexpr RecordKeys PRODUCT_KEYS{"product.seo.description", "product.seo.description_missing",
                                  "product.seo.title",       "product.seo.title_missing",
                                  "product.seo.meta",        "product.seo.meta_missing",
                                  "product.seo.handle",      "product.seo.handle_good",
                                  "product.seo.handle_improvable", "product.seo.handle_missing"};
constexpr RecordKeys COLLECTION_KEYS{"collection.seo.description", "collection.seo.description_missing",
                                     "collection.seo.title",       "collection.seo.title_missing",
                                     "collection.seo.meta",        "collection.seo.meta_missing",
                                     "collection.seo.handle",      "collection.seo.handle_good",
                                     "collection.seo.handle_improvable", "collection.seo.handle_missing"};

// Both ends belong to the range: a title of 25 or 60 code points gets full points, one of 24 or 61
// does not.
constexpr int TITLE_MIN = 25, TITLE_MAX = 60;
constexpr int META_MIN = 80, META_MAX = 160;

long long length_of(std::string_view text) { return static_cast<long long>(text::code_point_count(text)); }

// The four texts the first four rows measure.
struct MeasuredTexts {
    std::string_view description_html, seo_title, seo_description, handle;
};

// Measures the plain text left of the HTML, so markup adds nothing to the length.
ScoreRow description_row(std::string_view html, const RecordKeys& keys) {
    const std::string text = plain_text_from_html(html);
    const long long count = length_of(text);
    // The row starts out as the missing case with 0 points; a description that has markup but no
    // text keeps it.
    ScoreRow row{"description", keys.description_label, 0, 30, keys.description_missing, {}};
    // The steps are tested from the highest down, so each needs only its lower limit: 100 gives 30
    // points, 99 gives 20, 39 gives 10.
    if (count >= 100) row.score = 30, row.detail_key = "score.text.sufficient";
    else if (count >= 40) row.score = 20, row.detail_key = "score.text.improvable";
    else if (count > 0) row.score = 10, row.detail_key = "score.text.too_short";
    row.params.set("count", count);
    return row;
}

// The SEO title and meta rows: full points inside the range, 12 outside it.
ScoreRow range_row(std::string_view key, std::string_view label, std::string_view missing, int max,
                   std::string_view raw, int minimum, int maximum) {
    const long long count = length_of(clean_visible_text(raw));
    ScoreRow row{key, label, 0, max, missing, {}};
    // Too short and too long share one result: with the title's 25 to 60, a count of 42 earns all
    // 25 points, while 10 and 75 both earn 12.
    if (count >= minimum && count <= maximum) row.score = max, row.detail_key = "score.text.good";
    else if (count > 0) row.score = 12, row.detail_key = "score.text.range";
    // These three values fill ScoreParams to its capacity; a fourth name would be dropped without
    // notice.
    row.params.set("count", count);
    row.params.set("minimum", minimum);
    row.params.set("maximum", maximum);
    return row;
}

ScoreRow handle_row(std::string_view raw, const RecordKeys& keys) {
    const std::string handle = normalize_excel_text(raw);
    ScoreRow row{"handle", keys.handle_label, 0, 10, keys.handle_missing, {}};
    // A handle is good when slugify_handle gives it back unchanged. One that the slug rules would
    // alter earns half the points, and one that is empty after normalising keeps the missing
    // message.
    if (!handle.empty() && handle == slugify_handle(handle)) row.score = 10, row.detail_key = keys.handle_good;
    else if (!handle.empty()) row.score = 5, row.detail_key = keys.handle_improvable;
    return row;
}

// The five maxima add up to 100 (30 + 25 + 25 + 10 + 10). A record with 120 code points of
// description, a title of 30, a meta of 200, a good handle and no category gets 30 + 25 + 12 + 10
// + 0 = 77.
ScoreResult score_of(const MeasuredTexts& texts, const RecordKeys& keys, ScoreRow last) {
    ScoreResult result;
    result.rows.reserve(5);
    result.rows.push_back(description_row(texts.description_html, keys));
    result.rows.push_back(range_row("seo_title", keys.title_label, keys.title_missing, 25, texts.seo_title,
                                    TITLE_MIN, TITLE_MAX));
    result.rows.push_back(range_row("meta", keys.meta_label, keys.meta_missing, 25, texts.seo_description, META_MIN,
                                    META_MAX));
    result.rows.push_back(handle_row(texts.handle, keys));
    result.rows.push_back(std::move(last));
    for (const auto& row : result.rows) result.total += row.score;
    return result;
}

ScoreRow category_row(std::string_view category_id) {
    // Only the presence of an id counts, not its form; an id that normalises to nothing is treated
    // as missing.
    if (!normalize_excel_text(category_id).empty()) {
        return {"category", "product.seo.category", 10, 10, "product.seo.category_good", {}};
    }
    return {"category", "product.seo.category", 0, 10, "product.seo.category_missing", {}};
}

ScoreResult product_score_of(const MeasuredTexts& texts, std::string_view category_id) {
    return score_of(texts, PRODUCT_KEYS, category_row(category_id));
}

}  // namespace

// Copies the texts, so the result may outlive the record. It has to read the same fields as the
// record overload of product_seo_score: the memo's signature is built from these inputs, and a
// field scored but left out here could change without a new score.
ProductSeoInputs product_seo_inputs(const ProductRecord& product) {
    const auto& seo = json::get_object(product, "seo");
    return {std::string(FieldText(product, "descriptionHtml").view()), std::string(FieldText(seo, "title").view()),
            std::string(FieldText(seo, "description").view()), std::string(FieldText(product, "handle").view()),
            std::string(FieldText(json::get_object(product, "category"), "id").view())};
}

ScoreResult product_seo_score(const ProductSeoInputs& inputs) {
    return product_score_of({inputs.description_html, inputs.seo_title, inputs.seo_description, inputs.handle},
                            inputs.category_id);
}

ScoreResult product_seo_score(const ProductRecord& product) {
    const auto& seo = json::get_object(product, "seo");
    // These are named locals because the views passed on below are taken from them and must stay
    // valid during the scoring.
    const FieldText html(product, "descriptionHtml"), title(seo, "title"), description(seo, "description"),
        handle(product, "handle"), category(json::get_object(product, "category"), "id");
    return product_score_of({html.view(), title.view(), description.view(), handle.view()}, category.view());
}

ScoreResult collection_seo_score(const CollectionRecord& collection) {
    const auto& seo = json::get_object(collection, "seo");
    const FieldText html(collection, "descriptionHtml"), title(seo, "title"), description(seo, "description"),
        handle(collection, "handle");
    const long long products = json::get_int(json::get_object(collection, "productsCount"), "count");
    ScoreRow last{"products", "collection.seo.products", 0, 10, "collection.seo.products_missing", {}};
    // A count of 0 or less keeps the missing message and 0 points.
    if (products > 0) last.score = 10, last.detail_key = "collection.seo.products_good";
    last.params.set("count", products);
    return score_of({html.view(), title.view(), description.view(), handle.view()}, COLLECTION_KEYS, std::move(last));
}

}  // namespace tessellor
