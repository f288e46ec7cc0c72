#pragma once
// The row editor of the product workbook preview: a working copy of one
// reviewed row, its cells changed one at a time (the two ids stay read-only,
// the status and the category have pickers), reviewed again on save.

#include "catalog_core/base/json_io.h"

#include <QDialog>
#include <QPointer>

class QTreeWidget;

namespace tessellor {

class ManagerApp;
class ProductExcelPreview;

class ProductExcelRowEditor : public QDialog {
public:
    ProductExcelRowEditor(ManagerApp& app, ProductExcelPreview* preview, int item);

    // A double-click on the cell of the column (an index of PRODUCT_EXCEL_COLUMNS).
    void edit_cell(int column);
    // "common.save": reviews the copy; a refused row shows "Düzenleme" and the
    // editor stays (false). Otherwise the item takes the copy, the plan is
    // rebuilt and the editor closes.
    bool save();
    // The working copy (Turkish label -> cell).
    const json::object& copy() const { return copy_; }

    QTreeWidget* row_list = nullptr;

private:
    void redraw();

    ManagerApp& app_;
    int item_;
    json::object copy_;
};

// Opens the editor of the review item over the preview; when it was saved,
// the preview opens again with the new review. Returns when the editor closes.
void _edit_product_excel_row(ManagerApp& app, ProductExcelPreview* preview, int item);

}  // namespace tessellor
