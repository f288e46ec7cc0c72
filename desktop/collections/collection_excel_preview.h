#pragma once
// The preview of a collection workbook load: the changed rows with their
// changed fields, single cells corrected in a row editor, rows skipped, and
// the staging of the rest into the pending collection changes.

#include "catalog_core/base/json_io.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QTreeView;

namespace tessellor {

class ManagerApp;
class CollectionPlanModel;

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
    CollectionPlanModel* model_ = nullptr;
};

// The row editor of one plan item: a copy of its workbook row whose cells
// are corrected one by one; saving builds the item again.
class CollectionRowEditor : public QDialog {
    Q_OBJECT
public:
    CollectionRowEditor(ManagerApp& app, int index, CollectionExcelPreview* preview);

    // Edits the cell of a column label (a reference column only says so).
    void edit_cell(int column);
    // Builds the item from the edited row; false (the editor stays) when refused.
    bool save();

    QTableWidget* table = nullptr;
    QPushButton* save_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

private:
    void show_row();

    ManagerApp& app_;
    int index_;
    CollectionExcelPreview* preview_;
    json::object row_;       // the copy of the item's workbook row being edited
    json::array left_out_;   // labels of cells the export left empty
};

// Opens the preview of excel_plan, closing an open one first; nullptr (and
// the no-change box) when the plan is empty.
CollectionExcelPreview* _show_excel_preview(ManagerApp& app);
CollectionRowEditor* _edit_excel_preview_field(ManagerApp& app, int index, CollectionExcelPreview* preview);
// The preview's staging command: the verified shop first, then every plan item.
void _stage_collection_excel_changes_for_app(ManagerApp& app, QWidget* preview = nullptr);

}  // namespace tessellor
