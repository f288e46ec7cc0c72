/*
 * Scores one image out of 100 from two rows, its ALT text and its file name. score_image reads
 * both fields, asks duplicate_issue whether the ALT is repeated within a product, and asks the
 * file-name analysis for its reasons. The duplicate test has two paths that share the same key, a
 * product id with a normalised ALT: a lookup in a MediaSeoContext built beforehand, or a scan of
 * the list. When many images are scored, build the context once from the whole list and pass it to
 * each call, since a scan normalises ALT texts again for every image.
 */
#include "catalog_core/scores/media_seo_score.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/parallel_chunks.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/scores/field_text.h"
#include "catalog_core/scores/media_filename_analysis.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>
#include <functional>

namespace tessellor {
namespace {

using scores::FieldText;

// The product ids of an image as views into the record, each once (an image
// lists few products).
std::vector<std::string_view> product_id_views(const json::object& image, std::vector<std::string>& owned) {
    // String ids are viewed in place and other ids are converted into owned, so both the image and
    // owned must outlive the returned views, and owned must not be changed while they are in use.
    std::vector<std::string_view> ids;
    const auto& listed = json::get_array(image, "product_ids");
    owned.reserve(owned.size() + listed.size());  // the views into owned stay valid
    for (const auto& id : listed) {
        std::string_view text;
        if (id.is_string()) {
            text = std::string_view(id.get_string().data(), id.get_string().size());
        } else {
            // The reserve above covers the case where no id is a string. If owned grew here, short
            // texts stored inside the string objects would move and leave earlier views dangling.
            owned.push_back(json::text_of(id));
            text = owned.back();
        }
        if (!text.empty() && std::find(ids.begin(), ids.end(), text) == ids.end()) ids.push_back(text);
    }
    return ids;
}

std::string alt_key_of(const json::object& image) { return normalize_label(FieldText(image, "alt").view()); }

const json::object& record_of(const RecordPtr& p) {
    // A null pointer in the list reads as an empty record, which has no ALT and no products, so it
    // neither counts nor matches.
    static const json::object EMPTY;
    return p ? *p : EMPTY;
}
const json::object& record_of(const json::object& o) { return o; }
const json::object& record_of(std::reference_wrapper<const json::object> r) { return r.get(); }

// The normalised ALT keys are made over a few threads (the costly part);
// the counts are added in list order.
template <class List>
MediaSeoContext build_context(const List& images) {
    // One slot per image: each thread writes only the slots of its own range, so no lock is
    // needed, and the loop below can read them in list order.
    std::vector<std::string> alts(images.size());
    parallel_chunks(images.size(), 5000, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) alts[i] = alt_key_of(record_of(images[i]));
    });
    MediaSeoContext context;
    context.reserve(images.size());
    std::vector<std::string> owned;
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (alts[i].empty()) continue;
        // The views of the previous image are finished with by now, because add copies the texts
        // it keeps; only then may their storage be reused.
        owned.clear();
        for (std::string_view id : product_id_views(record_of(images[i]), owned)) context.add(id, alts[i]);
    }
    return context;
}

// sorted_ids must be ascending, as media_product_ids returns them, because the binary search
// relies on that order.
bool shares_product(const std::vector<std::string>& sorted_ids, const json::object& other) {
    for (const auto& id : json::get_array(other, "product_ids")) {
        if (std::binary_search(sorted_ids.begin(), sorted_ids.end(), json::text_of(id))) return true;
    }
    return false;
}

template <class List>
bool duplicate_issue(const json::object& image, const List& images, const MediaSeoContext* context) {
    // With a context the list is not read at all, so the context must have been built from the
    // list the image belongs to. An image with an empty key or without product ids is never a
    // duplicate.
    const std::string alt = alt_key_of(image);
    if (alt.empty()) return false;
    if (context) {
        std::vector<std::string> owned;
        for (std::string_view id : product_id_views(image, owned)) {
            // The image's own entry accounts for one, so only a count of two or more means that
            // another image has the same ALT.
            if (context->alt_count(id, alt) > 1) return true;
        }
        return false;
    }
    const std::vector<std::string> ids = media_product_ids(image);
    if (ids.empty()) return false;
    int count = 0;
    for (const auto& entry : images) {
        const json::object& other = record_of(entry);
        // The product test comes first because it spares normalising the ALT of images from other
        // products.
        if (!shares_product(ids, other) || alt_key_of(other) != alt) continue;
        // The image's own entry in the list is counted too, so the second match is the one that
        // proves a repeat, and the scan can stop there.
        if (++count >= 2) return true;
    }
    return false;
}

// Each reason is translated separately before joining, so two reasons give "first • second" and
// none gives an empty text.
std::string joined_reasons(const std::vector<std::string>& reasons) {
    std::string out;
    for (const auto& reason : reasons) {
        if (!out.empty()) out += " • ";
        out += ui_text(reason);
    }
    return out;
}

template <class List>
ScoreResult score_image(const json::object& image, const List& images, const MediaSeoContext* context) {
    ScoreResult result;
    result.rows.reserve(2);

    // Both rows start at 0 with the missing message and are raised only when a value is found. An
    // ALT repeated within a product (25) beside a file name with review reasons (20) totals 45.
    ScoreRow alt{"alt", "media.seo.alt", 0, 50, "media.seo.alt_missing", {}};
    // V, the visible ALT, is empty exactly when the trimmed ALT is.
    if (!text::trim_space(FieldText(image, "alt").view()).empty()) {
        if (duplicate_issue(image, images, context)) alt.score = 25, alt.detail_key = "media.seo.alt_duplicate";
        else alt.score = 50, alt.detail_key = "media.seo.alt_good";
    }
    result.rows.push_back(std::move(alt));

    const std::string file_name = media_file_name_of(image);
    ScoreRow name{"filename", "media.seo.filename_fit", 0, 50, "media.seo.filename_missing", {}};
    if (!normalize_excel_text(file_name).empty()) {
        const auto reasons = media_filename_issues(file_name, media_primary_title(image));
        if (reasons.empty()) {
            name.score = 50, name.detail_key = "media.seo.filename_good";
        } else {
            name.score = 20, name.detail_key = "media.seo.filename_review";
            name.params.set("reasons", joined_reasons(reasons));
        }
    }
    result.rows.push_back(std::move(name));
    result.total = result.rows[0].score + result.rows[1].score;
    return result;
}

}  // namespace

std::size_t MediaSeoContext::KeyHash::operator()(KeyView k) const {
    // The mix depends on order, unlike a plain XOR, which would give 0 whenever both texts are
    // equal. Key and KeyView must hash alike, so the stored-key overload forwards here.
    const std::size_t a = std::hash<std::string_view>{}(k.product_id);
    const std::size_t b = std::hash<std::string_view>{}(k.alt);
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

MediaSeoContext::MediaSeoContext()
    : arena_(std::make_unique<std::pmr::monotonic_buffer_resource>(64 * 1024)),
      alt_counts_(std::make_unique<Counts>(arena_.get())) {}

int MediaSeoContext::alt_count(std::string_view product_id, std::string_view alt_key) const {
    // Searching by views avoids building a Key, and so allocating strings, for each lookup.
    const auto found = alt_counts_->find(KeyView{product_id, alt_key});
    return found == alt_counts_->end() ? 0 : found->second;
}

void MediaSeoContext::reserve(std::size_t pairs) { alt_counts_->reserve(pairs); }

void MediaSeoContext::add(std::string_view product_id, std::string_view alt_key) {
    const auto found = alt_counts_->find(KeyView{product_id, alt_key});
    if (found != alt_counts_->end()) {
        ++found->second;
        return;
    }
    // The strings are given the arena explicitly because Key itself takes no allocator; without it
    // their text would come from the default memory resource.
    alt_counts_->emplace(Key{std::pmr::string(product_id, arena_.get()), std::pmr::string(alt_key, arena_.get())}, 1);
}

std::size_t MediaSeoContext::size() const { return alt_counts_->size(); }

bool MediaSeoContext::operator==(const MediaSeoContext& other) const {
    if (size() != other.size()) return false;
    // Stored counts are at least 1 and a missing pair reads as 0, so with equal sizes a one-way
    // comparison is enough.
    for (const auto& [key, count] : *alt_counts_) {
        if (other.alt_count(key.product_id, key.alt) != count) return false;
    }
    return true;
}

MediaSeoContext build_media_seo_context(const RecordList& images) { return build_context(images); }
MediaSeoContext build_media_seo_context(const std::vector<MediaIndexItem>& images) { return build_context(images); }

std::vector<std::string> media_product_ids(const MediaIndexItem& image) {
    std::vector<std::string> ids;
    for (const auto& id : json::get_array(image, "product_ids")) {
        std::string text = json::text_of(id);
        if (!text.empty()) ids.push_back(std::move(text));
    }
    // Sorting first brings equal ids together, which std::unique needs to remove them all.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool media_alt_duplicate_issue(const MediaIndexItem& image, const RecordList& images, const MediaSeoContext* context) {
    return duplicate_issue(image, images, context);
}

bool media_alt_duplicate_issue(const MediaIndexItem& image, const std::vector<MediaIndexItem>& images,
                               const MediaSeoContext* context) {
    return duplicate_issue(image, images, context);
}

ScoreResult media_seo_score(const MediaIndexItem& image, const RecordList* images, const MediaSeoContext* context) {
    if (images) return score_image(image, *images, context);
    // The one-element list holds a reference, so the record isn't copied. Without a context the
    // image can only match itself, which gives a count of 1 and so no duplicate.
    return score_image(image, std::vector<std::reference_wrapper<const json::object>>{std::cref(image)}, context);
}

ScoreResult media_seo_score(const MediaIndexItem& image, const std::vector<MediaIndexItem>& images,
                            const MediaSeoContext* context) {
    return score_image(image, images, context);
}

}  // namespace tessellor
