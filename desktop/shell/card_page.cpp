/*
 * Makes the parts from which a card page is put together. make_scroll_page supplies the scroller,
 * two_column_grid lays out its inner widget, make_card returns a frame whose empty body the caller
 * fills, and place_card puts that frame into the grid.
 */
#include "desktop/shell/card_page.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/widget_behaviours.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tessellor {

ScrollPage make_scroll_page(QWidget* page, const char* background) {
    ScrollPage out;
    out.area = new QScrollArea(page);
    out.area->setObjectName("cardPageArea");
    out.area->setFrameShape(QFrame::NoFrame);
    out.area->setWidgetResizable(true);  // the inner frame always takes the area's width
    out.area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    out.area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    out.inner = new QWidget(out.area);
    out.inner->setObjectName("cardPageInner");
    // The selector names this one widget, so the background does not spread to the cards inside
    // it.
    out.inner->setStyleSheet(QStringLiteral("QWidget#cardPageInner { background: %1; }").arg(background));
    out.area->setWidget(out.inner);
    out.area->viewport()->setObjectName("cardPageViewport");
    out.area->viewport()->setStyleSheet(
        QStringLiteral("QWidget#cardPageViewport { background: %1; }").arg(background));
    // On a page without a box layout the area is only a child, and placing it is left to the
    // caller.
    if (auto* layout = qobject_cast<QBoxLayout*>(page->layout())) layout->addWidget(out.area, 1);
    return out;
}

void bind_wheel_when_idle(const ScrollPage& scroll) {
    const QPointer<QScrollArea> area(scroll.area);
    const QPointer<QWidget> inner(scroll.inner);
    // The zero timer fires when control returns to the event loop, after the cards built in the
    // same turn exist. It is dropped if the area dies first, and the guarded pointers cover the
    // inner widget.
    QTimer::singleShot(0, scroll.area, [area, inner] {
        if (area && inner) _bind_canvas_mousewheel_tree(area, inner);
    });
}

QGridLayout* two_column_grid(const ScrollPage& scroll) {
    auto* grid = new QGridLayout(scroll.inner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

Card make_card(QWidget* parent, const std::string& title, const std::string& description, int wrap_px) {
    Card card;
    card.frame = new QFrame(parent);
    card.frame->setObjectName("tlCard");
    auto* column = new QVBoxLayout(card.frame);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(text_label(card.frame, ui_text(title), TL_TEXT, TL_CARD, 11, true));
    // Tested again after translation, so a phrase whose translation is empty adds no label either.
    const std::string shown = description.empty() ? std::string() : ui_text(description);
    if (!shown.empty()) column->addWidget(text_label(card.frame, shown, TL_MUTED, TL_CARD, 9, false, wrap_px));
    card.body = new QVBoxLayout;
    card.body->setContentsMargins(0, 6, 0, 0);
    card.body->setSpacing(6);
    column->addLayout(card.body);
    return card;
}

void place_card(QGridLayout* grid, const Card& card, int row, int column, bool both_columns) {
    // The cell with its stretch absorbs spare row height, so a short card beside a tall one keeps
    // its own height.
    auto* cell = new QWidget(grid->parentWidget());
    auto* margin = new QVBoxLayout(cell);
    const int right_gap = (!both_columns && column == 0) ? 8 : 0;
    margin->setContentsMargins(0, 0, right_gap, 10);
    margin->addWidget(card.frame);
    margin->addStretch(1);
    grid->addWidget(cell, row, column, 1, both_columns ? 2 : 1);
}

}  // namespace tessellor
