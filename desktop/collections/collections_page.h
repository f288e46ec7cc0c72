#pragma once
// The collections centre's page: the list with its search, detail filters,
// ticks and selection bar, and the editor beside it. The centre's functions
// (collections_centre.h) work on it through app.collections_page.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/collections/collection_rows.h"
#include "desktop/shell/observable.h"

#include <QWidget>

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTreeView;

namespace tessellor {

class CollectionEditor;
class CollectionListModel;
class CollectionListProxy;
class ManagerApp;

class CollectionsPage : public QWidget {
    Q_OBJECT
public:
    explicit CollectionsPage(QWidget* parent);

    // Texts the widgets follow.
    TextVar search_var;
    TextVar collection_type_filter_var;
    TextVar collection_score_filter_var;
    TextVar collection_health_filter_var;
    TextVar collection_sort_var;
    TextVar selection_var;
    TextVar collection_visible_var;
    TextVar summary_total_var{"0"};
    TextVar summary_auto_var{"0"};
    TextVar summary_manual_var{"0"};
    TextVar summary_attention_var{"0"};

    // The heading sort (column, descending); nothing: the "Sırala" mode.
    struct HeadingSort {
        std::string column;
        bool descending = false;
    };
    std::optional<HeadingSort> collection_heading_sort;
    bool collection_filters_expanded = false;

    // The prepared row of each stored record without a pending entry, kept
    // while the record is the same, so a redraw prepares only what changed.
    std::unordered_map<std::string, std::pair<RecordPtr, CollectionRow>> row_memo;

    CollectionListModel* model = nullptr;
    CollectionListProxy* proxy = nullptr;
    QTreeView* col_tree = nullptr;
    QLineEdit* search_entry = nullptr;
    QPushButton* filter_toggle_btn = nullptr;
    QWidget* filter_details = nullptr;
    QComboBox* type_filter_combo = nullptr;
    QComboBox* score_filter_combo = nullptr;
    QComboBox* health_filter_combo = nullptr;
    QComboBox* sort_combo = nullptr;
    QPushButton* sync_btn = nullptr;
    QPushButton* export_btn = nullptr;
    QPushButton* import_btn = nullptr;
    QPushButton* quick_add_btn = nullptr;
    QScrollArea* detail_canvas = nullptr;
    CollectionEditor* editor = nullptr;
};

}  // namespace tessellor
