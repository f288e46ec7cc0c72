#pragma once
// The preview of a loaded product workbook: the rows that change something,
// their changed fields and values, the row editor, skipping a row, and
// staging the plans into the pending product changes. Window thread only.

#include "desktop/workbook/preview_rows_model.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeView;

namespace tessellor {

class ManagerApp;

// The ten workbook columns the preview lists (all but the two ids), as
// indexes into PRODUCT_EXCEL_COLUMNS.
extern const std::vector<int> PREVIEW_PRODUCT_COLUMNS;

class ProductExcelPreview : public QWidget {
public:
    explicit ProductExcelPreview(ManagerApp& app);

    // The review item of the selected row; -1 without a selection.
    int selected_item() const;
    // The commands of the buttons.
    void edit_selected();
    void skip_selected();
    void stage();

    QLabel* summary = nullptr;
    QLabel* rich_note = nullptr;  // shown when a row would replace a formatted description
    QTreeView* list = nullptr;
    PreviewRowsModel* model = nullptr;  // status, changed fields, the ten values
    QPushButton* edit_btn = nullptr;
    QPushButton* skip_btn = nullptr;
    QPushButton* close_btn = nullptr;
    QPushButton* stage_btn = nullptr;

private:
    ManagerApp& app_;
};

// Closes an open preview and opens a new one of the current review; without
// a changed row the information excel.preview.no_changes instead.
void _show_product_preview(ManagerApp& app);
// Closes every open preview.
void _close_product_previews(ManagerApp& app);
// The open preview, or nullptr.
ProductExcelPreview* _product_preview_for_app(ManagerApp& app);

// Merges product_excel_plan into product_pending (needs the verified shop;
// the preview, when given, owns the warning and is closed after staging).
void stage_product_excel_changes(ManagerApp& app, QWidget* preview = nullptr);
// The same command under the name of the apply road.
void apply_product_excel_changes(ManagerApp& app, QWidget* preview = nullptr);

}  // namespace tessellor
