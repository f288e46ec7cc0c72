#include "desktop/workbook/preview_window_parts.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tessellor {

QLabel* add_preview_heading(QWidget* window, QVBoxLayout* column) {
    auto* top = new QHBoxLayout;
    QLabel* summary = text_label(window, "", TL_TEXT, nullptr, 14, true);
    top->addWidget(summary);
    top->addSpacing(12);
    top->addWidget(text_label(window, ui_text("excel.preview.not_written"), "#8a1c1c", nullptr, 9, true), 1);
    column->addLayout(top);
    QLabel* hint = text_label(window, ui_text("excel.preview.standard_hint"), "#555555", nullptr, 9, false, 1300);
    hint->setWordWrap(true);
    column->addWidget(hint);
    return summary;
}

void configure_preview_list(QTreeView* list) {
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
}

PreviewButtons add_preview_buttons(QWidget* window, QVBoxLayout* column, std::function<void()> edit,
                                   std::function<void()> skip, std::function<void()> stage) {
    PreviewButtons b;
    b.edit = make_button(window, "excel.preview.edit_selected_row", std::move(edit));
    b.skip = make_button(window, "excel.preview.skip_row", std::move(skip));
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
