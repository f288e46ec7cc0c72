#pragma once
// The image editor's change: the file name and ALT text typed in the editor
// compared with the stored image, as a pending image plan holding the
// image's whole change against the store. No Qt.

#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/pending/pending_types.h"

#include <optional>
#include <string_view>

namespace tessellor {

// The plan {id, title, payload {id[, filename][, alt]}, diff, before}, or
// nothing when neither field differs. The file name is compared trimmed;
// the ALT text after clean_visible_text on both sides. Throws ShopifyError
// (translated) when the stored image is not ready, when the new file name is
// empty, or when its extension differs from the stored one (letter case
// aside).
std::optional<PendingPlan> media_editor_plan(const MediaIndexItem& stored, std::string_view file_name_field,
                                             std::string_view alt_field);

}  // namespace tessellor
