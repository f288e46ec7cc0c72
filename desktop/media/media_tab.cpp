// Page 3: the Media Center.
#include "desktop/lists/list_proxy.h"
#include "desktop/media/media_apply_run.h"
#include "desktop/media/media_center_page.h"
#include "desktop/media/media_centre.h"
#include "desktop/media/media_editor_fill.h"
#include "desktop/media/media_workbook.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/widget_behaviours.h"

#include <QLayout>
#include <QTreeView>

namespace tessellor {

namespace {

// The row filter and the heading sort work through the page and app pointers captured here, so
// page->filter is read afresh for each row tested and a changed filter needs no new wiring.
void wire_list(ManagerApp& app, MediaCenterPage* page) {
    // No heading sort at first: the list shows the images in stored order.
    page->proxy->set_row_filter([page](int row) { return _media_matches(page->model->row(row), page->filter); });
    page->connect_list(
        app, page->media_tree, page->model, app.media_selection_var, [&app] { on_media_select(app); },
        [&app](const std::string& column_id) { _sort_media_from_heading_for_app(app, column_id); });
}

}  // namespace

void _build_media_tab(ManagerApp& app) {
    // The workbook commands first: the page enables the buttons of the commands it finds.
    app.export_media_excel = [&app] { export_media_excel(app); };
    app.export_media_suggested_excel = [&app] { export_media_suggested_excel(app); };
    app.load_media_excel_changes = [&app] { load_media_excel_changes(app); };
    QWidget* holder = app._add_page("Görsel Merkezi");
    auto* page = new MediaCenterPage(app, holder);
    holder->layout()->addWidget(page);
    // Set before the list is wired and the hooks are given out, because the thumbnail code does
    // nothing while media_page is null.
    app.media_page = page;
    wire_list(app, page);
    app.hooks.media_tree = [page]() -> QAbstractItemView* { return page->media_tree; };
    app.hooks.refresh_media_list = [&app] { refresh_media_list(app); };
    app.hooks.open_media_record = [&app](const std::string& image_id) { return open_media_in_centre(app, image_id); };
    // The redraw of page 3 is the same call as the refresh hook, so both routes rebuild the list
    // alike.
    app.catalog_page_redraws[3] = [&app] { refresh_media_list(app); };
    // Run when the session of the page is reset. The thumbnails must go too: they are looked up by
    // image id before any download, so a kept picture would be shown again for the same id.
    app.page_session_resets["media"] = [&app] {
        clear_media_selection(app);
        app._media_thumbnail_cache.clear();
        _clear_media_editor_for_app(app);
    };
    app.hooks.apply_media_pending_changes = [&app] { apply_media_pending_changes(app); };
    // After an apply the images are read again through the full synchronisation, not patched in
    // the list.
    app.load_media_after_apply = [&app] { load_media(app); };
}

}  // namespace tessellor
