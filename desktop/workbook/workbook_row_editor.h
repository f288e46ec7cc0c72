#pragma once
// The row editor of a workbook preview window: a copy of one reviewed row in
// a one-row table whose cells are corrected one at a time by a double-click;
// saving (the caller's) builds the item again from the copy.

#include "catalog_core/base/json_io.h"
#include "catalog_core/workbook/workbook_format.h"

#include <QDialog>

#include <functional>
#include <string>

class QPushButton;
class QTableWidget;

namespace tessellor {

class ManagerApp;

struct RowEditorLook {
    const char* object_name;
    const char* table_name;
    const char* hint;  // the text above the row
    int width;
    int height;
    int minimum_width;
    int minimum_height;
    const ExcelColumnTable* columns;  // the workbook's columns, in order
    std::function<int(const std::string&)> column_width;
    std::function<bool(const std::string&)> editable;
    const char* read_only_text;  // told for a column that is not editable ({field} is its heading)
    std::function<bool(const std::string&)> several_lines;  // the cell is edited in a text area
    bool trim_before_edit;  // the editor starts from the cell without its outer spaces
    bool save_first;        // the save button stands before the cancel button
    bool tall_row;          // the row is three lines high, with scroll bars as needed
};

class WorkbookRowEditor : public QDialog {
public:
    // Edits the cell of a column; a column that is not editable only says so.
    void edit_cell(int column);
    // Takes the edited copy; false (the editor stays open) when refused.
    virtual bool save() = 0;

    QTableWidget* table = nullptr;
    QPushButton* save_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

protected:
    // An application-modal window over the preview (the main window when
    // null) titled "title • Excel Satırı"; the copy is the item's source_row
    // and left_out (empty without an item).
    WorkbookRowEditor(ManagerApp& app, QWidget* preview, const std::string& title, RowEditorLook look,
                      const json::object* item);

    ManagerApp& app_;
    json::object row_;      // the copy of the item's workbook row being edited
    json::array left_out_;  // labels of cells the export left empty

private:
    void show_row();

    RowEditorLook look_;
};

}  // namespace tessellor
