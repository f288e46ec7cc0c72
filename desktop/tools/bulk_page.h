#pragma once
// The bulk find-and-replace page: the records it read for one field, its
// preview rows with their ticks, its read, texts and widgets. The page's
// operations (bulk_centre.h) work on it through app.bulk_page.

#include "catalog_core/bulk/bulk_preview.h"
#include "desktop/shell/observable.h"
#include "desktop/tools/bulk_preview_model.h"
#include "desktop/tools/tool_fetch.h"

#include <QWidget>

#include <memory>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace tessellor {

class ListProxy;

// The records of one read: the field they were read for, in fetch order,
// and their ids.
struct BulkRecords {
    std::string field_key;
    RecordList records;
    std::unordered_set<std::string> ids;
};

class BulkPage : public QWidget {
    Q_OBJECT
public:
    explicit BulkPage(QWidget* parent);

    // The loaded records (nullptr: none loaded) and where they were read.
    std::shared_ptr<const BulkRecords> loaded;
    FetchOrigin origin;
    ToolFetchControl fetch;
    // The preview is worked out on a worker; only the newest one is shown,
    // and the apply button waits while one is on its way.
    std::uint64_t preview_generation = 0;
    bool preview_running = false;
    // The staged entries of the loaded records the shown preview was made
    // with: while they stay the same, the preview stages what it shows.
    PendingMap preview_staged;
    // The ticked rows' plans are being worked out (apply waits).
    bool staging_running = false;

    TextVar preview_var;
    TextVar selected_var;

    BulkPreviewModel* preview_model = nullptr;
    ListProxy* preview_proxy = nullptr;
    QComboBox* field_combo = nullptr;
    QPushButton* fetch_btn = nullptr;
    QPushButton* cancel_fetch_btn = nullptr;
    QLineEdit* find_entry = nullptr;
    QLineEdit* replace_entry = nullptr;
    QCheckBox* case_check = nullptr;
    QCheckBox* select_all_check = nullptr;
    QTreeView* preview_tree = nullptr;
    QPushButton* apply_btn = nullptr;
};

}  // namespace tessellor
