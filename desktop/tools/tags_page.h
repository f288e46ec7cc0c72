#pragma once
// The tags centre's page: its fetched snapshot, the products it staged since
// that fetch, its read, texts and widgets. The centre's operations
// (tags_centre.h) work on it through app.tags_page.

#include "catalog_core/tags/tags_snapshot.h"
#include "desktop/shell/observable.h"
#include "desktop/tools/tag_list_models.h"
#include "desktop/tools/tool_fetch.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <string>

class QLineEdit;
class QPushButton;
class QTreeView;

namespace tessellor {

class ListProxy;
class ListSelectionKeeper;

class TagsPage : public QWidget {
    Q_OBJECT
public:
    explicit TagsPage(QWidget* parent);

    // The last successful fetch of the current store (nullptr: not loaded)
    // and where it was read.
    std::shared_ptr<const TagsSnapshot> snapshot;
    FetchOrigin origin;
    // Products staged from this page since that fetch.
    std::set<std::string> staged_ids;
    ToolFetchControl fetch;
    // A tag operation's plans are being worked out (its actions wait).
    bool operation_running = false;

    TextVar status_var;
    TextVar search_var;
    TextVar selected_var;
    TextVar selected_count_var;

    // The tags workbook's export and read (tags_workbook_commands.h); their
    // buttons are enabled by the first fetch.
    std::function<void()> export_excel;
    std::function<void()> import_excel;

    // The tag list's search, as its label key.
    std::string search_key;

    TagListModel* tag_model = nullptr;
    ListProxy* tag_proxy = nullptr;
    ListSelectionKeeper* tag_selection = nullptr;
    TagProductsModel* products_model = nullptr;
    ListProxy* products_proxy = nullptr;
    QTreeView* tags_tree = nullptr;
    QTreeView* tags_products_tree = nullptr;
    QLineEdit* search_entry = nullptr;
    QPushButton* fetch_btn = nullptr;
    QPushButton* cancel_fetch_btn = nullptr;
    QPushButton* new_btn = nullptr;
    QPushButton* export_btn = nullptr;
    QPushButton* import_btn = nullptr;
    QPushButton* apply_btn = nullptr;
    QPushButton* add_products_btn = nullptr;
    QPushButton* rename_btn = nullptr;
    QPushButton* merge_btn = nullptr;
    QPushButton* delete_btn = nullptr;
};

}  // namespace tessellor
