// The account page (page 8): identity, current shop, the account's shops and
// security, each a white card.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/card_page.h"
#include "desktop/shell/column_fit.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/store/account_actions.h"
#include "desktop/store/account_dialogs.h"
#include "desktop/store/store_connection.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>

namespace tessellor {

namespace {

// A page command whose failure becomes an error box titled with the page.
std::function<void()> guarded(ManagerApp& app, std::function<void()> fn) {
    return guard_command(app, "account.profile_title", std::move(fn));
}

// A white card with its title, its description and a body for its content.
QWidget* account_card(QWidget* parent, const std::string& title_key, const std::string& desc_key) {
    // The caller gets the inner body, not the card. The card is the body's direct parent, and
    // _build_account_tab_for_app relies on that when it puts body->parentWidget() in the grid, so
    // no widget may come between them.
    auto* card = new QFrame(parent);
    card->setObjectName("accountCard");
    // The selector names this one object. QLabel derives from QFrame, so a plain QFrame rule would
    // draw the border around each label inside the card as well.
    card->setStyleSheet(QStringLiteral("QFrame#accountCard { background: %1; border: 1px solid %2; }")
                            .arg(TL_CARD, TL_BORDER));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(text_label(card, ui_text(title_key), TL_TEXT, nullptr, 11, true));
    if (!desc_key.empty()) {
        column->addWidget(text_label(card, ui_text(desc_key), TL_MUTED, nullptr, 9, false, 900));
    }
    auto* body = new QWidget(card);
    body->setObjectName("accountCardBody");
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(0, 6, 0, 0);
    body_layout->setSpacing(6);
    column->addWidget(body);
    column->addStretch(1);  // a card taller than its content keeps it at the top
    return body;
}

// A label 20 characters wide followed by the value bound to var.
void value_row(QWidget* body, const std::string& label_key, TextVar& var) {
    // The value label is filled from the variable's present text and then follows it through the
    // subscription, so the setters in the overview code need no pointer to the label.
    auto* row = new QWidget(body);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = text_label(row, ui_text(label_key), TL_MUTED, nullptr, 9, false);
    // A fixed width, measured in the label's own font size, makes the values of all rows in a card
    // start at the same x position whatever the length of the label text.
    label->setFixedWidth(QFontMetrics(tl_font(9)).averageCharWidth() * 20);
    auto* value = text_label(row, var.get(), TL_TEXT, nullptr, 9, true);
    // Makes the label findable by its key, for example "value:account.email". Renaming a message
    // key changes this object name too.
    value->setObjectName(qs("value:" + label_key));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    var.subscribe(value, [value](const std::string& text) { value->setText(qs(text)); });
    layout->addWidget(label);
    layout->addWidget(value, 1);
    body->layout()->addWidget(row);
}

// The bar comes back empty and without a stretch. The caller adds its buttons and then one
// stretch, which keeps them at the left edge.
QWidget* button_bar(QWidget* body) {
    auto* bar = new QWidget(body);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(7);
    body->layout()->addWidget(bar);
    return bar;
}

void build_identity_card(ManagerApp& app, QWidget* body) {
    value_row(body, "account.email", app.account_email_var);
    value_row(body, "account.session_status", app.account_status_var);
    auto* bar = button_bar(body);
    // The three button pointers are stored in the window because _set_account_auth_actions_for_app
    // switches them later; it does nothing until all three are set.
    app.account_auth_bar = bar;
    app.account_sign_in_btn = make_button(bar, "account.sign_in", guarded(app, [&app] { _account_sign_in_for_app(app); }),
                                          "Primary.TButton");
    app.account_sign_up_btn = make_button(bar, "account.sign_up", guarded(app, [&app] { _account_sign_up_for_app(app); }));
    app.account_logout_btn = make_button(bar, "account.logout", guarded(app, [&app] { _account_logout_for_app(app); }));
    for (auto* button : {app.account_sign_in_btn, app.account_sign_up_btn, app.account_logout_btn}) {
        bar->layout()->addWidget(button);
        // All three start hidden, so sign-in and logout are not offered together while the page is
        // being built. _set_account_auth_actions_for_app then shows the ones that fit the session.
        button->hide();
    }
    // layout() returns a plain QLayout, which has no addStretch. The cast holds because button_bar
    // creates a QHBoxLayout.
    static_cast<QHBoxLayout*>(bar->layout())->addStretch(1);
}

void build_current_shop_card(ManagerApp& app, QWidget* body) {
    value_row(body, "account.current_shop", app.account_active_shop_var);
    value_row(body, "account.role", app.account_role_var);
    value_row(body, "account.shop_count", app.account_shop_count_var);
}

// Places the shop table beside its command buttons. The rows come later from fill_shop_list, which
// finds the table through app.account_shops_tree.
void build_shops_card(ManagerApp& app, QWidget* body) {
    auto* row = new QWidget(body);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tree = new QTreeWidget(row);
    tree->setObjectName("account_shops_tree");
    tree->setColumnCount(4);
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The order is shared with fill_shop_list, which writes name, domain, role and status by
    // column number. A column moved here has to move there too, and the widths below follow the
    // same order.
    const char* headings[] = {"account.shop_name", "account.shop_domain", "account.role", "account.shop_status"};
    for (int i = 0; i < 4; ++i) {
        set_heading(tree, i, headings[i]);
        tree->headerItem()->setTextAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
    }
    fit_columns_to_width(tree, {220, 330, 140, 130});
    // Room for the header and six rows, plus 4 pixels. The height does not grow with the account:
    // a seventh shop is reached by scrolling, and the cards below stay in place.
    tree->setFixedHeight(tree->header()->sizeHint().height() + 6 * TREE_ROW_HEIGHT + 4);
    app.account_shops_tree = tree;
    layout->addWidget(tree, 1);

    auto* buttons = new QWidget(row);
    auto* column = new QVBoxLayout(buttons);
    column->setContentsMargins(8, 0, 0, 0);
    column->addWidget(make_button(buttons, "account.use_selected_shop",
                                  guarded(app, [&app] { _account_use_selected_shop_for_app(app); }), "Primary.TButton"));
    column->addWidget(make_button(buttons, "account.add_shop", guarded(app, [&app] { _connect_shopify_secure_for_app(app); })));
    // Passing true makes a failed refresh open an error box, since the user asked for it here.
    column->addWidget(make_button(buttons, "account.refresh", guarded(app, [&app] { _refresh_account_ui_for_app(app, true); })));
    column->addStretch(1);
    layout->addWidget(buttons);
    body->layout()->addWidget(row);
}

void build_security_card(ManagerApp& app, QWidget* body) {
    auto* bar = button_bar(body);
    bar->layout()->addWidget(make_button(bar, "account.change_password", guarded(app, [&app] { _account_change_password_for_app(app); })));
    bar->layout()->addWidget(
        make_button(bar, "account.forgot_password", guarded(app, [&app] { _account_request_password_reset_for_app(app); })));
    static_cast<QHBoxLayout*>(bar->layout())->addStretch(1);
}

}  // namespace

// Builds the page once and then fills it. The cards must exist before the calls at the end: the
// button and table updates skip null pointers, so running them earlier would have no effect on
// those widgets.
void _build_account_tab_for_app(ManagerApp& app) {
    QWidget* page = app._add_page("account.profile_title");
    app._build_page_banner(page, "account.profile_title", "account.profile_subtitle");

    auto* scroll = new QScrollArea(page);
    scroll->setObjectName("accountScroll");
    scroll->setWidgetResizable(true);  // the inner frame follows the area's width
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    inner->setObjectName("tlContent");
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    // Equal stretch splits the width in half for the two cards of the first row; the shops and
    // security cards span both columns.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    auto place = [&](int row, int column, int span, const char* title, const char* desc) {
        QWidget* body = account_card(inner, title, desc);
        grid->addWidget(body->parentWidget(), row, column, 1, span);
        return body;
    };
    build_identity_card(app, place(0, 0, 1, "account.identity_title", "account.identity_desc"));
    build_current_shop_card(app, place(0, 1, 1, "account.current_shop_title", "account.current_shop_desc"));
    build_shops_card(app, place(1, 0, 2, "account.shops_title", "account.shops_desc"));
    build_security_card(app, place(2, 0, 2, "account.security_title", "account.security_desc"));
    // Row 3 holds no card and takes the spare height, so on a tall window the cards stay together
    // at the top.
    grid->setRowStretch(3, 1);
    // Called once the inner widget has its layout, as QScrollArea requires for the content to
    // show. The area then owns the widget.
    scroll->setWidget(inner);
    page->layout()->addWidget(scroll);
    bind_wheel_when_idle(ScrollPage{scroll, inner});

    // The hooks capture the window by reference, so they may only be called while it is alive.
    app.hooks.refresh_account_ui = [&app] { _refresh_account_ui_for_app(app); };
    app.hooks.refresh_sidebar_profile = [&app] { _refresh_sidebar_profile_for_app(app); };

    // Placeholder values come first, then the buttons as the saved session suggests, and last the
    // refresh, which asks the service in the background. The page is therefore usable before any
    // reply, and the refresh corrects it if the session turns out to be refused.
    _show_signed_out_values_for_app(app);
    _set_account_auth_actions_for_app(app, _account_signed_in_for_app(app));
    _refresh_account_ui_for_app(app);
}

}  // namespace tessellor
