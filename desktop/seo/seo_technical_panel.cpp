/*
 * Builds the technical SEO panel and switches it with the SEO centre's normal card row and lists.
 * The builders store their widgets in app, and the two toggles later work on those stored widgets
 * and on the visibility flags beside them. Counts, status text and scan settings travel through
 * TextVar objects in app, so a scan changes variables and the labels follow. The cards' container
 * has to be in place before the result cards are drawn, which is why the refresh comes last in the
 * panel's construction.
 */
#include "desktop/seo/seo_technical_panel.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/seo/storefront_scan.h"
#include "desktop/seo/technical_cards.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

namespace tessellor {
namespace {

// Shared by the frame, the scroll area and its inner widget, so that no edge shows between them.
constexpr const char* PANEL_BACKGROUND = "#F5F6F8";
const std::vector<std::string> SCOPES = {"Hızlı", "Tümü", "Seçililer", "Ürünler", "Koleksiyonlar"};

// One counter: a colour stripe, a caption and a number that follows value. The number starts from
// the current value and changes with each notification, so value must outlive the chip.
QFrame* count_chip(QWidget* parent, const char* name, const std::string& label, TextVar& value, const char* colour) {
    auto* chip = new QFrame(parent);
    chip->setObjectName(name);
    // The selector names this one object. A plain QFrame rule would also reach the labels inside,
    // since QLabel is a QFrame, and draw a border round each.
    chip->setStyleSheet(QStringLiteral("QFrame#%1 { background: #FFFFFF; border: 1px solid %2; }").arg(name, TL_BORDER));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(8);
    row->addWidget(colour_stripe(chip, "countStripe", colour, 4));
    row->addWidget(text_label(chip, ui_text(label), TL_MUTED, nullptr, 8, true));
    auto* number = text_label(chip, value.get(), TL_TEXT, nullptr, 13, true);
    number->setObjectName("countValue");
    value.subscribe(number, [number](const std::string& text) { number->setText(qs(text)); });
    row->addWidget(number);
    return chip;
}

// Ties a line edit and a text variable together in both directions. The text is passed on as
// typed, with no check that it is a number, so readers of the variable must parse it themselves.
QLineEdit* bound_entry(QWidget* parent, const char* name, TextVar& value, int width) {
    auto* entry = new QLineEdit(parent);
    entry->setObjectName(name);
    entry->setFixedWidth(width);
    value.subscribe(entry, [entry](const std::string& text) {
        // The comparison ends the round trip: typing "50" sets the variable, the variable notifies
        // this handler, and the equal text stops it. Setting the text again would also move the
        // cursor to the end while the user types.
        if (entry->text() != qs(text)) entry->setText(qs(text));
    });
    // Holds value by reference, so the variable must live at least as long as the entry.
    QObject::connect(entry, &QLineEdit::textChanged, entry, [&value](const QString& text) {
        if (value.get() != ss(text)) value.set(ss(text));
    });
    return entry;
}

QWidget* heading_row(ManagerApp& app, QWidget* parent) {
    auto* row_widget = new QWidget(parent);
    auto* row = new QHBoxLayout(row_widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* title = text_label(row_widget, ui_text("Teknik SEO"), TL_TEXT, nullptr, 13, true);
    title->setObjectName("technicalTitle");
    texts->addWidget(title);
    texts->addWidget(text_label(row_widget, ui_text("seo.technical.subtitle"), TL_MUTED, nullptr, 9, false, 640));
    // The texts take the spare width, which keeps the three counters at the right edge.
    row->addLayout(texts, 1);
    row->addWidget(count_chip(row_widget, "technicalCriticalCount", "Kritik", app.seo_technical_critical_var, "#C00000"));
    row->addWidget(count_chip(row_widget, "technicalWarningCount", "Uyarı", app.seo_technical_warning_var, "#ED7D31"));
    row->addWidget(count_chip(row_widget, "technicalGoodCount", "İyi", app.seo_technical_good_var, "#2E7D32"));
    return row_widget;
}

// Builds the scan buttons and the status line. Start and export go through guard_command, while
// stop and the settings switch call their functions directly.
QWidget* controls_row(ManagerApp& app, QWidget* parent) {
    auto* row_widget = new QWidget(parent);
    auto* row = new QHBoxLayout(row_widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    app.storefront_scan_btn = make_button(row_widget, "seo.scan.start",
                                          guard_command(app, "Canlı SEO Tarama", [&app] { _start_storefront_scan(app); }),
                                          "Primary.TButton");
    app.storefront_scan_btn->setObjectName("storefrontScanButton");
    app.storefront_cancel_btn = make_button(row_widget, "seo.scan.stop", [&app] { _cancel_storefront_scan(app); },
                                            "Danger.TButton");
    app.storefront_cancel_btn->setObjectName("storefrontCancelButton");
    // Both states come from the same flag, so a panel built while a scan runs opens with stop
    // enabled and start disabled, and otherwise the reverse.
    app.storefront_cancel_btn->setEnabled(app._storefront_scan_running);
    app.storefront_scan_btn->setEnabled(!app._storefront_scan_running);
    app.storefront_export_btn = make_button(
        row_widget, "seo.scan.export",
        guard_command(app, "Teknik SEO Excel", [&app] { _export_storefront_scan_excel(app); }));
    app.storefront_export_btn->setObjectName("storefrontExportButton");
    app.storefront_advanced_btn = make_button(row_widget, "seo.technical.scan_settings_show",
                                              [&app] { _toggle_storefront_scan_settings_for_app(app); });
    app.storefront_advanced_btn->setObjectName("storefrontSettingsButton");
    // The order of this list is the order of the buttons from left to right.
    for (QPushButton* button : {app.storefront_scan_btn.data(), app.storefront_cancel_btn.data(),
                                app.storefront_export_btn.data(), app.storefront_advanced_btn.data()}) {
        row->addWidget(button);
    }
    auto* status = text_label(row_widget, app.storefront_status_var.get(), TL_MUTED, nullptr, 9);
    status->setObjectName("storefrontStatus");
    status->setMinimumWidth(0);
    // With the width hint ignored, a long status message cannot widen the row and with it the
    // page. The label takes what the buttons leave, through its stretch of 1, and cuts off the
    // rest.
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    app.storefront_status_var.subscribe(status, [status](const std::string& text) { status->setText(qs(text)); });
    row->addSpacing(6);
    row->addWidget(status, 1);
    return row_widget;
}

// Builds the box with scope, limit and delay. The controls write straight into app's variables, so
// there is no apply step and hiding the box loses nothing.
QWidget* settings_frame(ManagerApp& app, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName("storefrontScanSettings");
    frame->setStyleSheet(QStringLiteral("QFrame#storefrontScanSettings { background: #FFFFFF; border: 1px solid %1; }")
                             .arg(TL_BORDER));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(text_label(frame, ui_text("seo.scan.scope"), TL_TEXT, nullptr, 9, true));
    QComboBox* scope = make_combobox(frame, SCOPES, &app.storefront_scope_var);
    scope->setObjectName("storefrontScope");
    scope->setMinimumWidth(150);
    row->addWidget(scope);
    row->addSpacing(10);
    row->addWidget(text_label(frame, ui_text("seo.scan.limit"), TL_TEXT, nullptr, 9, true));
    row->addWidget(bound_entry(frame, "storefrontLimit", app.storefront_limit_var, 70));
    row->addSpacing(10);
    row->addWidget(text_label(frame, ui_text("seo.scan.delay"), TL_TEXT, nullptr, 9, true));
    row->addWidget(bound_entry(frame, "storefrontDelay", app.storefront_delay_var, 70));
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(text_label(frame, ui_text("seo.scan.settings_hint"), TL_MUTED, nullptr, 8, false, 900));
    return frame;
}

// Builds the scrolling space for the result cards and stores both the area and its inner widget in
// app. The inner column starts empty.
QScrollArea* cards_area(ManagerApp& app, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName("technicalCardsArea");
    // Lets the inner widget follow the width of the area, so the cards reflow with the window.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(QStringLiteral("QScrollArea#technicalCardsArea { background: %1; }").arg(PANEL_BACKGROUND));
    auto* inner = new QWidget(area);
    inner->setObjectName("technicalCardsInner");
    inner->setStyleSheet(QStringLiteral("QWidget#technicalCardsInner { background: %1; }").arg(PANEL_BACKGROUND));
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    // The scroll area takes ownership of the inner widget here.
    area->setWidget(inner);
    app.seo_technical_canvas = area;
    app.seo_technical_cards_inner = inner;
    return area;
}

// Accepts null, so callers can pass parts that a page may not have built.
void set_visible(QWidget* widget, bool visible) {
    if (widget) widget->setVisible(visible);
}

// While shown, the panel and the host it sits in take the page's free height.
void fill_page(QWidget* widget, bool fill) {
    // Climbs from the panel towards the page. In the SEO centre the frame gets its stretch in the
    // host's column, the host's name lets the loop go on, the host gets its stretch in the page's
    // column, and the page's different name ends it. In a parent with another name only the frame
    // itself is stretched.
    for (; widget && widget->parentWidget(); widget = widget->parentWidget()) {
        auto* box = qobject_cast<QBoxLayout*>(widget->parentWidget()->layout());
        // Without a box layout that directly holds the widget there is no stretch to set; indexOf
        // gives -1 for a widget that is not in it.
        if (!box || box->indexOf(widget) < 0) break;
        // Going back to 0 returns the free height to the lists when the panel is hidden.
        box->setStretchFactor(widget, fill ? 1 : 0);
        if (widget->parentWidget()->objectName() != "seoTechnicalHost") break;
    }
}

}  // namespace

// Puts the heading, controls, settings box and cards into one frame. Both the frame and the
// settings box take their first visibility from app's flags.
QWidget* _build_technical_seo_panel_for_app(ManagerApp& app, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName("seoTechnicalFrame");
    frame->setStyleSheet(QStringLiteral("QFrame#seoTechnicalFrame { background: %1; }").arg(PANEL_BACKGROUND));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addWidget(heading_row(app, frame));
    column->addWidget(controls_row(app, frame));
    app.storefront_advanced_frame = settings_frame(app, frame);
    app.storefront_advanced_frame->setVisible(app.storefront_advanced_visible);
    column->addWidget(app.storefront_advanced_frame);
    column->addWidget(cards_area(app, frame), 1);
    app.seo_technical_frame = frame;
    frame->setVisible(app.seo_technical_visible);
    // Last, because it needs the card container and the labels that the calls above stored in app.
    _refresh_storefront_tree(app);
    return frame;
}

// Places the button in a bar of its own above the panel. The bar stays visible when the panel is
// hidden, so the same button can bring it back. A null host is ignored.
void _build_seo_technical_panel_for_app(ManagerApp& app, QWidget* host) {
    if (!host) return;
    auto* column = qobject_cast<QBoxLayout*>(host->layout());
    // A widget can hold only one layout, so the host's own column is used when it has one.
    if (!column) column = new QVBoxLayout(host);
    auto* bar = new QWidget(host);
    auto* bar_row = new QHBoxLayout(bar);
    bar_row->setContentsMargins(0, 0, 0, 0);
    bar_row->addWidget(_build_technical_seo_button_for_app(app, bar));
    bar_row->addStretch(1);
    column->addWidget(bar);
    column->addWidget(_build_technical_seo_panel_for_app(app, host), 1);
    host->show();
}

// The caption names the next action: back while the panel is shown, open while it is hidden. The
// toggle rewrites it by the same rule.
QPushButton* _build_technical_seo_button_for_app(ManagerApp& app, QWidget* parent) {
    QPushButton* button = make_button(parent, app.seo_technical_visible ? "seo.advanced.back" : "seo.advanced.open",
                                      [&app] { _toggle_manual_technical_seo_for_app(app); });
    button->setObjectName("seoTechnicalButton");
    app.seo_manual_technical_btn = button;
    return button;
}

// The flag flips even when the box or its button does not exist; a settings box built later takes
// its visibility from it.
void _toggle_storefront_scan_settings_for_app(ManagerApp& app) {
    app.storefront_advanced_visible = !app.storefront_advanced_visible;
    set_visible(app.storefront_advanced_frame, app.storefront_advanced_visible);
    if (app.storefront_advanced_btn) {
        app.storefront_advanced_btn->setText(button_text(ui_text(
            app.storefront_advanced_visible ? "seo.technical.scan_settings_hide" : "seo.technical.scan_settings_show")));
    }
}

void _toggle_manual_technical_seo_for_app(ManagerApp& app) {
    // Returns before the flag flips, so it cannot report a shown panel when there is none.
    if (!app.seo_technical_frame) return;
    const auto nav = app._section_navs.find("seo");
    const auto body = app._section_bodies.find("seo");
    // The card row and the lists are looked up on each call, and either may be absent; set_visible
    // then skips it.
    QWidget* cards = nav != app._section_navs.end() ? nav->second : nullptr;
    QWidget* lists = body != app._section_bodies.end() ? body->second : nullptr;
    // From here everything follows the new flag: the panel takes its value, the card row and lists
    // the opposite, so they are not shown together.
    app.seo_technical_visible = !app.seo_technical_visible;
    set_visible(app.seo_technical_frame, app.seo_technical_visible);
    fill_page(app.seo_technical_frame, app.seo_technical_visible);
    set_visible(cards, !app.seo_technical_visible);
    set_visible(lists, !app.seo_technical_visible);
    if (app.seo_manual_technical_btn) {
        app.seo_manual_technical_btn->setText(
            button_text(ui_text(app.seo_technical_visible ? "seo.advanced.back" : "seo.advanced.open")));
    }
}

}  // namespace tessellor
