/*
 * Turns one problem group, a JSON object with a severity, texts and a "rows" array, into a
 * modeless dialog. The same rows feed two tables: page types with addresses, visible from the
 * start, and check findings in a panel that a button shows and hides. The tables hold their own
 * copies of the texts and the button handlers capture only widgets. Qt parents own the widgets,
 * and the dialog deletes itself when closed.
 */
#include "desktop/seo/technical_detail_window.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/storefront/page_type_text.h"
#include "desktop/seo/technical_cards.h"
#include "desktop/seo/text_table_model.h"
#include "desktop/seo/text_table_view.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

namespace tessellor {
namespace {

constexpr const char* EMPTY_MARK = "—";
constexpr const char* WINDOW_BACKGROUND = "#F5F6F8";

// For text that must appear as stored, such as an address; unlike shown(), it does not translate.
QString or_mark(const std::string& text) { return text.empty() ? QString::fromUtf8(EMPTY_MARK) : qs(text); }

// The text, translated, or the mark when it is empty.
QString shown(const std::string& text) { return text.empty() ? QString::fromUtf8(EMPTY_MARK) : qs(ui_text(text)); }

QFrame* header_card(QWidget* parent, const json::object& group) {
    // The stored word is compared before any translation. Only exactly "Kritik" gives the red
    // stripe; every other value gets the orange one.
    const bool critical = json::get_string(group, "severity") == "Kritik";
    auto* card = groove_card(parent, "technicalDetailHeader", "#FFFFFF");
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(2, 2, 2, 2);
    // No spacing, so the stripe touches the body; the body's own margins keep the text away from
    // it.
    row->setSpacing(0);
    row->addWidget(colour_stripe(card, "technicalDetailStripe", critical ? "#C00000" : "#C55A11", 6));
    auto* body = new QWidget(card);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);
    auto* title = text_label(body, json::get_string(group, "title"), "#111111", nullptr, 14, true);
    title->setObjectName("technicalDetailTitle");
    column->addWidget(title);
    auto* why = text_label(body, json::get_string(group, "why"), "#444444", nullptr, 9, false, 900);
    why->setObjectName("technicalDetailWhy");
    column->addWidget(why);
    const std::string action = json::get_string(group, "action");
    // The mark goes in as the placeholder's value, so a group without an action still gets the
    // full sentence, with a dash in place of the action.
    auto* recommendation = text_label(body, ui_text("seo.technical.recommendation", {{"text", action.empty() ? EMPTY_MARK : action}}),
                                      "#174A73", nullptr, 9, true, 900);
    recommendation->setObjectName("technicalDetailAction");
    column->addWidget(recommendation);
    row->addWidget(body, 1);
    return card;
}

// The last column takes what the window has beyond the given widths.
QTreeView* table_view(QWidget* parent, const char* name, TextTableModel* model, const std::vector<int>& widths) {
    auto* view = text_table_view(parent, name, model, widths, true);
    view->setAlternatingRowColors(false);
    return view;
}

// One line per element of rows, in their order, so an address found in two rows is listed twice.
// The model is made without a parent; text_table_view() gives it one, and a model not passed there
// would leak.
TextTableModel* affected_pages_model(const json::array& rows) {
    std::vector<QStringList> lines;
    for (const auto& value : rows) {
        const auto& check = value.as_object();
        // An empty type is replaced by the mark before page_type_text() is asked, so that call
        // only gets real type names.
        const std::string type = json::get_string(check, "type");
        lines.push_back({type.empty() ? QString::fromUtf8(EMPTY_MARK) : qs(storefront::page_type_text(type)),
                         or_mark(json::get_string(check, "url"))});
    }
    return new TextTableModel({qs(ui_text("Tür")), QStringLiteral("URL")}, std::move(lines));
}

// Reads the same array as affected_pages_model(), so line n of both models comes from the same
// element. The finding in "current" is shown as stored, while the check name and the
// recommendation are translated.
TextTableModel* technical_checks_model(const json::array& rows) {
    std::vector<QStringList> lines;
    for (const auto& value : rows) {
        const auto& check = value.as_object();
        lines.push_back({shown(json::get_string(check, "check")), or_mark(json::get_string(check, "current")),
                         shown(json::get_string(check, "recommendation"))});
    }
    return new TextTableModel({qs(ui_text("Teknik Kontrol")), qs(ui_text("Teknik Bulgu")), qs(ui_text("Öneri"))},
                              std::move(lines));
}

// Six lines of the view high, with its heading and frame.
void fit_rows(QTreeView* view, int lines) {
    // The size hints are read before the window is shown, so the style has to be applied first for
    // fonts and paddings to count.
    view->ensurePolished();
    // Qt gives -1 here for a view without rows; the minimum covers that as well as very low rows.
    const int row = std::max(view->sizeHintForRow(0), TREE_ROW_HEIGHT);
    // With a heading of 26, rows of 24 and a frame of 1, six lines give 26 + 144 + 2 + 4 = 176
    // pixels.
    view->setFixedHeight(view->header()->sizeHint().height() + lines * row + 2 * view->frameWidth() + 4);
}

}  // namespace

QDialog* _open_technical_group_detail_for_app(ManagerApp& app, const json::object& group) {
    const json::array& rows = json::get_array(group, "rows");
    // Tested before the dialog is created, so there is nothing to clean up on this way out.
    if (rows.empty()) return nullptr;

    auto* window = new QDialog(&app);
    window->setObjectName("technicalGroupDetail");
    // Each call makes a new dialog; without this, closed ones would stay as hidden children of the
    // main window. The returned pointer must therefore not be used after the window has closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->setWindowTitle(qs(ui_text("seo.technical.detail_title")));
    window->resize(980, 620);
    window->setMinimumSize(760, 480);
    // Limited to the dialog's name because style sheets pass down to child widgets, and the cards
    // have backgrounds of their own.
    window->setStyleSheet(QStringLiteral("QDialog#technicalGroupDetail { background: %1; }").arg(WINDOW_BACKGROUND));
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);

    column->addWidget(header_card(window, group));
    // Counts rows, not distinct addresses: one page with three failed checks counts as 3.
    auto* count = text_label(window, ui_text("seo.technical.affected_pages", {{"count", std::to_string(rows.size())}}),
                             "#111111", nullptr, 10, true);
    count->setObjectName("technicalDetailCount");
    column->addWidget(count);
    column->addWidget(table_view(window, "technicalAffectedPages", affected_pages_model(rows), {120, 760}), 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* details_button = new QPushButton(button_text(ui_text("seo.technical.show_details")), window);
    details_button->setObjectName("technicalDetailsButton");
    auto* close = new QPushButton(button_text(ui_text("common.close")), window);
    close->setObjectName("technicalDetailClose");
    buttons->addWidget(details_button);
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);

    // The technical checks, hidden until asked for; they go below the buttons.
    auto* details = groove_card(window, "technicalDetailsPanel", "#FFFFFF");
    auto* details_column = new QVBoxLayout(details);
    details_column->setContentsMargins(6, 6, 6, 6);
    auto* checks = table_view(details, "technicalChecks", technical_checks_model(rows), {180, 360, 360});
    // The fixed height keeps the panel at six lines however many rows there are; the rest is
    // reached by scrolling.
    fit_rows(checks, 6);
    details_column->addWidget(checks);
    details->hide();
    column->addWidget(details);

    QObject::connect(details_button, &QPushButton::clicked, window, [details, details_button] {
        // isHidden() tells whether the panel itself was hidden, whatever the state of the dialog
        // around it. The same flag picks the button text, which names what the next click does.
        const bool show = details->isHidden();
        details->setVisible(show);
        details_button->setText(button_text(ui_text(show ? "seo.technical.hide_details" : "seo.technical.show_details")));
    });
    QObject::connect(close, &QPushButton::clicked, window, &QDialog::close);
    window->show();
    return window;
}

}  // namespace tessellor
