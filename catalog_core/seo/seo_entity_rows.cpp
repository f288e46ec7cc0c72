/*
 * Turns one record and its score into a table line whose texts, band, missed criteria and search
 * keys are worked out once. Constant column and criteria tables, one pair for each group, drive
 * both the filling and the reading of a line. make_seo_entity_row stores the raw values and the
 * shared labels first, then renders the columns through cell() and joins their normalised texts
 * into one key string. compare_seo_entity_rows sorts on those keys or on the raw numbers. The band
 * and the missing mask are indexes into SeoEntityLabels, so a line needs labels built for its own
 * group.
 */
#include "catalog_core/seo/seo_entity_rows.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/scores/media_filename_analysis.h"
#include "catalog_core/scores/score_bands.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>

namespace tessellor {

namespace {

using K = SeoCellKind;

// The name has to stay at index 2 in these tables, because name_key() reads key(2) for the
// tie-break. The text0 to text3 kinds must agree with the slots texts_of fills, and a table can
// have at most seven columns, the size of key_ends.
constexpr std::array<SeoEntityColumn, 7> PRODUCT_COLUMNS = {{
    {"score", "SEO Puanı", 90, true, K::score},
    {"status", "Durum", 90, true, K::status},
    {"name", "Ürün", 300, false, K::text0},
    {"seo_title", "SEO Başlığı", 280, false, K::text1},
    {"meta", "Meta Açıklaması", 360, false, K::text2},
    {"category", "Shopify Kategorisi", 220, false, K::text3},
    {"issues", "Eksik / İyileştirilecek", 320, false, K::issues},
}};
constexpr std::array<SeoEntityColumn, 7> COLLECTION_COLUMNS = {{
    {"score", "SEO Puanı", 90, true, K::score},
    {"status", "Durum", 90, true, K::status},
    {"name", "Koleksiyon", 300, false, K::text0},
    {"count", "Ürün Sayısı", 90, true, K::count},
    {"seo_title", "SEO Başlığı", 280, false, K::text1},
    {"meta", "Meta Açıklaması", 360, false, K::text2},
    {"issues", "Eksik / İyileştirilecek", 320, false, K::issues},
}};
constexpr std::array<SeoEntityColumn, 6> IMAGE_COLUMNS = {{
    {"score", "SEO Puanı", 90, true, K::score},
    {"status", "Durum", 90, true, K::status},
    {"product", "Ürün", 280, false, K::text0},
    {"filename", "Dosya Adı", 330, false, K::text1},
    {"alt", "ALT Metni", 360, false, K::text2},
    {"issues", "Eksik / İyileştirilecek", 320, false, K::issues},
}};

// A criterion's position is its bit in the missing mask, so reordering changes what a mask means.
// Here seo_title is bit 1 and handle bit 3: a product that misses both has mask 2 + 8 = 10. The
// mask is eight bits wide, which limits a group to eight criteria.
constexpr std::array<SeoCriterion, 5> PRODUCT_CRITERIA = {{
    {"description", "product.seo.description"},
    {"seo_title", "product.seo.title"},
    {"meta", "product.seo.meta"},
    {"handle", "product.seo.handle"},
    {"category", "product.seo.category"},
}};
constexpr std::array<SeoCriterion, 5> COLLECTION_CRITERIA = {{
    {"description", "collection.seo.description"},
    {"seo_title", "collection.seo.title"},
    {"meta", "collection.seo.meta"},
    {"handle", "collection.seo.handle"},
    {"products", "collection.seo.products"},
}};
constexpr std::array<SeoCriterion, 2> IMAGE_CRITERIA = {{
    {"alt", "media.seo.alt"},
    {"filename", "media.seo.filename_fit"},
}};

// These must match the texts _seo_score_band returns byte for byte, since band_of finds the index
// by comparing them. They also serve as the source phrases that seo_entity_labels translates.
constexpr std::array<const char*, 4> BANDS = {"Kritik", "Düşük", "Orta", "İyi"};

// Gives the index of the score's band in BANDS; a band text not found there falls back to 0,
// "Kritik".
std::uint8_t band_of(int score) {
    const std::string_view band = _seo_score_band(score);
    for (std::uint8_t i = 0; i < BANDS.size(); ++i) {
        if (band == BANDS[i]) return i;
    }
    return 0;
}

// Matches score rows to criteria by key, not by position, so the order of the rows does not matter
// and a row with an unknown key leaves the mask alone.
std::uint8_t missing_mask(SeoEntityGroup group, const ScoreResult& score) {
    const auto criteria = seo_group_criteria(group);
    std::uint8_t mask = 0;
    for (const auto& row : score.rows) {
        // A partly met criterion counts as missed just like one at zero: 5 of 10 sets the bit, 10
        // of 10 does not.
        if (row.score >= row.max) continue;
        for (std::size_t i = 0; i < criteria.size(); ++i) {
            if (criteria[i].key == row.key) mask |= static_cast<std::uint8_t>(1u << i);
        }
    }
    return mask;
}

// The text of a field, "—" when it holds nothing but blanks.
std::string shown_or_dash(std::string text) {
    // Trimming serves the test alone; a text with some content is returned with its outer blanks
    // kept.
    if (text::trim_space(text).empty()) return "—";
    return text;
}

// A blank title falls back to the record's id, and a blank id to the dash, so the name cell is
// never blank.
std::string title_or_id(const json::object& record) {
    std::string title = json::get_string(record, "title");
    if (!text::trim_space(title).empty()) return title;
    return shown_or_dash(json::get_string(record, "id"));
}

// Fills the slots that the text0 to text3 columns read. Products use all four; collections and
// images leave the last one empty, and their column tables have no text3 column.
std::array<std::string, 4> texts_of(SeoEntityGroup group, const json::object& record) {
    const auto& seo = json::get_object(record, "seo");
    switch (group) {
    case SeoEntityGroup::product: {
        const auto& category = json::get_object(record, "category");
        std::string category_text = json::get_string(category, "fullName");
        // The full category name is preferred; the short name steps in when the full one is blank.
        if (text::trim_space(category_text).empty()) category_text = json::get_string(category, "name");
        return {title_or_id(record), shown_or_dash(json::get_string(seo, "title")),
                shown_or_dash(json::get_string(seo, "description")), shown_or_dash(std::move(category_text))};
    }
    case SeoEntityGroup::collection:
        return {title_or_id(record), shown_or_dash(json::get_string(seo, "title")),
                shown_or_dash(json::get_string(seo, "description")), {}};
    case SeoEntityGroup::image:
        return {shown_or_dash(media_primary_title(record)), shown_or_dash(media_file_name_of(record)),
                shown_or_dash(json::get_string(record, "alt")), {}};
    }
    return {};
}

}  // namespace

std::string_view seo_group_key(SeoEntityGroup group) {
    switch (group) {
    case SeoEntityGroup::product: return "product";
    case SeoEntityGroup::collection: return "collection";
    case SeoEntityGroup::image: return "image";
    }
    return "product";
}

std::optional<SeoEntityGroup> seo_group_of_key(std::string_view key) {
    for (const auto group : SEO_ENTITY_GROUPS) {
        if (seo_group_key(group) == key) return group;
    }
    return std::nullopt;
}

std::span<const SeoEntityColumn> seo_entity_columns(SeoEntityGroup group) {
    switch (group) {
    case SeoEntityGroup::product: return PRODUCT_COLUMNS;
    case SeoEntityGroup::collection: return COLLECTION_COLUMNS;
    case SeoEntityGroup::image: return IMAGE_COLUMNS;
    }
    return PRODUCT_COLUMNS;
}

int seo_entity_column_of(SeoEntityGroup group, std::string_view column_id) {
    const auto columns = seo_entity_columns(group);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (column_id == columns[i].id) return static_cast<int>(i);
    }
    return -1;
}

std::span<const SeoCriterion> seo_group_criteria(SeoEntityGroup group) {
    switch (group) {
    case SeoEntityGroup::product: return PRODUCT_CRITERIA;
    case SeoEntityGroup::collection: return COLLECTION_CRITERIA;
    case SeoEntityGroup::image: return IMAGE_CRITERIA;
    }
    return PRODUCT_CRITERIA;
}

// Prepares the issues text for every possible mask, so a line can look its text up instead of
// building it. The index in missing is the mask itself, which is why the masks are visited in
// rising order from 0.
std::shared_ptr<const SeoEntityLabels> seo_entity_labels(SeoEntityGroup group) {
    auto labels = std::make_shared<SeoEntityLabels>();
    for (std::size_t i = 0; i < BANDS.size(); ++i) labels->bands[i] = ui_text(BANDS[i]);
    const auto criteria = seo_group_criteria(group);
    // Five criteria give 1 << 5 = 32 texts, the two image criteria give 4.
    const std::size_t masks = std::size_t{1} << criteria.size();
    labels->missing.reserve(masks);
    for (std::size_t mask = 0; mask < masks; ++mask) {
        std::vector<ScoreRow> rows;
        for (std::size_t i = 0; i < criteria.size(); ++i) {
            const bool missed = (mask >> i) & 1u;
            // Made-up rows stand in for a real score: 0 of 1 for a missed criterion and 1 of 1 for
            // a met one. Mask 10 therefore yields zeros for criteria 1 and 3 and ones for the
            // rest.
            rows.push_back({criteria[i].key, criteria[i].label_key, missed ? 0 : 1, 1, {}, {}});
        }
        labels->missing.push_back(_seo_score_missing_labels(rows));
    }
    return labels;
}

// The column table decides which field is read, so the same index can mean different things in two
// groups: column 3 is the SEO title of a product but the product count of a collection. A column
// past the table gives an empty text.
std::string SeoEntityRow::cell(std::size_t column) const {
    const auto columns = seo_entity_columns(group);
    if (column >= columns.size()) return {};
    switch (columns[column].kind) {
    case K::score: return std::to_string(score) + "/100";
    // Without labels this cell is empty. The band needs no range check as long as it comes from
    // band_of, which returns 0 to 3.
    case K::status: return labels ? labels->bands[band] : std::string();
    case K::text0: return texts[0];
    case K::text1: return texts[1];
    case K::text2: return texts[2];
    case K::text3: return texts[3];
    case K::count: return std::to_string(count);
    case K::issues: return labels && missing < labels->missing.size() ? labels->missing[missing] : std::string();
    }
    return {};
}

// Cuts one column's part out of the joined keys. With key_ends starting 6, 12, 20, column 1 begins
// at 6 and is 6 bytes long. The view points into this row's own string, so it must not outlive the
// row or a change to keys.
std::string_view SeoEntityRow::key(std::size_t column) const {
    if (column >= key_ends.size()) return {};
    const std::uint32_t begin = column == 0 ? 0 : key_ends[column - 1];
    const std::uint32_t end = key_ends[column];
    // Ends that run backwards or past the string give an empty key rather than an out-of-range
    // cut.
    if (end < begin || end > keys.size()) return {};
    return std::string_view(keys).substr(begin, end - begin);
}

// Labels are compared by pointer first and by content second, so lines from two builds with the
// same translated texts still count as equal.
bool SeoEntityRow::operator==(const SeoEntityRow& other) const {
    const bool same_labels = labels == other.labels || (labels && other.labels && *labels == *other.labels);
    return same_labels && id == other.id && group == other.group && score == other.score && band == other.band &&
           missing == other.missing && count == other.count && texts == other.texts && keys == other.keys &&
           key_ends == other.key_ends;
}

SeoEntityRow make_seo_entity_row(SeoEntityGroup group, const json::object& record, const ScoreResult& score,
                                 std::shared_ptr<const SeoEntityLabels> labels) {
    SeoEntityRow row;
    row.id = json::get_string(record, "id");
    row.group = group;
    row.score = score.total;
    row.band = band_of(score.total);
    row.missing = missing_mask(group, score);
    if (group == SeoEntityGroup::collection) {
        row.count = json::get_int(json::get_object(record, "productsCount"), "count");
    }
    row.texts = texts_of(group, record);
    // Labels, texts and numbers must all be in place before the loop below, because cell() reads
    // them to produce the text that is normalised.
    row.labels = std::move(labels);
    const auto columns = seo_entity_columns(group);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        row.keys += normalize_label(row.cell(c));
        row.key_ends[c] = static_cast<std::uint32_t>(row.keys.size());
    }
    // Closes unused slots at the last real end. An image line has six columns, so key_ends[6]
    // equals key_ends[5] and key(6) is empty.
    for (std::size_t c = columns.size(); c < row.key_ends.size(); ++c) row.key_ends[c] = row.key_ends[columns.size() - 1];
    return row;
}

// Takes the column table from a alone, so both lines should belong to the same group. A column
// outside the table orders by name only.
int compare_seo_entity_rows(const SeoEntityRow& a, const SeoEntityRow& b, std::size_t column) {
    const auto columns = seo_entity_columns(a.group);
    if (column < columns.size()) {
        const SeoCellKind kind = columns[column].kind;
        if (kind == K::score && a.score != b.score) return a.score < b.score ? -1 : 1;
        if (kind == K::count && a.count != b.count) return a.count < b.count ? -1 : 1;
        // The status column lands here too, so it sorts by the translated band text and not by how
        // good the band is. Equal keys go on to the name comparison.
        if (kind != K::score && kind != K::count) {
            if (const int c = a.key(column).compare(b.key(column)); c != 0) return c;
        }
    }
    return a.name_key().compare(b.name_key());
}

}  // namespace tessellor
