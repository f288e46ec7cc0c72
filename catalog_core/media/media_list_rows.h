#pragma once
// The Media Center's rows: one prepared row per stored image, made from the
// image with its pending change laid over it (the effective image), with
// its shown texts, sort keys, score and filter facts worked out once on a
// worker. The scores of one build share one MediaSeoContext of the whole
// effective list; the page keeps that context for the score header of the
// selected image until the next build. No Qt.

#include "catalog_core/catalog_view/prepared_row_memo.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/pending/pending_types.h"
#include "catalog_core/scores/media_seo_score.h"
#include "catalog_core/scores/score_ranges.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

struct MediaListRow {
    std::string id;
    bool pending = false;        // a plan is staged for the image
    int score = 0;               // image SEO score 0..100
    bool ready = false;          // file status exactly "READY"
    bool alt_empty = true;       // ALT empty after clean_visible_text
    bool alt_duplicate = false;  // the ALT text repeats on another image of one of its products
    bool filename_clean = false; // the file name is clean for the first product title
    std::int64_t width = 0;
    std::int64_t height = 0;
    // Shown texts.
    std::string product;         // joined titles, first 120 characters
    std::string filename;
    std::string alt;
    std::string status_text;     // the file status through ui_text
    // Keys (normalize_label): the search key holds those of the product
    // titles, the file name and the ALT text one after another; the first
    // two parts' lengths mark where each sort key lies in it.
    std::string search_key;
    std::uint32_t product_key_length = 0;
    std::uint32_t filename_key_length = 0;
    std::string status_key;
    std::uint64_t search_pairs = 0;

    std::string_view product_key() const { return std::string_view(search_key).substr(0, product_key_length); }
    std::string_view filename_key() const {
        return std::string_view(search_key).substr(product_key_length, filename_key_length);
    }
    std::string_view alt_key() const {
        return std::string_view(search_key).substr(product_key_length + filename_key_length);
    }
    std::int64_t area() const { return width * height; }

    bool operator==(const MediaListRow& other) const = default;
};

using MediaRowPtr = std::shared_ptr<const MediaListRow>;
using MediaRowMemo = PreparedRowMemo<MediaListRow>;

// The row of one effective image, scored with the context of its list.
MediaListRow make_media_list_row(const MediaIndexItem& effective, bool pending, const MediaSeoContext& context);

// The banner figures: stored images, effective images without ALT text, with
// a file name that is not clean, and scoring below 40.
struct MediaListMetrics {
    std::int64_t total = 0;
    std::int64_t alt_missing = 0;
    std::int64_t bad_filenames = 0;
    std::int64_t low_scores = 0;
    bool operator==(const MediaListMetrics&) const = default;
};

struct MediaListBuild {
    std::vector<MediaRowPtr> rows;
    // The context of the effective list the rows were scored with.
    std::shared_ptr<const MediaSeoContext> context;
    MediaListMetrics metrics;
};

// The rows of the stored images in their order, each with its plan (from
// plans: id -> plan, of which only the payload is read) laid over it; rows
// whose effective image, pending state and repeated-ALT state the memo saw
// at the last build are reused. Images without id are skipped.
MediaListBuild build_media_list_rows(const RecordList& stored, const PendingMap& plans, MediaRowMemo& memo);

// The status filter's choices, read from their Turkish source phrases (the
// English forms "Duplicate ALT" and "READY olmayan" too); an unknown phrase
// passes nothing.
enum class MediaStatusChoice {
    all,
    alt_missing,
    alt_present,
    alt_duplicate,
    filename_bad,
    filename_clean,
    not_ready,
    unknown,
};
MediaStatusChoice media_status_choice(std::string_view source_phrase);

struct MediaListFilter {
    std::string query_key;          // normalize_label of the search text; "" passes everything
    std::uint64_t query_pairs = 0;  // its search_pair_mask (set_query fills both)
    void set_query(std::string key);
    MediaStatusChoice status = MediaStatusChoice::all;
    ScoreRangeChoice score = ScoreRangeChoice::all;
    bool operator==(const MediaListFilter&) const = default;
};

// The filter test of one effective image: search, status, score.
bool _media_matches(const MediaListRow& row, const MediaListFilter& filter);

}  // namespace tessellor
