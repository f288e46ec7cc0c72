#pragma once
// The Media Center's image workbook commands (window thread): the plain and
// the suggested export of images, the load with its review behind the busy
// window, the plan rebuilt from the review, and the staging of the plan into
// the pending image changes. The preview window and its row editor are in
// media_excel_preview.h.

#include "catalog_core/catalog_view/record_lists.h"

#include <cstddef>
#include <string>
#include <vector>

class QWidget;

namespace tessellor {

class ManagerApp;

// The default names the save dialog offers for n images.
std::string media_excel_file_name(std::size_t count, bool suggested);

// Exports the ticked stored images (button "Seçilileri Excel'e Aktar").
void export_media_excel(ManagerApp& app);
// The same with suggested file names and ALT texts ("Seçili Önerili Excel").
void export_media_suggested_excel(ManagerApp& app);
// The export of the given images, for the Media Center and other pages (the
// cleaner's image findings): the images of the ids that are stored, in the
// order of the ids, plainly or with suggestions; asks for the path and
// writes on a worker behind the busy window. With no stored image of the ids
// it warns and does nothing.
void export_media_images_excel(ManagerApp& app, const std::vector<std::string>& image_ids, bool suggested = false);
void export_media_images_excel(ManagerApp& app, const RecordList& images, bool suggested = false);

// Asks for an image workbook, reads and reviews it on a worker and opens the
// preview of its changes ("Excel Yükle / Önizle"; the cleaner's load of
// image findings).
void load_media_excel_changes(ManagerApp& app);

// media_excel_plan rebuilt from media_excel_review (each row reviewed again).
// Throws ShopifyError at the first refused row; the review and the plan then
// stay as they were.
void _rebuild_media_excel_plan(ManagerApp& app);

// Merges media_excel_plan into media_pending (the verified shop first),
// closes the preview, refreshes the page and says how many were staged.
void stage_media_excel_changes(ManagerApp& app, QWidget* preview = nullptr);
inline void apply_media_excel_changes(ManagerApp& app, QWidget* preview = nullptr) {
    stage_media_excel_changes(app, preview);
}

}  // namespace tessellor
