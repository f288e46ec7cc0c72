// The numbered help window of a page and the detailed-filters toggle.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace tessellor {

namespace {

// The number is the highest item tried for a key: "dashboard" with 5 reads item1 to item5. A sixth
// text would not appear until the count is raised.
constexpr std::array<std::pair<const char*, int>, 7> HELP_PAGES = {{
    {"dashboard", 5}, {"collection", 7}, {"product", 7}, {"media", 7}, {"cleaner", 7}, {"seo", 7}, {"settings", 6},
}};

// Lays out one row with the number badge at the left and the text beside it. The first row gets a
// top margin of 9 instead of 4, to stand clear of the frame.
QWidget* help_item(QWidget* parent, int number, const std::string& text) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, number == 1 ? 9 : 4, 12, 4);
    auto* badge = text_label(row, std::to_string(number) + ".", TL_GREEN, TL_GREEN_SOFT, 10, true);
    badge->setObjectName("helpNumber");
    badge->setAlignment(Qt::AlignCenter);
    // One fixed width, measured for three digits, makes the texts of all rows start at the same
    // place.
    badge->setFixedWidth(QFontMetrics(tl_font(10, true)).horizontalAdvance("000") + 6);
    layout->addWidget(badge, 0, Qt::AlignTop);
    auto* body = text_label(row, text, "#333333", "#FFFFFF", 10, false, 640);
    body->setObjectName("helpText");
    layout->addWidget(body, 1, Qt::AlignTop);
    return row;
}

}  // namespace

int page_help_item_count(const std::string& page_key) {
    for (const auto& [key, count] : HELP_PAGES) {
        if (page_key == key) return count;
    }
    return 0;
}

// Opens a new window on each call and returns without waiting for it to close. All texts are
// looked up from the page key; a key not in HELP_PAGES gives a window without items.
void _show_page_help_for_app(ManagerApp& app, const std::string& page_key) {
    // For "seo" the texts are "help.seo.title", "help.seo.intro" and "help.seo.item1" onwards.
    const std::string prefix = "help." + page_key;
    auto* win = new QDialog(&app);
    win->setObjectName("tlHelpWindow");
    // No pointer to the window is kept, so closing it must also free it; otherwise each closed
    // window would stay until the main window is destroyed.
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->setWindowTitle(qs(ui_text(prefix + ".title")));
    win->resize(760, 620);
    win->setMinimumSize(620, 480);
    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(0);
    column->addWidget(text_label(win, ui_text(prefix + ".title"), TL_TEXT, nullptr, 17, true));
    column->addSpacing(3);
    auto* intro = text_label(win, ui_text(prefix + ".intro"), TL_MUTED, nullptr, 9, false, 700);
    column->addWidget(intro);
    column->addSpacing(9);

    auto* area = new QScrollArea(win);
    area->setObjectName("helpArea");
    area->setFrameShape(QFrame::StyledPanel);
    area->setFrameShadow(QFrame::Sunken);
    // The content takes the width of the visible area, which matters because the horizontal bar is
    // switched off.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(area);
    content->setObjectName("helpContent");
    content->setStyleSheet("QWidget#helpContent { background: #FFFFFF; }");
    auto* items = new QVBoxLayout(content);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(0);
    for (int n = 1; n <= page_help_item_count(page_key); ++n) {
        const std::string key = prefix + ".item" + std::to_string(n);
        const std::string text = ui_text(key);
        if (text == key) continue;  // no pack holds it: a gap in the numbering
        items->addWidget(help_item(content, n, text));
    }
    // Keeps a short list at the top instead of spreading its rows over the height.
    items->addStretch(1);
    area->setWidget(content);
    column->addWidget(area, 1);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 8, 0, 0);
    actions->addStretch(1);
    actions->addWidget(make_button(win, "common.close", [win] { win->close(); }));
    column->addLayout(actions);
    win->show();
}

void _toggle_detail_filters(ManagerApp& app, const std::string& prefix) {
    // The first use of a prefix creates its entry. The state flips even while the frame or button
    // is not set, so both are checked separately.
    auto& filters = app._detail_filters[prefix];
    filters.expanded = !filters.expanded;
    if (filters.details) filters.details->setVisible(filters.expanded);
    if (filters.toggle) {
        // The caption names what the next click does: hide while the filters are open, show
        // details while they are closed.
        filters.toggle->setText(button_text(ui_text(filters.expanded ? "Filtreleri Gizle" : "Detaylı Filtreler")));
    }
}

}  // namespace tessellor
