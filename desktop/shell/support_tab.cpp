// Page 10: the maker's contact channels.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/card_page.h"
#include "desktop/shell/external_links.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tessellor {

namespace {

// All six cards hand this value to make_card, so those sharing a row and those alone in theirs
// follow the same limit.
constexpr int SUPPORT_WRAP = 940;

// The address is shown as given, without ui_text, because it is not a phrase to translate. Mouse
// selection lets the user copy it when no mail program opens. Three cards use this label, so the
// object name is not unique on the page.
QLabel* address_label(QWidget* parent, const char* address) {
    auto* label = text_label(parent, address, TL_GREEN, TL_CARD, 10, true);
    label->setObjectName("supportAddress");
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// addLayout hands the row to the card's body layout, so callers fill the returned pointer but must
// not delete it. They finish with addStretch(1), which takes the spare width and keeps the buttons
// together at the start of the row.
QHBoxLayout* button_row(Card& card) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    card.body->addLayout(row);
    return row;
}

// The click handlers hold app by reference, so app must outlive the buttons. The same holds for
// the other cards that have buttons.
void help_card(ManagerApp& app, QGridLayout* grid, QWidget* inner) {
    Card card = make_card(inner, "support.help.title", "support.help.body", SUPPORT_WRAP);
    card.body->addWidget(address_label(card.frame, KESTROVA_SUPPORT_EMAIL));
    auto* row = button_row(card);
    row->addWidget(make_button(card.frame, "support.help.email", [&app] { _support_help_mail_for_app(app); },
                               "Primary.TButton"));
    row->addWidget(make_button(card.frame, "support.problem.button", [&app] { _support_problem_mail_for_app(app); }));
    row->addStretch(1);
    place_card(grid, card, 0, 0, false);
}

void feedback_card(ManagerApp& app, QGridLayout* grid, QWidget* inner) {
    Card card = make_card(inner, "support.feedback.title", "support.feedback.desc", SUPPORT_WRAP);
    card.body->addWidget(address_label(card.frame, KESTROVA_FEEDBACK_EMAIL));
    auto* row = button_row(card);
    row->addWidget(make_button(card.frame, "support.feedback.button", [&app] { _support_feedback_mail_for_app(app); },
                               "Primary.TButton"));
    row->addStretch(1);
    place_card(grid, card, 0, 1, false);
}

void social_card(ManagerApp& app, QGridLayout* grid, QWidget* inner) {
    Card card = make_card(inner, "support.social.title", "support.social.desc", SUPPORT_WRAP);
    auto* row = button_row(card);
    // The first three labels are brand names and the fourth is a message key; they all go through
    // the same make_button argument.
    const std::pair<const char*, const char*> links[] = {
        {"Instagram", KESTROVA_INSTAGRAM_URL},
        {"TikTok", KESTROVA_TIKTOK_URL},
        {"YouTube", KESTROVA_YOUTUBE_URL},
        {"support.website", KESTROVA_WEBSITE_URL},
    };
    for (const auto& [label, url] : links) {
        // A click comes after this function has returned, so the handler owns a copy of the
        // address instead of referring into the local array.
        const std::string address = url;
        row->addWidget(make_button(card.frame, label, [&app, address] { _open_external_link_for_app(address, &app); }));
    }
    row->addStretch(1);
    place_card(grid, card, 1, 0, true);
}

// The review address is read once, while the page is built; a setting changed later does not reach
// this button. With an empty address the card still appears, but its button is disabled and a note
// stands below it.
void review_card(ManagerApp& app, QGridLayout* grid, QWidget* inner) {
    Card card = make_card(inner, "support.review.title", "support.review.desc", SUPPORT_WRAP);
    const std::string review_url = env_settings().TESSELLOR_SHOPIFY_REVIEW_URL;
    auto* row = button_row(card);
    auto* button = make_button(card.frame, "support.review.button",
                               [&app, review_url] { _open_external_link_for_app(review_url, &app); }, "Primary.TButton");
    button->setObjectName("supportReviewButton");
    button->setEnabled(!review_url.empty());
    row->addWidget(button);
    row->addStretch(1);
    if (review_url.empty()) {
        // The note joins the body after the button row and therefore lies under it. text_label
        // shows its text as given, so the key is translated here first.
        auto* note = text_label(card.frame, ui_text("support.review.pending"), TL_MUTED, TL_CARD, 8, false, 520);
        note->setObjectName("supportReviewPending");
        card.body->addWidget(note);
    }
    place_card(grid, card, 2, 0, false);
}

void security_card(ManagerApp& app, QGridLayout* grid, QWidget* inner) {
    Card card = make_card(inner, "support.security.title", "support.security.desc", SUPPORT_WRAP);
    card.body->addWidget(address_label(card.frame, KESTROVA_SECURITY_EMAIL));
    auto* row = button_row(card);
    row->addWidget(make_button(card.frame, "support.security.button", [&app] { _support_security_mail_for_app(app); }));
    row->addStretch(1);
    place_card(grid, card, 2, 1, false);
}

// It takes no app because the card has no command, just text.
void include_card(QGridLayout* grid, QWidget* inner) {
    Card card = make_card(inner, "support.include.title", "support.include.body", SUPPORT_WRAP);
    auto* note = text_label(card.frame, ui_text("support.safety.body"), TL_GREEN, "#EAF5F2", 9, true, 1000);
    note->setObjectName("supportSafetyNote");
    note->setContentsMargins(10, 8, 10, 8);
    card.body->addWidget(note);
    place_card(grid, card, 3, 0, true);
}

}  // namespace

// The page and its scroll area come first because the cards need scroll.inner as parent and the
// grid to lie in. Each card names its own cell, so the order of these calls does not decide the
// layout.
void _build_support_tab_for_app(ManagerApp& app) {
    QWidget* page = app._add_page("support.sidebar");
    app.support_tab = page;
    app._build_page_banner(page, "support.title", "support.subtitle");
    const ScrollPage scroll = make_scroll_page(page, TL_BG);
    QGridLayout* grid = two_column_grid(scroll);
    help_card(app, grid, scroll.inner);
    feedback_card(app, grid, scroll.inner);
    social_card(app, grid, scroll.inner);
    review_card(app, grid, scroll.inner);
    security_card(app, grid, scroll.inner);
    include_card(grid, scroll.inner);
    // The cards fill rows 0 to 3. The empty row 4 takes the spare height, so the cards stay at the
    // top of a tall window; a card added in row 4 means moving this stretch down.
    grid->setRowStretch(4, 1);
    bind_wheel_when_idle(scroll);
}

}  // namespace tessellor
