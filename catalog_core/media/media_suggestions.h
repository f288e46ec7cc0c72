#pragma once
// The suggested image workbook's proposals: for each image to export, a
// copy carrying a file name built from its first product's title when the
// stored name has reasons to be reviewed, an ALT text when it is missing or
// repeats an earlier image of the same product, the fields changed and the
// reasons. One pre-scan of every stored image gives the positions of the
// images within their products, the ALT counts and the names in use; each
// image is then handled with look-ups. Runs on the export's worker.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/products/workbook_progress.h"

namespace tessellor {

inline constexpr const char* MEDIA_NO_SUGGESTION = "Değişiklik önerilmedi";
inline constexpr const char* MEDIA_REASON_ALT_MISSING = "ALT eksik";
inline constexpr const char* MEDIA_REASON_ALT_REPEATED = "Tekrarlanan ALT";
inline constexpr const char* MEDIA_UNTITLED_BASE = "urun-gorseli";

// Copies of the images with their proposals (MEDIA_SUGGESTED_FIELDS,
// MEDIA_SUGGESTION_REASON and MEDIA_SUGGESTION_REASONS of media_workbook.h),
// judged against every stored image in list order. A proposed name keeps the
// stored extension in lower case, and no extension where the stored name has
// none, so the workbook loads back as it is. Progress runs from 5 to 40.
RecordList suggest_media_changes(const RecordList& images, const RecordList& stored,
                                 const WorkbookCheckpoint& checkpoint = {}, const WorkbookProgress& progress = {});

}  // namespace tessellor
