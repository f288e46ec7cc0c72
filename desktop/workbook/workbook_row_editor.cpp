/*
 * Shows one workbook row as a table with a single line and lets the user change its cells one at a
 * time. row_ holds the values and the table only displays them: a double-click leads to edit_cell,
 * which asks for a text, writes it to row_ and has show_row fill the table again. left_out_ holds
 * labels, and a label leaves it once its cell is edited. look_ supplies the columns, the sizes and
 * the rules on what may be edited.
 */
#include "desktop/workbook/workbook_row_editor.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/unicode_text.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/workbook/preview_cell_editor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessellor {

WorkbookRowEditor::WorkbookRowEditor(ManagerApp& app, QWidget* preview, const std::string& title, RowEditorLook look,
                                     const json::object* item)
    : QDialog(preview ? preview : static_cast<QWidget*>(&app), Qt::Window), app_(app), look_(std::move(look)) {
    setObjectName(look_.object_name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(qs(title + " • " + ui_text("Excel Satırı")));
    resize(look_.width, look_.height);
    setMinimumSize(look_.minimum_width, look_.minimum_height);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->addWidget(text_label(this, ui_text(look_.hint), TL_TEXT, nullptr, 11, true));
    // look_ holds only a pointer to the column table, so the table must outlive the editor.
    const ExcelColumnTable& columns = *look_.columns;
    table = new QTableWidget(1, static_cast<int>(columns.size()), this);
    table->setObjectName(look_.table_name);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::string& label = columns[c].label;
        auto* heading = new QTableWidgetItem(qs(ui_text(label)));
        heading->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setHorizontalHeaderItem(static_cast<int>(c), heading);
        table->setColumnWidth(static_cast<int>(c), look_.column_width(label));
    }
    // Typing straight into a cell would change the table but not row_, so edits have to go through
    // edit_cell.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (look_.tall_row) {
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    table->horizontalHeader()->setStretchLastSection(false);
    table->verticalHeader()->setVisible(false);
    // Room for three lines of text: at a line spacing of 16 the row is 56 pixels high.
    if (look_.tall_row) table->setRowHeight(0, table->fontMetrics().lineSpacing() * 3 + 8);
    QObject::connect(table, &QTableWidget::cellDoubleClicked, this,
                     [this](int, int c) { guard_callback(this, "Düzenleme", [this, c] { edit_cell(c); })(); });
    column->addWidget(table, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto add_save = [this, buttons] {
        save_btn = make_button(this, "common.save", guard_callback(this, "Düzenleme", [this] { save(); }), "Primary.TButton");
        buttons->addWidget(save_btn);
    };
    const auto add_cancel = [this, buttons] {
        cancel_btn = make_button(this, "common.cancel", [this] { close(); });
        buttons->addWidget(cancel_btn);
    };
    // The order of these calls sets both the place on screen and the tab order, since each call
    // creates its button.
    if (look_.save_first) {
        add_save();
        add_cancel();
    } else {
        add_cancel();
        add_save();
    }
    column->addLayout(buttons);
    // Must come before show_row, which reads row_.
    if (item) {
        row_ = json::get_object(*item, "source_row");
        left_out_ = json::get_array(*item, "left_out");
    }
    show_row();
}

void WorkbookRowEditor::show_row() {
    const ExcelColumnTable& columns = *look_.columns;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // Values are looked up by the column's source label, not by its translated heading. The
        // trimming is for display only: " Kitap " appears as "Kitap" and keeps its spaces in row_.
        const std::string text = text::trim_space(json::get_string(row_, columns[c].label));
        table->setItem(0, static_cast<int>(c), new QTableWidgetItem(qs(text)));
    }
}

void WorkbookRowEditor::edit_cell(int column) {
    if (column < 0 || column >= static_cast<int>(look_.columns->size())) return;
    // Refers into the column table and not into row_, so it stays valid while row_ is changed
    // below.
    const std::string& label = (*look_.columns)[static_cast<std::size_t>(column)].label;
    if (!look_.editable(label)) {
        showinfo(this, "common.readonly", ui_text(look_.read_only_text, {{"field", ui_text(label)}}));
        return;
    }
    const std::string current = json::get_string(row_, label);
    // With trim_before_edit the editor opens with the trimmed text, so saving it untouched still
    // removes the outer spaces from row_.
    const std::optional<std::string> edited =
        _ask_preview_edit(app_, this, ui_text(label), look_.trim_before_edit ? text::trim_space(current) : current,
                          look_.several_lines(label));
    // Only a cancelled edit stops here; an empty text is a value and clears the cell.
    if (!edited) return;
    row_[label] = *edited;
    // Rebuilds the list without this label, even when the saved text equals the old one: editing
    // "B" turns ["A", "B"] into ["A"].
    json::array left_out;
    for (const auto& l : left_out_) {
        if (json::text_of(l) != label) left_out.push_back(l);  // a typed value is an edit
    }
    left_out_ = std::move(left_out);
    // Puts new items into all the cells; the table owns its items and deletes the ones replaced.
    show_row();
}

}  // namespace tessellor
