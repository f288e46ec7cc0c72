#pragma once
// The Media Center's operations (window thread). The rows are made on a
// worker from the window's images and pending image plans; the search, the
// filters and the order only change what the proxy shows; ticks live in the
// list model. The editor edits the file name and ALT text of the selected
// image and stages them as its pending image change.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/pending/pending_types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessellor {

class ManagerApp;

// List.
// Rebuilds the rows from the stored images with their plans laid over (on a
// worker; the newest build is installed), then the counters, the banner
// metrics and the pending controls. The selected image stays selected while
// it is shown. Nothing before the page is built.
void refresh_media_list(ManagerApp& app);
// True while a rebuild has not reached the list yet.
bool media_list_refreshing(const ManagerApp& app);
// The search text and the two choices as the proxy's filter (window thread).
void _apply_media_filters_for_app(ManagerApp& app);
// Search and both choices back to "Tümü", no heading sort (ticks stay).
void reset_media_filters(ManagerApp& app);
// Ticks every shown row; clears every tick (hidden rows too). Neither
// rebuilds the list.
void select_visible_media(ManagerApp& app);
void clear_media_selection(ManagerApp& app);
// The ticked ids, listed or not.
std::vector<std::string> selected_media_ids(const ManagerApp& app);
// Stored images of the shown rows, in shown order.
RecordList _visible_media(const ManagerApp& app);
// Stored images whose id is ticked, in the order of app.media_items.
RecordList _selected_media(const ManagerApp& app);
// Opens an image from another page: shows the Media Center, empties the
// search, redraws, selects and shows the image's row and fills the editor
// with it. False when the image is not stored.
bool open_media_in_centre(ManagerApp& app, const std::string& image_id);

// Editor.
// The selected image with its pending change goes to the editor, the
// thumbnail and the score header; nothing without a selected stored image.
void on_media_select(ManagerApp& app);
// The same again (button "Alanları Yenile", the discard): typed input is lost.
void reload_media_editor(ManagerApp& app);
// The editor's change of the selected image against the stored one; nothing
// when nothing changed. Throws ShopifyError.
std::optional<PendingPlan> _current_media_editor_plan(ManagerApp& app);
// Shows the editor's change in a preview window, or says there is none.
void preview_current_media_changes(ManagerApp& app);
// Stages the editor's change (replacing the image's pending change), or
// withdraws the image's pending change when the editor holds the stored values.
void stage_current_media(ManagerApp& app);
// Drops every pending image change after a confirmation.
void discard_media_changes(ManagerApp& app);
// Opens the selected image's stored address in the browser.
void open_selected_media(ManagerApp& app);

// Synchronisation of the images behind the busy window.
void load_media(ManagerApp& app);

// Thumbnails (the editor calls it for the image it shows).
void _load_selected_media_thumbnail_for_app(ManagerApp& app, const std::string& image_id,
                                            const std::string& image_address);
void _media_thumbnail_failed_for_app(ManagerApp& app, std::int64_t request_number);

}  // namespace tessellor
