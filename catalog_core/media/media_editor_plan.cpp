/*
 * Turns the two editor fields into a pending plan by comparing each with the stored image. Both
 * payload and diff receive only the fields that changed, and an invalid name throws before any
 * plan exists.
 */
#include "catalog_core/media/media_editor_plan.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_fields.h"
#include "catalog_core/media/media_row_review.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/scores/media_filename_analysis.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor {

std::optional<PendingPlan> media_editor_plan(const MediaIndexItem& stored, std::string_view file_name_field,
                                             std::string_view alt_field) {
    if (!media_is_ready(stored)) throw ShopifyError(ui_text("Seçili dosya hazır değil; düzenleme yapılamaz."));
    const std::string id = json::get_string(stored, "id");
    const std::string old_name = media_file_name_of(stored);
    const std::string new_name = normalize_excel_text(file_name_field);
    // Both ALT texts pass through the same cleaning, so a difference that the cleaning removes
    // stages no change.
    const std::string old_alt = clean_visible_text(json::get_string(stored, "alt"));
    const std::string new_alt = clean_visible_text(alt_field);

    json::object payload{{"id", id}};
    json::array diff;
    // The name checks run only for a changed name, so an image whose stored name is empty can
    // still have its ALT text edited.
    if (new_name != old_name) {
        if (new_name.empty()) throw ShopifyError(ui_text("Dosya adı boş olamaz."));
        // From "a.jpg", "b.JPG" passes while "b.png" and "b" throw.
        if (!media_extensions_match(old_name, new_name)) {
            throw ShopifyError(
                ui_text("media.editor.extension_locked", {{"extension", media_name_extension(old_name)}}));
        }
        payload["filename"] = new_name;
        diff.push_back(make_diff_entry("Dosya Adı", old_name, new_name, merge_key::IMAGE_FILENAME));
    }
    // Unlike the name, the ALT text may become empty; clearing it is a change like any other.
    if (new_alt != old_alt) {
        payload["alt"] = new_alt;
        diff.push_back(make_diff_entry("ALT Metni", old_alt, new_alt, merge_key::IMAGE_ALT));
    }
    if (diff.empty()) return std::nullopt;
    return PendingPlan{{"id", id},
                       {"title", media_plan_title(stored)},
                       {"payload", std::move(payload)},
                       {"diff", std::move(diff)},
                       {"before", stored}};
}

}  // namespace tessellor
