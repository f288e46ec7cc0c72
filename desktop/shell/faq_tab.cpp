// Page 11: the frequently asked questions, one tab per section.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/card_page.h"
#include "desktop/shell/faq_sections.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/theme.h"

#include <QFrame>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessellor {

namespace {

constexpr int FAQ_WRAP = 980;

// Stacks the question in bold over the muted answer. Both keys are turned into text here, once,
// and nothing in this page looks them up again later.
QFrame* question_card(QWidget* parent, const std::string& question_key, const std::string& answer_key) {
    auto* card = new QFrame(parent);
    card->setObjectName("faqCard");
    // The selector names this card because QLabel is a QFrame too: a plain QFrame rule would draw
    // the border around both labels as well.
    card->setStyleSheet(QStringLiteral("QFrame#faqCard { background: #FFFFFF; border: 1px solid %1; }").arg(TL_BORDER));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto* question = text_label(card, ui_text(question_key), TL_TEXT, "#FFFFFF", 10, true, FAQ_WRAP);
    question->setObjectName("faqQuestion");
    column->addWidget(question);
    auto* answer = text_label(card, ui_text(answer_key), TL_MUTED, "#FFFFFF", 9, false, FAQ_WRAP);
    answer->setObjectName("faqAnswer");
    column->addWidget(answer);
    return card;
}

// Fills one tab. The cards are children of the scroll page's inner widget, not of page itself, so
// a section taller than the tab can scroll.
QWidget* section_page(QWidget* parent, const FaqSection& section) {
    auto* page = new QWidget(parent);
    auto* margin = new QVBoxLayout(page);
    margin->setContentsMargins(8, 8, 8, 8);
    const ScrollPage scroll = make_scroll_page(page, TL_BG);
    auto* column = new QVBoxLayout(scroll.inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const auto& [question, answer] : section.items) column->addWidget(question_card(scroll.inner, question, answer));
    // Takes up spare height, so the cards of a short section stay together at the top.
    column->addStretch(1);
    bind_wheel_when_idle(scroll);
    return page;
}

}  // namespace

// Puts the banner first and the notebook below it, with one tab for each section in the order of
// the list. The page and the notebook are also stored in app.
void _build_faq_tab_for_app(ManagerApp& app) {
    QWidget* page = app._add_page("faq.title");
    app.faq_tab = page;
    app._build_page_banner(page, "faq.title", "faq.subtitle");
    auto* notebook = new QTabWidget(page);
    notebook->setObjectName("faqNotebook");
    set_widget_style(notebook, "Manager.TNotebook");
    // add_tab translates the title, so the key is passed on unchanged.
    for (const auto& section : _faq_sections_for_app()) add_tab(notebook, section_page(notebook, section), section.title_key);
    app.faq_notebook = notebook;
    // The stretch of 1 gives the notebook the height the banner leaves. The cast is unchecked and
    // needs a page whose layout is a QBoxLayout.
    static_cast<QBoxLayout*>(page->layout())->addWidget(notebook, 1);
}

}  // namespace tessellor
