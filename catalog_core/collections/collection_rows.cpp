/*
 * Prepares list rows from JSON records, then filters, orders and counts them without touching the
 * JSON again. Each row holds two sets of values: the stored ones drive search, filters, the sort
 * modes and the counters, while the shown ones, taken from a pending draft if there is one, drive
 * display and heading sorts. A staged edit therefore does not move a row in or out of a filter
 * before it is written. Rows have to be prepared again when a record or its pending entry changes.
 */
#include "catalog_core/collections/collection_rows.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_completeness.h"
#include "catalog_core/collections/collection_text.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor {
namespace {

// Gives the source phrase, not the translated word.
std::string type_word(bool automated) { return automated ? "Otomatik" : "Manuel"; }

// An empty folded key is dropped, since no non-empty query could be found in it.
void add_search_key(std::vector<std::string>& keys, const std::string& value) {
    std::string key = normalize_label(value);
    if (!key.empty()) keys.push_back(std::move(key));
}

}  // namespace

CollectionRow prepare_collection_row(const json::object& stored, const json::object* pending_entry) {
    CollectionRow row;
    row.id = json::get_string(stored, "id");
    const std::string stored_title = json::get_string(stored, "title");
    row.stored_title_key = choice_key(stored_title);
    add_search_key(row.search_keys, stored_title);
    add_search_key(row.search_keys, json::get_string(stored, "handle"));
    for (const auto& rule : collection_rules(stored)) {
        if (!rule.is_object()) continue;
        for (const char* field : {"column", "relation", "condition"}) {
            add_search_key(row.search_keys, json::get_string(rule.get_object(), field));
        }
    }
    row.stored_automated = collection_has_rule_set(stored);
    row.stored_count = collection_product_count(stored);
    row.stored_score = collection_completeness(stored).score;
    // One empty text of the two is enough to count as missing.
    row.stored_seo_missing =
        collection_seo_field(stored, "title").empty() || collection_seo_field(stored, "description").empty();
    row.stored_has_image = !collection_image_url(stored).empty();

    const auto* draft_value = pending_entry ? json::find(*pending_entry, "draft") : nullptr;
    // An entry without a draft object still marks the row as pending, but the stored values are
    // shown.
    const json::object* pending_draft = draft_value ? draft_value->if_object() : nullptr;
    const json::object& shown = pending_draft ? *pending_draft : stored;
    row.pending = pending_entry != nullptr;
    row.title = json::get_string(shown, "title");
    // Without a draft the shown values equal the stored ones, so they are reused instead of being
    // computed twice.
    row.shown_title_key = pending_draft ? choice_key(row.title) : row.stored_title_key;
    row.automated = pending_draft ? collection_has_rule_set(shown) : row.stored_automated;
    row.count = pending_draft ? collection_product_count(shown) : row.stored_count;
    row.score = pending_draft ? collection_completeness(shown).score : row.stored_score;
    // Folded from the word in the current interface language, so sorting by type follows what is
    // on screen and the key goes stale when the language changes.
    row.type_key = choice_key(ui_text(type_word(row.automated)));
    return row;
}

// Must fold exactly as add_search_key does, or queries would stop matching the keys.
std::string collection_search_key(const std::string& query) { return normalize_label(query); }

// All filters must pass. A choice that matches none of the phrases here, such as "Tümü", restricts
// nothing.
bool collection_row_passes(const CollectionRow& row, const CollectionFilter& filter, const std::string& query_key) {
    if (!query_key.empty()) {
        bool found = false;
        for (const auto& key : row.search_keys) {
            // Matches a substring of a single key, so a query that runs from the title into the
            // handle finds nothing.
            if (key.find(query_key) != std::string::npos) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    if (filter.type == "Otomatik" && !row.stored_automated) return false;
    if (filter.type == "Manuel" && row.stored_automated) return false;

    const int score = row.stored_score;
    // Both ends are inclusive: 39 belongs to the first band and 40 to the second.
    if (filter.score == "0-39" && !(score >= 0 && score <= 39)) return false;
    if (filter.score == "40-69" && !(score >= 40 && score <= 69)) return false;
    if (filter.score == "70-100" && !(score >= 70 && score <= 100)) return false;

    if (filter.status == "SEO eksiği" && !row.stored_seo_missing) return false;
    if (filter.status == "Görselsiz" && row.stored_has_image) return false;
    if (filter.status == "Boş koleksiyon" && row.stored_count != 0) return false;
    if (filter.status == "Eksiksiz 100" && row.stored_score != 100) return false;
    return true;
}

namespace {

CollectionSortKey number_key(std::int64_t n) { return {true, n, {}}; }
// Keeps a view, so the row must outlive the key and its text must not change meanwhile.
CollectionSortKey text_key(std::string_view s) { return {false, 0, s}; }

struct ModeOrder {
    enum Field { title, count, score } field = title;
    bool descending = false;
};

ModeOrder mode_order(const std::string& mode) {
    if (mode == "Ad Z→A") return {ModeOrder::title, true};
    if (mode == "Ürün çok→az") return {ModeOrder::count, true};
    if (mode == "Ürün az→çok") return {ModeOrder::count, false};
    if (mode == "Puan yüksek→düşük") return {ModeOrder::score, true};
    if (mode == "Puan düşük→yüksek") return {ModeOrder::score, false};
    // "Ad A→Z" and any unknown mode end up here.
    return {ModeOrder::title, false};
}

}  // namespace

CollectionSortKey collection_sort_key(const CollectionRow& row, const CollectionSort& sort, bool ticked) {
    // Modes sort by stored values, headings by shown ones; a row with a staged title can thus take
    // different places under the two.
    if (sort.heading.empty()) {
        switch (mode_order(sort.mode).field) {
            case ModeOrder::count: return number_key(row.stored_count);
            case ModeOrder::score: return number_key(row.stored_score);
            case ModeOrder::title: return text_key(row.stored_title_key);
        }
    }
    const std::string& field = sort.heading;
    if (field == "pick") return number_key(ticked ? 1 : 0);
    if (field == "type") return text_key(row.type_key);
    if (field == "count") return number_key(row.count);
    if (field == "score") return number_key(row.score);
    if (field == "status") return number_key(row.pending ? 1 : 0);
    // Serves "title" and any heading not named above.
    return text_key(row.shown_title_key);
}

bool collection_row_before(const CollectionRow& a, bool a_ticked, const CollectionRow& b, bool b_ticked,
                           const CollectionSort& sort) {
    // The direction flag of the sort counts for headings only; a mode carries its own direction.
    const bool descending = sort.heading.empty() ? mode_order(sort.mode).descending : sort.descending;
    const auto ka = collection_sort_key(a, sort, a_ticked);
    const auto kb = collection_sort_key(b, sort, b_ticked);
    // Both keys come from the same sort and so are of the same kind; unused members are equal and
    // do not affect the result.
    auto order = ka <=> kb;
    if (order == 0) order = std::string_view(a.stored_title_key) <=> std::string_view(b.stored_title_key);
    // Reversing covers the tie-break too: with equal counts and titles "a" and "b", "a" leads when
    // ascending and "b" when descending. Equal pairs give false both ways, as a strict ordering
    // for sorting requires.
    return descending ? order > 0 : order < 0;
}

CollectionSummary summarize_collection_rows(const std::vector<CollectionRow>& rows) {
    CollectionSummary s;
    s.total = rows.size();
    for (const auto& row : rows) {
        if (row.stored_automated) ++s.automated;
        if (row.stored_score < COLLECTION_ATTENTION_BELOW) ++s.attention;
    }
    // Each row is one type or the other, so 10 rows with 4 automated leave 6 manual.
    s.manual = s.total - s.automated;
    return s;
}

}  // namespace tessellor
