/*
 * Compares a row with the stored record its "Media ID" points to and turns the result into old/new
 * pairs, and from those into a pending plan. The plan builder runs the review first, so a refused
 * row throws before any payload exists. Both read the pairs by position, file name first and ALT
 * text second. The title and extension helpers stand apart and touch no shared state.
 */
#include "catalog_core/media/media_row_review.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor {

namespace {

ReviewField field(std::string_view label, std::string old_value, std::string new_value) {
    ReviewField f;
    f.label = std::string(label);
    f.excel = std::string(label);
    // The comparison has to come before the two moves below, which leave the parameters with
    // unspecified content.
    f.changed = old_value != new_value;
    f.old_value = std::move(old_value);
    f.new_value = std::move(new_value);
    return f;
}

std::string file_status(const json::object& image) {
    std::string status = normalize_excel_text(json::get_string(image, "fileStatus"));
    if (status.empty()) status = normalize_excel_text(json::get_string(image, "status"));
    return status;
}

}  // namespace

std::string file_name_extension(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    std::string_view segment = slash == std::string_view::npos ? name : name.substr(slash + 1);
    while (!segment.empty() && segment.front() == '.') segment.remove_prefix(1);
    const std::size_t dot = segment.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(segment.substr(dot));
}

std::string media_plan_title(const MediaIndexItem& image) {
    std::string title;
    for (const auto& t : json::get_array(image, "product_titles")) {
        const std::string text = json::text_of(t);
        if (text.empty()) continue;
        if (!title.empty()) title += " | ";
        title += text;
    }
    return title.empty() ? json::get_string(image, "id") : title;
}

MediaReview _media_row_review(const ReviewRow& row, const RecordMap& media) {
    const std::string mid = row.text("Media ID");
    const auto found = media.find(mid);
    // A key can be present with a null record, so the pointer is tested before it is dereferenced
    // below.
    if (mid.empty() || found == media.end() || !found->second) {
        throw ShopifyError(ui_text("Media ID bulunamadı: {mid}", {{"mid", mid}}));
    }
    MediaReview review;
    review.stored = found->second;
    const json::object& image = *review.stored;
    std::string old_name = json::get_string(image, "filename");
    if (old_name.empty()) old_name = media_filename(image);
    // A left-out column takes the stored value and so compares as unchanged; a column that is
    // present but blank counts as a new, empty value.
    const std::string new_name = row.is_left_out("Dosya Adı") ? old_name : row.text("Dosya Adı");
    // Both ALT texts go through the same cleaning, so a difference that the cleaning removes does
    // not count as a change.
    const std::string old_alt = clean_visible_text(json::get_string(image, "alt"));
    const std::string new_alt = row.is_left_out("ALT Metni") ? old_alt : clean_visible_text(row.raw("ALT Metni"));
    review.fields.push_back(field(merge_key::IMAGE_FILENAME, old_name, new_name));
    review.fields.push_back(field(merge_key::IMAGE_ALT, old_alt, new_alt));
    const bool changes = review.fields[0].changed || review.fields[1].changed;
    if (!changes) return review;  // only a change needs what follows

    if (file_status(image) != "READY") {
        throw ShopifyError(ui_text("{mid}: dosya hazır değil; düzenleme yapılamaz.", {{"mid", mid}}));
    }
    if (review.fields[0].changed) {
        // Tested before the extension, because a stored name without an extension would let an
        // empty name through the comparison below.
        if (new_name.empty()) throw ShopifyError(ui_text("{mid}: dosya adı boş olamaz.", {{"mid", mid}}));
        const std::string old_extension = file_name_extension(old_name);
        // Case is ignored: "a.JPG" may become "b.jpg" but not "b.png", and a name without an
        // extension must stay without one.
        if (ascii_lower(file_name_extension(new_name)) != ascii_lower(old_extension)) {
            throw ShopifyError(ui_text("{newname}: dosya uzantısı değiştirilemez ({extension}).",
                                       {{"newname", new_name}, {"extension", old_extension}}));
        }
    }
    return review;
}

std::optional<PendingPlan> _media_row_to_plan(const ReviewRow& row, const RecordMap& media) {
    const MediaReview review = _media_row_review(row, media);
    const json::object& image = *review.stored;
    const std::string id = json::get_string(image, "id");
    json::object payload{{"id", id}};
    json::array diff;
    const ReviewField& name = review.fields[0];
    const ReviewField& alt = review.fields[1];
    // Only changed fields enter the payload and the diff, so an unchanged value is never written
    // back.
    if (name.changed) {
        payload["filename"] = name.new_value;
        diff.push_back(make_diff_entry(name.label, name.old_value, name.new_value, merge_key::IMAGE_FILENAME));
    }
    if (alt.changed) {
        payload["alt"] = alt.new_value;
        diff.push_back(make_diff_entry(alt.label, alt.old_value, alt.new_value, merge_key::IMAGE_ALT));
    }
    if (diff.empty()) return std::nullopt;
    return PendingPlan{{"id", id},
                       {"title", media_plan_title(image)},
                       {"payload", std::move(payload)},
                       {"diff", std::move(diff)},
                       {"before", image},
                       {"source_row", row.cells}};
}

}  // namespace tessellor
