/*
 * Builds a score header for a page: a title, a coloured badge and a criteria table that the badge
 * folds out. Each header's widgets and text variables are kept in the app under a key, and
 * toggling and rendering find them by that key. A header must therefore be created before it is
 * rendered; with an unknown key both calls do nothing.
 */
#include "desktop/seo/score_header.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace tessellor {
namespace {

constexpr int CRITERIA_ROWS = 5;
constexpr const char* EMPTY_MARK = "—";

// Hover and pressed repeat the base colours, so the badge keeps its score colour under the mouse.
// The plain colour is also kept as a property, readable without parsing the style sheet.
void paint_badge(QPushButton* badge, const char* colour) {
    badge->setStyleSheet(QStringLiteral("QPushButton#seoScoreBadge { background: %1; color: #FFFFFF; "
                                        "border: 2px outset %1; padding: 6px 12px; %2 }"
                                        "QPushButton#seoScoreBadge:pressed, QPushButton#seoScoreBadge:hover "
                                        "{ background: %1; color: #FFFFFF; }")
                             .arg(QString::fromLatin1(colour), tl_font_css(10, true)));
    badge->setProperty("badgeColour", QString::fromLatin1(colour));
}

// The first two columns have fixed widths; the last one stretches, so its 430 is only a starting
// width.
QTreeWidget* criteria_table(QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName("seoScoreCriteria");
    tree->setColumnCount(3);
    tree->setHeaderLabels({qs(ui_text("score.criterion")), qs(ui_text("score.points")), qs(ui_text("score.detail"))});
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    tree->setFocusPolicy(Qt::NoFocus);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // sized for its five lines
    QHeaderView* header = tree->header();
    header->setStretchLastSection(true);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->resizeSection(0, 185);
    header->resizeSection(1, 90);
    header->resizeSection(2, 430);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tree->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    return tree;
}

// Five lines high, without a scroll bar for five lines.
void fit_table_height(QTreeWidget* tree) {
    // Polishing applies fonts and style sheets first; size hints taken earlier could be too small.
    tree->ensurePolished();
    tree->header()->ensurePolished();
    // An empty table has no row to measure and uses TREE_ROW_HEIGHT, which is also the least
    // height of a measured row.
    const int row = tree->topLevelItemCount() > 0 ? std::max(tree->sizeHintForRow(0), TREE_ROW_HEIGHT) : TREE_ROW_HEIGHT;
    // The height counts five rows whatever the table holds: a 28 px header, 30 px rows and a 1 px
    // frame give 28 + 150 + 2 + 6 = 186.
    tree->setFixedHeight(tree->header()->sizeHint().height() + CRITERIA_ROWS * row + 2 * tree->frameWidth() + 6);
}

// Null when no header was made under the key or its frame is null. The pointer leads into the
// app's own entry, so callers look it up afresh each time.
ScorePanel* panel_of(ManagerApp& app, const std::string& key) {
    const auto found = app._seo_score_panels.find(key);
    if (found == app._seo_score_panels.end() || !found->second.outer) return nullptr;
    return &found->second;
}

}  // namespace

// Both bounds are inclusive: 80 is green, 79 and 60 are amber, 59 is red.
const char* seo_score_badge_colour(int score) {
    if (score >= 80) return "#2E7D32";
    if (score >= 60) return "#B26A00";
    return "#C00000";
}

// Fills a local panel and moves it into the app's map at the end. The callbacks made on the way
// must not refer to that local; they capture widgets or the key.
QFrame* _create_seo_score_header(ManagerApp& app, QWidget* parent, const std::string& key,
                                 const std::string& title_key, const std::string& badge_key) {
    ScorePanel panel;
    panel.badge_key = badge_key;
    // Held by pointer, so the variables keep their address, and their subscribers, when the panel
    // is moved into the map.
    panel.title_var = std::make_unique<TextVar>(ui_text(title_key));
    panel.score_var = std::make_unique<TextVar>(ui_text(badge_key, {{"score", EMPTY_MARK}}));

    panel.outer = new QFrame(parent);
    panel.outer->setObjectName(qs("seoScoreHeader_" + key));
    auto* column = new QVBoxLayout(panel.outer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(8);
    // A long record name ends in "…" before the badge and shows whole on hover.
    auto* title = new ElidedLabel(panel.outer);
    style_text(title, TL_TEXT, nullptr, 16, true);
    title->setObjectName("seoScoreTitle");
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->set_full_text(qs(panel.title_var->get()));
    panel.title_var->subscribe(title, [title](const std::string& text) { title->set_full_text(qs(text)); });
    head->addWidget(title, 1);

    panel.badge = new QPushButton(panel.outer);
    panel.badge->setObjectName("seoScoreBadge");
    panel.badge->setCursor(Qt::PointingHandCursor);
    paint_badge(panel.badge, SEO_SCORE_BADGE_IDLE);
    QPointer<QPushButton> badge = panel.badge;
    panel.score_var->subscribe(panel.badge, [badge](const std::string& text) {
        if (badge) badge->setText(button_text(text));
    });
    // Captures the key and looks the panel up on the click, by which time it lives in the map.
    QObject::connect(panel.badge, &QPushButton::clicked, panel.badge, [&app, key] { _toggle_seo_score_panel(app, key); });
    head->addWidget(panel.badge, 0, Qt::AlignVCenter);
    column->addLayout(head);

    panel.body = new QWidget(panel.outer);
    panel.body->setObjectName("seoScoreBody");
    auto* body = new QVBoxLayout(panel.body);
    // The 7 px gap above the table belongs to the body, so it disappears with it when folded.
    body->setContentsMargins(0, 7, 0, 0);
    panel.tree = criteria_table(panel.body);
    // Sized while still empty, so the table has a fitting height before the first render.
    fit_table_height(panel.tree);
    body->addWidget(panel.tree);
    column->addWidget(panel.body);
    panel.body->hide();

    // Read before the move below, after which the local panel can no longer be relied on.
    QFrame* outer = panel.outer;
    // Creating a header again under the same key replaces the entry, so later renders go to the
    // newest one.
    app._seo_score_panels.insert_or_assign(key, std::move(panel));
    return outer;
}

void _toggle_seo_score_panel(ManagerApp& app, const std::string& key) {
    ScorePanel* panel = panel_of(app, key);
    if (!panel || !panel->body) return;
    panel->expanded = !panel->expanded;
    panel->body->setVisible(panel->expanded);
}

// Puts a new result into an existing header without changing whether it is folded out. The score
// is shown as given, with no clamping.
void _render_seo_score_panel(ManagerApp& app, const std::string& key, const std::string& title, int score,
                             const std::vector<ScoreRow>& rows) {
    ScorePanel* panel = panel_of(app, key);
    if (!panel) return;
    panel->title_var->set(title.empty() ? std::string(EMPTY_MARK) : title);
    // The badge text is built from its key on each render, so the number is placed by the
    // translated text.
    panel->score_var->set(ui_text(panel->badge_key, {{"score", std::to_string(score)}}));
    if (panel->badge) paint_badge(panel->badge, seo_score_badge_colour(score));
    // The title and badge are already up to date here, so they show the result even without a
    // table.
    if (!panel->tree) return;
    // Deletes the old lines; without it each render would add to the previous one.
    panel->tree->clear();
    for (const auto& row : rows) {
        auto* line = new QTreeWidgetItem(panel->tree, {qs(score_row_label(row)), qs(score_row_points(row)),
                                                       qs(score_row_detail(row))});
        line->setTextAlignment(1, Qt::AlignCenter);
        // The detail can be wider than its column, so the tooltip carries the whole text.
        line->setToolTip(2, line->text(2));
    }
    // Fitted again because real rows can now be measured and may be taller than the default.
    fit_table_height(panel->tree);
}

// Unpacks a computed result for the overload above, which does the drawing.
void _render_seo_score_panel(ManagerApp& app, const std::string& key, const std::string& title,
                             const ScoreResult& score) {
    _render_seo_score_panel(app, key, title, score.total, score.rows);
}

}  // namespace tessellor
