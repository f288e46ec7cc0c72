/*
 * Edits one reviewed workbook row in a modal dialog, holding the changes in a working copy until
 * they are saved. The constructor takes the item's source_row into copy_, a double-click leads to
 * edit_cell, which changes copy_ alone, and redraw shows the result. save reviews the copy again
 * and, if it is accepted, puts it into a copy of the whole review that goes on to the plan
 * rebuild. Cancelling therefore has nothing to undo.
 */
#include "desktop/products/product_excel_row_editor.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/products/product_excel_review.h"
#include "catalog_core/products/product_workbook_format.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/products/product_excel_load.h"
#include "desktop/products/product_excel_pickers.h"
#include "desktop/products/product_excel_preview.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/workbook/preview_cell_editor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessellor {
namespace {

// Indexes into PRODUCT_EXCEL_COLUMNS, and also column numbers of the tree, which is built in the
// same order. They decide which cells are read-only, have a picker or take several lines, so they
// must follow any reordering of that table.
constexpr int COL_ID = 0;
constexpr int COL_CATEGORY = 4;
constexpr int COL_CATEGORY_ID = 5;
constexpr int COL_TAGS = 6;
constexpr int COL_DESCRIPTION = 7;
constexpr int COL_SEO_DESCRIPTION = 9;
constexpr int COL_STATUS = 11;

// The untranslated label is the key into copy_; ui_text is applied only for headings, so the keys
// do not depend on the language.
const std::string& label_of(int column) { return PRODUCT_EXCEL_COLUMNS[static_cast<std::size_t>(column)].label; }

// A label absent from the copy reads as an empty text, so a workbook without that column shows a
// blank cell.
std::string cell_text_of(const json::object& copy, int column) {
    const json::value* v = json::find(copy, label_of(column));
    return v ? normalize_excel_text(*v) : std::string();
}

}  // namespace

// The dialog belongs to the preview if there is one, else to the main window; save later passes
// that parent to the rebuild. The item must be a valid index: -1 turns into a huge unsigned number
// and at() throws.
ProductExcelRowEditor::ProductExcelRowEditor(ManagerApp& app, ProductExcelPreview* preview, int item)
    : QDialog(preview ? static_cast<QWidget*>(preview) : &app), app_(app), item_(item) {
    const ProductReviewItem& reviewed = app.product_excel_review.at(static_cast<std::size_t>(item)).as_object();
    copy_ = json::get_object(reviewed, "source_row");
    std::string title = json::get_string(reviewed, "title");
    if (title.empty()) title = ui_text("Ürün");
    setObjectName("productExcelRowEditor");
    setWindowTitle(qs(ui_text("{title} • Excel Satırı", {{"title", title}})));
    setModal(true);
    resize(1320, 370);
    setMinimumSize(900, 300);

    auto* column = new QVBoxLayout(this);
    column->addWidget(text_label(this, ui_text("excel.preview.product_row_editor_hint"), TL_TEXT, nullptr, 11, true, 1200));
    row_list = new QTreeWidget(this);
    row_list->setObjectName("productExcelRow");
    row_list->setRootIsDecorated(false);
    row_list->setColumnCount(static_cast<int>(PRODUCT_EXCEL_COLUMNS.size()));
    QStringList headings;
    for (const auto& c : PRODUCT_EXCEL_COLUMNS) headings << qs(ui_text(c.label));
    row_list->setHeaderLabels(headings);
    row_list->header()->setStretchLastSection(false);
    for (int c = 0; c < row_list->columnCount(); ++c) {
        const bool wide = c == COL_DESCRIPTION || c == COL_SEO_DESCRIPTION || c == COL_CATEGORY;
        row_list->header()->resizeSection(c, wide ? 280 : 165);
    }
    row_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    row_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The one row of the tree. It has to exist before redraw runs, because redraw takes
    // topLevelItem(0) without a check.
    new QTreeWidgetItem(row_list);
    connect(row_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int c) { guard_callback(this, "Düzenleme", [this, c] { edit_cell(c); })(); });
    column->addWidget(row_list, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(make_button(this, "common.save", guard_callback(this, "Düzenleme", [this] { save(); }), "Primary.TButton"));
    buttons->addWidget(make_button(this, "common.cancel", [this] { reject(); }));
    column->addLayout(buttons);
    redraw();
}

void ProductExcelRowEditor::redraw() {
    QTreeWidgetItem* row = row_list->topLevelItem(0);
    for (int c = 0; c < row_list->columnCount(); ++c) row->setText(c, qs(cell_text_of(copy_, c)));
}

void ProductExcelRowEditor::edit_cell(int column) {
    if (column < 0 || column >= static_cast<int>(PRODUCT_EXCEL_COLUMNS.size())) return;
    const std::string heading = ui_text(label_of(column));
    // The category id is not typed in; it changes only together with the category below.
    if (column == COL_ID || column == COL_CATEGORY_ID) {
        showinfo(this, "common.readonly", ui_text("excel.preview.readonly_field", {{"field", heading}}));
        return;
    }
    const std::string current = cell_text_of(copy_, column);
    std::optional<std::string> taken;
    if (column == COL_STATUS) {
        taken = ask_product_status_word(this, current);
    } else if (column == COL_CATEGORY) {
        taken = ask_category_path(app_, this);
        // The id is derived from the picked path in the same step, so the two cells cannot drift
        // apart. A cancelled picker leaves both as they were.
        if (taken) copy_[label_of(COL_CATEGORY_ID)] = taxonomy_id_for_name(*taken);
    } else {
        const bool several_lines = column == COL_TAGS || column == COL_DESCRIPTION || column == COL_SEO_DESCRIPTION;
        taken = _ask_preview_edit(app_, this, heading, current, several_lines);
    }
    // No value means the question was cancelled, while an empty text is a real answer and clears
    // the cell.
    if (!taken) return;
    copy_[label_of(column)] = *taken;
    redraw();
}

bool ProductExcelRowEditor::save() {
    // The changes go into a copy of the review, so a refused row leaves the app's own review as it
    // was.
    json::array review = app_.product_excel_review;
    ProductReviewItem& item = review.at(static_cast<std::size_t>(item_)).as_object();
    // The copy holds only cells, so the left-out columns and the sheet row number come from the
    // stored item.
    const LabelledExcelRow row = labelled_row_from_json(copy_, json::get_array(item, "left_out"),
                                                        static_cast<int>(json::get_int(item, "sheet_row")));
    ReviewedProductRow reviewed;
    // A refusal arrives as an exception. Returning here keeps the dialog open with copy_ intact,
    // so the user can correct the cell and save again.
    try {
        reviewed = _product_row_review_for_app(app_).review(row);
    } catch (const std::exception& e) {
        showerror(this, "Düzenleme", e.what());
        return false;
    }
    json::array fields = std::move(reviewed.fields);
    // The new review replaces the field list as a whole, so the item's extra_fields have to be
    // appended again or they would drop out of it.
    for (const auto& f : json::get_array(item, "extra_fields")) fields.push_back(f);
    item["source_row"] = copy_;
    item["fields"] = std::move(fields);
    const std::string id = json::get_string(item, "id");
    item["title"] = reviewed.title.empty() ? id : reviewed.title;
    accept();
    // The plan is rebuilt behind the busy window, then the preview opens again.
    ManagerApp& app = app_;
    // Moving the review ends the use of item, which refers into it. The callback captures the app
    // and not this dialog, since the dialog is destroyed when _edit_product_excel_row returns.
    _rebuild_product_excel_plan_in_background(app, std::move(review), parentWidget(), [&app] { _show_product_preview(app); });
    return true;
}

void _edit_product_excel_row(ManagerApp& app, ProductExcelPreview* preview, int item) {
    ProductExcelRowEditor editor(app, preview, item);
    editor.exec();
}

}  // namespace tessellor
