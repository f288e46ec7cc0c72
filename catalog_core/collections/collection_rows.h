#pragma once
// The prepared rows of the collection list: every text, flag and sort key of
// a row worked out once from the stored record (filters, the sort modes) and
// from the record the row shows (its pending draft when one is staged), so
// that filtering and sorting never read JSON or parse the text on screen.

#include "catalog_core/base/json_io.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

struct CollectionRow {
    std::string id;

    // The stored record.
    std::string stored_title_key;             // case-folded title
    std::vector<std::string> search_keys;     // folded title, handle and rule words
    bool stored_automated = false;
    std::int64_t stored_count = 0;
    int stored_score = 0;
    bool stored_seo_missing = false;          // SEO title or meta description empty
    bool stored_has_image = false;

    // The record the row shows.
    std::string title;
    bool automated = false;
    std::int64_t count = 0;
    int score = 0;
    bool pending = false;
    std::string shown_title_key;
    std::string type_key;                     // folded shown word "Otomatik" / "Manuel"

    bool operator==(const CollectionRow&) const = default;
};

// pending_entry: the collection's pending entry, or nullptr; the row shows its
// draft (the stored record when the entry has none).
CollectionRow prepare_collection_row(const json::object& stored, const json::object* pending_entry);

// The list's filters, as the page's choices hold them (Turkish source phrases).
struct CollectionFilter {
    std::string query = {};      // the search text as typed
    std::string type = "Tümü";   // "Otomatik", "Manuel"
    std::string score = "Tümü";  // "0-39", "40-69", "70-100"
    std::string status = "Tümü"; // "SEO eksiği", "Görselsiz", "Boş koleksiyon", "Eksiksiz 100"
};
// The folded search text of a query (normalize_label); empty passes everything.
std::string collection_search_key(const std::string& query);
// query_key: collection_search_key(filter.query), worked out once per filter.
bool collection_row_passes(const CollectionRow& row, const CollectionFilter& filter, const std::string& query_key);

// The order of the list: a heading sort (field of the shown record,
// direction) or else the "Sırala" mode over the stored record.
struct CollectionSort {
    std::string heading = {};  // "pick", "title", "type", "count", "score", "status"; empty: the mode
    bool descending = false;
    std::string mode = "Ad A→Z";  // source phrase of the "Sırala" choice
};

// One typed sort key: a number, or a folded text (a view into the row).
struct CollectionSortKey {
    bool is_number = false;
    std::int64_t number = 0;
    std::string_view text;
    auto operator<=>(const CollectionSortKey&) const = default;
};
// The key of a row under the sort (ticked: the row's tick, for "pick").
CollectionSortKey collection_sort_key(const CollectionRow& row, const CollectionSort& sort, bool ticked);
// Whether a comes before b: the pair (key, stored folded title) ascending, or
// from the largest pair down; equal pairs are not ordered (a stable sort
// keeps them in the stored order either way).
bool collection_row_before(const CollectionRow& a, bool a_ticked, const CollectionRow& b, bool b_ticked,
                           const CollectionSort& sort);

// The banner counters over the stored records.
struct CollectionSummary {
    std::size_t total = 0;
    std::size_t automated = 0;
    std::size_t manual = 0;
    std::size_t attention = 0;
};
CollectionSummary summarize_collection_rows(const std::vector<CollectionRow>& rows);

}  // namespace tessellor
