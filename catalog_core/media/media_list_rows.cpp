/*
 * Prepares the image list in two passes and filters the finished rows. The first pass lays pending
 * plans over the stored images, and a scoring context is built from that whole list; the second
 * takes each row from the memo or makes it with that context, and adds up the banner figures.
 * Texts and keys are worked out when a row is made, so a filter test only compares stored values.
 */
#include "catalog_core/media/media_list_rows.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_fields.h"
#include "catalog_core/pending/record_overlay.h"
#include "catalog_core/scores/media_filename_analysis.h"
#include "catalog_core/scores/score_memo.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/search_pairs.h"
#include "catalog_core/text/unicode_text.h"

namespace tessellor {

namespace {

constexpr std::size_t SHOWN_TITLE_CHARACTERS = 120;

std::string first_characters(const std::string& text, std::size_t limit) {
    // A UTF-8 text has at least as many bytes as code points, so a short one is returned without
    // decoding. The cut falls between code points and never splits a character's bytes.
    if (text.size() <= limit) return text;
    const std::u32string points = text::to_code_points(text);
    if (points.size() <= limit) return text;
    std::string out;
    for (std::size_t i = 0; i < limit; ++i) text::append_utf8(out, points[i]);
    return out;
}

std::string titles_joined_by_blanks(const MediaIndexItem& image) {
    std::string out;
    for (const auto& title : json::get_array(image, "product_titles")) {
        if (!out.empty()) out += ' ';
        out += json::text_of(title);
    }
    return out;
}

// The view points into the record and is valid only while that record lives unchanged. An id that
// is missing or not a string gives an empty view.
std::string_view id_view(const json::object& record) {
    const auto* id = json::find(record, "id");
    if (!id || !id->is_string()) return {};
    return std::string_view(id->get_string().data(), id->get_string().size());
}

}  // namespace

MediaListRow make_media_list_row(const MediaIndexItem& image, bool pending, const MediaSeoContext& context) {
    // The repeat check gets the ready context of the whole list, so an empty list stands in for
    // its list argument.
    static const RecordList NO_LIST;
    MediaListRow row;
    row.id = json::get_string(image, "id");
    row.pending = pending;
    row.score = cached_media_score_total(image, nullptr, &context);
    row.ready = media_is_ready(image);
    row.alt = json::get_string(image, "alt");
    row.alt_empty = clean_visible_text(row.alt).empty();
    row.alt_duplicate = media_alt_duplicate_issue(image, NO_LIST, &context);
    row.filename = media_file_name_of(image);
    // Cleanliness is judged against the primary product title, so a changed title can change this
    // flag while the file name stays the same.
    row.filename_clean = media_filename_is_clean(row.filename, media_primary_title(image));
    row.width = media_pixel_width(image);
    row.height = media_pixel_height(image);
    row.product = first_characters(media_joined_titles(image), SHOWN_TITLE_CHARACTERS);
    row.status_text = ui_text(media_file_status(image));
    const std::string product_key = normalize_label(titles_joined_by_blanks(image));
    const std::string filename_key = normalize_label(row.filename);
    // Lengths are in bytes, measured before the keys are joined. With keys of 12 and 9 bytes,
    // filename_key() starts at byte 12 and alt_key() at byte 21. The join order must stay product,
    // file name, ALT, or these views cut in the wrong places.
    row.product_key_length = static_cast<std::uint32_t>(product_key.size());
    row.filename_key_length = static_cast<std::uint32_t>(filename_key.size());
    row.search_key = product_key + filename_key + normalize_label(row.alt);
    row.status_key = normalize_label(row.status_text);
    // Must be made from the finished search key, as _media_matches rejects rows by this mask
    // before it looks at the text.
    row.search_pairs = search_pair_mask(row.search_key);
    return row;
}

MediaListBuild build_media_list_rows(const RecordList& stored, const PendingMap& plans, MediaRowMemo& memo) {
    MediaListBuild build;
    // Taken from the stored list, so it also counts null records and images without an id, which
    // get no row.
    build.metrics.total = static_cast<std::int64_t>(stored.size());
    // The effective list first: its context scores every image.
    RecordList effective;
    effective.reserve(stored.size());
    std::vector<bool> pending;
    pending.reserve(stored.size());
    for (const auto& record : stored) {
        if (!record) continue;
        const bool has_plan = !plans.empty() && plans.contains(id_view(*record));
        // Images without a plan share the stored record; only planned ones go through the overlay.
        // The pending flags are pushed in step, so index i means the same image in both vectors.
        effective.push_back(has_plan ? _media_with_pending(record, plans) : record);
        pending.push_back(has_plan);
    }
    // Needs the complete effective list, because a repeated ALT text can only be found by looking
    // at other images. Staged ALT texts therefore count here as well.
    auto context = std::make_shared<const MediaSeoContext>(build_media_seo_context(effective));
    static const RecordList NO_LIST;
    build.rows.reserve(effective.size());
    // The language goes in because status_text and status_key come from ui_text, so rows made in
    // another language would show the wrong words.
    MediaRowMemo::BuildScope scope(memo, i18n::language());
    for (std::size_t i = 0; i < effective.size(); ++i) {
        const RecordPtr& image = effective[i];
        const std::string_view id = id_view(*image);
        // Skipped only now, so an image without an id still takes part in the shared context.
        if (id.empty()) continue;
        // The score and the filter facts depend on the image and on whether
        // its ALT text repeats within its products (the rest of the list).
        const bool duplicate = media_alt_duplicate_issue(*image, NO_LIST, context.get());
        // Bit 1 is pending and bit 2 is a repeated ALT, so an image with both has state 3. Neither
        // can be told from the image record alone, which is why they are handed over beside it.
        const std::uint32_t state = (pending[i] ? 1u : 0u) | (duplicate ? 2u : 0u);
        const bool is_pending = pending[i];
        build.rows.push_back(scope.row_for(std::string(id), image, state, [&](const RecordPtr& r) {
            return make_media_list_row(*r, is_pending, *context);
        }));
        const MediaListRow& row = *build.rows.back();
        // Figures are added from the row, whether reused or new, so they agree with what the list
        // shows. A score of 39 counts as low, 40 does not.
        build.metrics.alt_missing += row.alt_empty;
        build.metrics.bad_filenames += !row.filename_clean;
        build.metrics.low_scores += row.score < 40;
    }
    build.context = std::move(context);
    return build;
}

// Compares exact Turkish source phrases, so a translated choice has to be turned back into its
// source before it gets here.
MediaStatusChoice media_status_choice(std::string_view phrase) {
    if (phrase == "Tümü") return MediaStatusChoice::all;
    if (phrase == "ALT eksik") return MediaStatusChoice::alt_missing;
    if (phrase == "ALT var") return MediaStatusChoice::alt_present;
    if (phrase == "Tekrarlanan ALT" || phrase == "Duplicate ALT") return MediaStatusChoice::alt_duplicate;
    if (phrase == "Dosya adı kötü") return MediaStatusChoice::filename_bad;
    if (phrase == "Dosya adı temiz") return MediaStatusChoice::filename_clean;
    if (phrase == "Hazır olmayan" || phrase == "READY olmayan") return MediaStatusChoice::not_ready;
    return MediaStatusChoice::unknown;
}

void MediaListFilter::set_query(std::string key) {
    // The mask is taken before the key is moved away. Setting query_key alone would leave an old
    // mask that could reject rows which do match.
    query_pairs = search_pair_mask(key);
    query_key = std::move(key);
}

bool _media_matches(const MediaListRow& row, const MediaListFilter& filter) {
    if (!filter.query_key.empty()) {
        // A cheap test that can only rule rows out; those that pass still need the real substring
        // search below.
        if (!may_contain_pairs(row.search_pairs, filter.query_pairs)) return false;
        if (row.search_key.find(filter.query_key) == std::string::npos) return false;
    }
    switch (filter.status) {
        case MediaStatusChoice::all:
            break;
        case MediaStatusChoice::alt_missing:
            if (!row.alt_empty) return false;
            break;
        case MediaStatusChoice::alt_present:
            if (row.alt_empty) return false;
            break;
        case MediaStatusChoice::alt_duplicate:
            if (!row.alt_duplicate) return false;
            break;
        case MediaStatusChoice::filename_bad:
            if (row.filename_clean) return false;
            break;
        case MediaStatusChoice::filename_clean:
            if (!row.filename_clean) return false;
            break;
        case MediaStatusChoice::not_ready:
            if (row.ready) return false;
            break;
        case MediaStatusChoice::unknown:
            // An unrecognised choice shows an empty list rather than an unfiltered one.
            return false;
    }
    // Reached only by rows that passed search and status, so all three conditions must hold.
    return score_in_range(row.score, filter.score);
}

}  // namespace tessellor
