/*
 * Builds the common parts of a preview window from top to bottom into one vertical layout.
 * start_preview_window comes first because it creates that layout; the list and the button row
 * then stand in the order in which they are added, and the list takes the spare height. The edit,
 * skip and stage commands are called without a row, so they have to find it themselves, for
 * instance from the list's selection.
 */
#include "desktop/workbook/preview_window_parts.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/changes/excel_preview_help.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tessellor {

PreviewFrame start_preview_window(QWidget* window, const PreviewWindowLook& look) {
    window->setObjectName(look.object_name);
    window->setWindowTitle(qs(ui_text(look.title)));
    // The window must therefore be created with new, and the returned layout and label must not be
    // used once it has closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(look.width, look.height);
    window->setMinimumSize(look.minimum_width, look.minimum_height);
    PreviewFrame frame;
    frame.column = new QVBoxLayout(window);
    frame.column->setContentsMargins(14, 12, 14, 12);
    frame.column->setSpacing(6);
    frame.summary = add_preview_heading(window, frame.column);
    return frame;
}

QLabel* add_preview_heading(QWidget* window, QVBoxLayout* column) {
    auto* top = new QHBoxLayout;
    QLabel* summary = text_label(window, "", TL_TEXT, nullptr, 14, true);
    top->addWidget(summary);
    top->addSpacing(12);
    // The stretch gives the note the rest of the line, so the summary keeps its own width.
    top->addWidget(text_label(window, ui_text("excel.preview.not_written"), "#8a1c1c", nullptr, 9, true), 1);
    column->addLayout(top);
    QLabel* hint = text_label(window, ui_text("excel.preview.standard_hint"), "#555555", nullptr, 9, false, 1300);
    hint->setWordWrap(true);
    column->addWidget(hint);
    return summary;
}

void configure_preview_list(QTreeView* list) {
    list->setRootIsDecorated(false);
    // Spares the view from measuring each row, which is correct only while all rows are equally
    // high.
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Leaves the double-click to the edit command: no editor opens inside the cell.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A tree view's header stretches its last section by default, which would override the width
    // set for that column.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
}

void add_preview_list(QWidget* window, QVBoxLayout* column, QTreeView* list, std::function<void()> edit) {
    configure_preview_list(list);
    // window is the context object, so the connection ends with it. The signal's index is dropped
    // because edit takes no argument.
    QObject::connect(list, &QTreeView::doubleClicked, window, std::move(edit));
    auto* content = new QWidget(window);
    auto* content_row = new QHBoxLayout(content);
    content_row->setContentsMargins(0, 0, 0, 0);
    content_row->addWidget(list, 1);
    // Comes after the list has been added, so that the panel stands at its right.
    _excel_preview_help_box(content);
    column->addWidget(content, 1);
}

void size_preview_columns(QTreeView* list, int changed_width, const std::vector<int>& widths) {
    list->header()->resizeSection(0, 90);
    list->header()->resizeSection(1, changed_width);
    // Header sections exist only once the list has its model, so the model must be set before this
    // call. widths starts at column 2: {120, 200} sizes columns 2 and 3.
    for (std::size_t i = 0; i < widths.size(); ++i) list->header()->resizeSection(static_cast<int>(i) + 2, widths[i]);
}

PreviewButtons add_preview_buttons(QWidget* window, QVBoxLayout* column, std::function<void()> edit,
                                   std::function<void()> skip, std::function<void()> stage) {
    PreviewButtons b;
    b.edit = make_button(window, "excel.preview.edit_selected_row", std::move(edit));
    b.skip = make_button(window, "excel.preview.skip_row", std::move(skip));
    // Closing also deletes the window and this button with it. Qt defers that deletion, so the
    // click can still finish.
    b.close = make_button(window, "common.close", [window] { window->close(); });
    b.stage = make_button(window, "DEĞİŞİKLİKLERİ HAZIRLA", std::move(stage), "Primary.TButton");
    auto* row = new QHBoxLayout;
    row->addWidget(b.edit);
    row->addWidget(b.skip);
    row->addStretch(1);
    row->addWidget(b.close);
    row->addWidget(b.stage);
    column->addLayout(row);
    return b;
}

}  // namespace tessellor
