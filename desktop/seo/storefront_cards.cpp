// The result cards of the last storefront scan: one card per technical SEO
// problem family, or a note before the first scan or when nothing is wrong.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/storefront/technical_groups.h"
#include "desktop/seo/storefront_scan.h"
#include "desktop/seo/technical_cards.h"
#include "desktop/seo/technical_detail_window.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>

namespace tessellor {
namespace {

constexpr int TEXT_WRAP = 980;

// Builds the panel's single-message card, used before the first scan and when no problem group is
// left. The caller's object name tells the two apart, while the heading and text keep the same
// names in both.
QFrame* note_card(QWidget* parent, const char* name, const char* background, const std::string& title,
                  const char* title_colour, const std::string& text, const char* text_colour) {
    QFrame* card = groove_card(parent, name, background);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    auto* heading = text_label(card, title, title_colour, nullptr, 12, true);
    heading->setObjectName("cardTitle");
    column->addWidget(heading);
    auto* body = text_label(card, text, text_colour, nullptr, 9, false, TEXT_WRAP);
    body->setObjectName("cardText");
    column->addWidget(body);
    return card;
}

QFrame* family_card(ManagerApp& app, QWidget* parent, const json::object& group) {
    // Only this exact severity gives the red card; every other value gets the orange one. The
    // comparison uses the stored word, and translation happens later for the label alone, so the
    // colours do not depend on the interface language.
    const bool critical = json::get_string(group, "severity") == "Kritik";
    const char* background = critical ? "#FCE8E6" : "#FFF7DF";
    const char* stripe_colour = critical ? "#C00000" : "#ED7D31";
    QFrame* card = groove_card(parent, "technicalFamilyCard", background);
    // All family cards share one object name, so the group's key is kept as a property to tell
    // them apart.
    card->setProperty("familyKey", qs(json::get_string(group, "key")));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(2, 2, 12, 2);
    row->setSpacing(0);
    row->addWidget(colour_stripe(card, "familyStripe", stripe_colour, 6));

    auto* body = new QWidget(card);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 9, 12, 9);
    column->setSpacing(3);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* severity = text_label(body, ui_text(json::get_string(group, "severity")), stripe_colour, nullptr, 8, true);
    severity->setObjectName("familySeverity");
    top->addWidget(severity, 0, Qt::AlignVCenter);
    auto* title = text_label(body, json::get_string(group, "title"), "#111111", nullptr, 11, true);
    title->setObjectName("familyTitle");
    top->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(top);
    auto* why = text_label(body, json::get_string(group, "why"), "#444444", nullptr, 9, false, 900);
    why->setObjectName("familyWhy");
    column->addWidget(why);
    row->addWidget(body, 1);

    auto* open = new QPushButton(
        button_text(ui_text("seo.technical.show_affected", {{"count", std::to_string(json::get_int(group, "count"))}})),
        card);
    open->setObjectName("familyOpenButton");
    open->setCursor(Qt::PointingHandCursor);
    open->setStyleSheet(QStringLiteral("QPushButton#familyOpenButton { background: #FFFFFF; color: #174A73; "
                                       "border: 2px groove #C9D3E0; padding: 6px 12px; %1 }"
                                       "QPushButton#familyOpenButton:pressed { background: #E8F2FC; }")
                            .arg(tl_font_css(9, true)));
    // The handler holds its own copy of the group, so the button still opens the right details
    // after the window's group list has been replaced.
    QObject::connect(open, &QPushButton::clicked, open, [&app, group] { _open_technical_group_detail_for_app(app, group); });
    row->addWidget(open, 0, Qt::AlignVCenter);
    return card;
}

void clear_layout(QLayout* layout) {
    // Taking the first item until none is left avoids indices that shift with each removal. A
    // stretch has no widget, so for it only the item is freed.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the panel now, freed once the event in progress is over.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // A taken item belongs to the caller, and deleting it does not delete its widget; hence
        // the separate handling above.
        delete item;
    }
}

}  // namespace

// Rebuilds the whole panel from the kept scan: the old cards go, the counters are set, then one of
// three contents is added. If the panel has not been built yet, nothing is touched, the counters
// included.
void _refresh_storefront_tree(ManagerApp& app) {
    QWidget* inner = app.seo_technical_cards_inner;
    if (!inner || !inner->layout()) return;
    QLayout* cards = inner->layout();
    clear_layout(cards);

    const json::array& checks = json::get_array(app.storefront_scan, "checks");
    int critical = 0, warning = 0, good = 0;
    for (const auto& value : checks) {
        const std::string severity = value.is_object() ? json::get_string(value.as_object(), "severity") : std::string();
        // Each comparison adds 0 or 1, so two critical checks and one good one give 2, 0 and 1. A
        // check that is not an object has an empty severity and counts nowhere.
        critical += severity == "Kritik";
        warning += severity == "Uyarı";
        good += severity == "İyi";
    }
    // An empty object stands for no scan. The counters then show a dash, so that a 0 always means
    // a scan ran and found none of that severity.
    const bool scanned = !app.storefront_scan.empty();
    app.seo_technical_critical_var.set(scanned ? std::to_string(critical) : "—");
    app.seo_technical_warning_var.set(scanned ? std::to_string(warning) : "—");
    app.seo_technical_good_var.set(scanned ? std::to_string(good) : "—");

    if (!scanned) {
        // The kept groups are emptied too, so they do not outlive the cards that showed them.
        app.seo_technical_group_rows = {};
        cards->addWidget(note_card(inner, "technicalBeforeScan", "#FFFFFF", ui_text("seo.technical.before_scan_title"),
                                   "#111111", ui_text("seo.technical.before_scan_text"), "#555555"));
        // The cast has no check, so the panel's layout must be a box layout. The stretch takes the
        // spare height and keeps the cards at the top; it is removed with them at the next
        // refresh.
        static_cast<QBoxLayout*>(cards)->addStretch(1);
        return;
    }
    app.seo_technical_group_rows = storefront::group_technical_seo_checks(checks);
    if (app.seo_technical_group_rows.empty()) {
        cards->addWidget(note_card(inner, "technicalNoProblems", "#E9F5E5", ui_text("seo.technical.no_problems_title"),
                                   "#2E7D32",
                                   ui_text("seo.technical.no_problems_text", {{"good", std::to_string(good)}}),
                                   "#3F5F3A"));
        static_cast<QBoxLayout*>(cards)->addStretch(1);
        return;
    }
    // Counts the groups, not the checks in them; the number affected stands on each card's own
    // button.
    auto* heading = text_label(
        inner,
        ui_text("seo.technical.problem_groups", {{"count", std::to_string(app.seo_technical_group_rows.size())}}),
        "#444444", "#F5F6F8", 9, true);
    heading->setObjectName("technicalProblemGroups");
    cards->addWidget(heading);
    for (const auto& group : app.seo_technical_group_rows) cards->addWidget(family_card(app, inner, group.as_object()));
    static_cast<QBoxLayout*>(cards)->addStretch(1);
}

}  // namespace tessellor
