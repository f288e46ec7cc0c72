#pragma once
// Page 3, the Media Center: the banner, the action row, the progress strip,
// and a split pane with the search and detailed filters, the tick bar and
// the image list on the left and the score header and the image editor
// (product, file name, ALT text, thumbnail, status and size, buttons) on the
// right. The page owns its list model, proxy and view; the window's images
// and pending plans stay on the window.

#include "catalog_core/media/media_list_rows.h"
#include "desktop/lists/list_build.h"
#include "desktop/media/media_list_model.h"
#include "desktop/shell/centre_page.h"

#include <memory>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

namespace tessellor {

class ManagerApp;
class ThumbnailView;

class MediaCenterPage : public CentrePage {
public:
    MediaCenterPage(ManagerApp& app, QWidget* parent);

    MediaListModel* model = nullptr;
    QTreeView* media_tree = nullptr;

    QPushButton* suggested_export_button = nullptr;
    QPushButton* open_focused_button = nullptr;
    QPushButton* reset_filters_button = nullptr;

    // The editor (in editor_frame).
    QLabel* product_label = nullptr;
    QLineEdit* filename_entry = nullptr;
    QPlainTextEdit* alt_text = nullptr;
    ThumbnailView* preview = nullptr;
    QPushButton* preview_button = nullptr;
    QPushButton* save_current_media_btn = nullptr;
    QPushButton* open_image_button = nullptr;
    QPushButton* reload_button = nullptr;

    // The builds of the rows (the newest is installed) and the rows kept
    // between them.
    ListBuildTicket builds;
    std::shared_ptr<MediaRowMemo> row_memo = std::make_shared<MediaRowMemo>();
    // The score context of the installed rows: the selected image is scored
    // with it until the next build replaces it.
    std::shared_ptr<const MediaSeoContext> score_context;
    // Pending image plans when the last build started.
    std::size_t pending_images = 0;
    // The filter now applied by the proxy.
    MediaListFilter filter;

    // An image to select once the next build is installed (opened from
    // another page before the list held it).
    std::string focus_after_build;

    // The image the editor shows and the two texts it was filled with
    // (typed input differs from them).
    std::string editor_image_id;
    std::string editor_filled_name;
    std::string editor_filled_alt;

private:
    void build_banner(ManagerApp& app);
    void build_actions(ManagerApp& app);
    void build_panes(ManagerApp& app);
    QWidget* build_left_pane(ManagerApp& app, QWidget* parent);
    QWidget* build_filters(ManagerApp& app, QWidget* parent);
    QGroupBox* build_editor(ManagerApp& app, QWidget* parent);
};

}  // namespace tessellor
