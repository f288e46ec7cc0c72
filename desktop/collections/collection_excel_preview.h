#pragma once
// The preview of a collection workbook load: the changed rows with their
// changed fields, single cells corrected in a row editor, rows skipped, and
// the staging of the rest into the pending collection changes.

#include "catalog_core/base/json_io.h"
#include "desktop/workbook/workbook_row_editor.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeView;

namespace tessellor {

class ManagerApp;
class PreviewRowsModel;

class CollectionExcelPreview : public QDialog {
    Q_OBJECT
public:
    explicit CollectionExcelPreview(ManagerApp& app);

    // The plan item of the selected row (its index in excel_plan), or -1.
    int selected_index() const;
    void select_index(int index);
    // Redraws the table from excel_plan; closes the window (with the no-change
    // box) when the plan is empty.
    void rebuild();
    void edit_selected();
    void skip_selected();

    QLabel* count_label = nullptr;
    QTreeView* table = nullptr;
    QPushButton* edit_btn = nullptr;
    QPushButton* skip_btn = nullptr;
    QPushButton* close_btn = nullptr;
    QPushButton* stage_btn = nullptr;

private:
    ManagerApp& app_;
    PreviewRowsModel* model_ = nullptr;
};

// The row editor of one plan item: a copy of its workbook row whose cells
// are corrected one by one (a reference column only says so); saving builds
// the item again.
class CollectionRowEditor : public WorkbookRowEditor {
    Q_OBJECT
public:
    CollectionRowEditor(ManagerApp& app, int index, CollectionExcelPreview* preview);

    // Builds the item from the edited row; false (the editor stays) when refused.
    bool save() override;

private:
    int index_;
    CollectionExcelPreview* preview_;
};

// Opens the preview of excel_plan, closing an open one first; nullptr (and
// the no-change box) when the plan is empty.
CollectionExcelPreview* _show_excel_preview(ManagerApp& app);
CollectionRowEditor* _edit_excel_preview_field(ManagerApp& app, int index, CollectionExcelPreview* preview);
// The preview's staging command: the verified shop first, then every plan item.
void _stage_collection_excel_changes_for_app(ManagerApp& app, QWidget* preview = nullptr);

}  // namespace tessellor
