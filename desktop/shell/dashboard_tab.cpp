// Page 0: the dashboard.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/card_page.h"
#include "desktop/shell/click_filter.h"
#include "desktop/shell/column_fit.h"
#include "desktop/shell/dashboard.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/shell/threading.h"
#include "desktop/store/catalog_views.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace tessellor {

namespace {

// One card of the dashboard. The title and description are text keys that ui_text resolves when
// the card is built, while the icon is shown as it stands. The sidebar_id is what a click passes
// to _select_nav, so it has to match the sidebar's numbering, not the card's place in the table.
struct ShortcutCard {
    const char* icon;
    const char* title;
    const char* description;
    int sidebar_id;
    const char* icon_background;
    const char* icon_colour;
};

constexpr std::array<ShortcutCard, 5> SHORTCUT_CARDS = {{
    {"▦", "dashboard.card.collections.title", "dashboard.card.collections.desc", 3, "#EDF1FF", TL_BRAND_BLUE},
    {"□", "dashboard.card.products.title", "dashboard.card.products.desc", 1, "#EAF3FF", "#3478F5"},
    {"▧", "dashboard.card.images.title", "dashboard.card.images.desc", 5, "#F2EDFF", TL_BRAND_PURPLE},
    {"✦", "dashboard.card.cleaner.title", "dashboard.card.cleaner.desc", 7, "#EEF2FF", "#5363E8"},
    {"◎", "dashboard.card.seo.title", "dashboard.card.seo.desc", 4, "#FFF5E8", "#B56A18"},
}};

// A heading key and the width the column has when the list is wide enough.
struct HistoryColumn {
    const char* heading;
    int width;
};
// The order is tied to show_history, which fills the cells by number: time, kind, title, detail.
// Moving an entry here without changing that function puts values under the wrong heading.
constexpr std::array<HistoryColumn, 4> HISTORY_COLUMNS = {{
    {"dashboard.history.time", 135},
    {"dashboard.history.action", 120},
    {"dashboard.history.record", 280},
    {"dashboard.history.detail", 700},
}};

QWidget* intro_row(QWidget* page) {
    auto* row = new QWidget(page);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(10);
    layout->addWidget(text_label(row, ui_text("dashboard.start_here"), TL_TEXT, nullptr, 10, true));
    layout->addWidget(text_label(row, ui_text("dashboard.sync_hint"), TL_MUTED, nullptr, 9, false));
    // Takes the spare width, so both texts stay together at the left.
    layout->addStretch(1);
    return row;
}

QFrame* shortcut_card(ManagerApp& app, QWidget* parent, const ShortcutCard& card_def) {
    auto* card = new QFrame(parent);
    card->setObjectName("dashboardCard");
    card->setProperty("tlSidebarId", card_def.sidebar_id);
    // The selector names the object because QLabel is itself a QFrame: a plain QFrame rule would
    // draw the border around the icon and the texts too.
    card->setStyleSheet(
        QStringLiteral("QFrame#dashboardCard { background: %1; border: 1px solid %2; }").arg(TL_CARD, TL_BORDER));
    card->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);

    auto* icon = new QLabel(QString::fromUtf8(card_def.icon), card);
    icon->setStyleSheet(QStringLiteral("color: %1; background: %2; padding: 3px 9px; "
                                       "font-family: \"Segoe UI Symbol\", \"DejaVu Sans\", sans-serif; "
                                       "font-size: 15pt; font-weight: bold;")
                            .arg(card_def.icon_colour, card_def.icon_background));
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // the icon keeps its size on a wide card
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* title = text_label(card, ui_text(card_def.title), TL_TEXT, TL_CARD, 10, true);
    auto* description = text_label(card, ui_text(card_def.description), TL_MUTED, TL_CARD, 9, false, 305);
    texts->addWidget(title);
    texts->addWidget(description);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addStretch(0);  // room the wrapped description cannot take stays right of the texts

    // Guarded like the sidebar: a page that fails to refresh shows an error box.
    auto* click = new ClickFilter(card, guard_command(app, "Hata", [&app, id = card_def.sidebar_id] { app._select_nav(id); }));
    // The frame and its labels share one filter, so each part of the card leads to the same page.
    // The filter consumes the release, so a click on a label does not reach the card as well and
    // run the command twice.
    for (QWidget* w : {static_cast<QWidget*>(card), static_cast<QWidget*>(icon), static_cast<QWidget*>(title),
                       static_cast<QWidget*>(description)}) {
        w->setCursor(Qt::PointingHandCursor);
        click->watch(w);
    }
    return card;
}

QWidget* shortcut_grid(ManagerApp& app, QWidget* page) {
    auto* holder = new QWidget(page);
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);  // 5 pixels around each card
    // Equal stretch lets the three columns share spare width evenly.
    for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 1);
    for (std::size_t i = 0; i < SHORTCUT_CARDS.size(); ++i) {
        // Fills the grid row by row in table order: index 4 lands in row 1, column 1, and the cell
        // after it stays empty.
        grid->addWidget(shortcut_card(app, holder, SHORTCUT_CARDS[i]), static_cast<int>(i / 3),
                        static_cast<int>(i % 3));
    }
    return holder;
}

// Builds the list without rows; _refresh_history fills it later through the pointer stored in the
// app.
QGroupBox* history_frame(ManagerApp& app, QWidget* page) {
    auto* frame = make_label_frame(page, "dashboard.recent", "Card.TLabelframe");
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    auto* tree = new QTreeWidget(frame);
    tree->setObjectName("dashboardHistory");
    tree->setColumnCount(static_cast<int>(HISTORY_COLUMNS.size()));
    // The rows have no children, so no space is kept for expand arrows.
    tree->setRootIsDecorated(false);
    // Lets the view measure one row for all of them, which holds as long as every row has the same
    // height.
    tree->setUniformRowHeights(true);
    // Several rows can be selected at once; _show_history_detail then shows the topmost of them.
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    std::vector<int> widths;
    for (std::size_t i = 0; i < HISTORY_COLUMNS.size(); ++i) {
        set_heading(tree, static_cast<int>(i), HISTORY_COLUMNS[i].heading);
        tree->headerItem()->setTextAlignment(static_cast<int>(i), Qt::AlignLeft | Qt::AlignVCenter);
        widths.push_back(HISTORY_COLUMNS[i].width);
    }
    // The widths add up to 1235. In a list 1000 pixels wide the columns become 109, 97, 226 and
    // 568, the last one taking what rounding left.
    fit_columns_to_width(tree, std::move(widths));
    // The tree is also the context object, so the connection ends when the tree is destroyed.
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [&app] { _show_history_detail(app); });
    column->addWidget(tree, 1);
    // Until this is set, refresh_dashboard and _refresh_history return without doing anything.
    app.dashboard_history_tree = tree;

    auto* buttons = new QHBoxLayout;
    // Opens the same box as a double click. The button can be pressed with no row selected, in
    // which case _show_history_detail asks for a selection.
    buttons->addWidget(make_button(frame, "dashboard.history.open", [&app] { _show_history_detail(app); }));
    buttons->addStretch(1);
    column->addLayout(buttons);
    return frame;
}

}  // namespace

// Puts the page together from top to bottom: banner, intro line, shortcut cards, history. The
// banner gets pointers to the app's metric variables, and refresh_dashboard writes to those by
// index, so the order 0 collections, 1 products, 2 images, 3 SEO must stay the same in both
// places.
void _build_dashboard_tab(ManagerApp& app) {
    QWidget* page = app._add_page("dashboard.tab");
    const std::vector<BannerMetric> metrics = {
        {"dashboard.metric.collections", &app.dashboard_metric_vars[0], TL_BRAND_BLUE},
        {"dashboard.metric.products", &app.dashboard_metric_vars[1], "#3478F5"},
        {"dashboard.metric.images", &app.dashboard_metric_vars[2], TL_BRAND_PURPLE},
        {"dashboard.metric.seo", &app.dashboard_metric_vars[3], TL_WARNING},
    };
    app._build_page_banner(page, "dashboard.title", "dashboard.subtitle", metrics,
                           [&app] { _show_page_help_for_app(app, "dashboard"); });
    // The cast is unchecked and relies on _add_page giving the page a box layout.
    auto* layout = static_cast<QBoxLayout*>(page->layout());
    layout->addWidget(intro_row(page));
    layout->addWidget(shortcut_grid(app, page));
    layout->addSpacing(10);
    // Only the history has a stretch factor among the rows added here, so it takes the spare
    // height.
    layout->addWidget(history_frame(app, page), 1);

    // Set after the history list exists, because refresh_dashboard does nothing without it.
    // Callers can then refresh the page through the app's hooks.
    app.hooks.refresh_dashboard = [&app] { refresh_dashboard(app); };
    install_catalog_view_hooks(app);
}

}  // namespace tessellor
