#pragma once
// The review of one image row (an image workbook row, or the row the image
// editor builds) against the stored image: its file name and ALT text and,
// when either differs, the pending plan. A row that changes nothing passes:
// only a change needs the image to be ready and the file name to keep its
// extension. Pure; runs on any thread.

#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/pending/pending_types.h"
#include "catalog_core/pending/review_fields.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

struct MediaReview {
    RecordPtr stored;
    std::vector<ReviewField> fields;  // "Dosya Adı", "ALT Metni"
};

// Read by the labels "Media ID", "Dosya Adı" and "ALT Metni". Raises
// ShopifyError "Media ID bulunamadı: {mid}"; for a row that changes
// something also "{mid}: dosya hazır değil; düzenleme yapılamaz.",
// "{mid}: dosya adı boş olamaz." and "{newname}: dosya uzantısı
// değiştirilemez ({extension}).".
MediaReview _media_row_review(const ReviewRow& row, const RecordMap& media);

// The plan of a row; nothing when it changes nothing.
std::optional<PendingPlan> _media_row_to_plan(const ReviewRow& row, const RecordMap& media);

// The titles of the image's products joined by " | ", else the image id.
std::string media_plan_title(const MediaIndexItem& image);

// The extension of a file name: from its last path segment with its leading
// dots removed, the text from the last remaining dot to the end ("" without one).
std::string file_name_extension(std::string_view name);

}  // namespace tessellor
