// The header card of a page and the card-style section switch.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/card_button.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <utility>

namespace tessellor {

namespace {

// Builds one chip: a coloured stripe, then the label above the value. A metric without a value
// source still gets its value label, left empty, so the chip keeps its two lines.
QWidget* metric_chip(QWidget* parent, const BannerMetric& metric) {
    auto* chip = new QFrame(parent);
    chip->setObjectName("bannerChip");
    chip->setStyleSheet("QFrame#bannerChip { background: #F6F8FD; }");
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* stripe = new QFrame(chip);
    stripe->setFixedWidth(3);
    stripe->setStyleSheet(QStringLiteral("background: %1;").arg(qs(metric.color)));
    row->addWidget(stripe);
    auto* body = new QWidget(chip);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 6, 10, 5);
    column->setSpacing(0);
    column->addWidget(text_label(body, ui_text(metric.label), TL_MUTED, "#F6F8FD", 7, true));
    auto* value = text_label(body, metric.value ? metric.value->get() : std::string(), TL_TEXT, nullptr, 13, true);
    value->setObjectName("bannerChipValue");
    // The label is both the context and the target of the subscription: once it is destroyed,
    // Observable drops the subscriber, so the captured pointer is not used afterwards. Subscribing
    // also sets the text once right away.
    if (metric.value) metric.value->subscribe(value, [value](const std::string& v) { value->setText(qs(v)); });
    column->addWidget(value);
    row->addWidget(body);
    return chip;
}

}  // namespace

void ManagerApp::_build_page_banner(QWidget* parent, const std::string& title, const std::string& subtitle,
                                    const std::vector<BannerMetric>& metrics, std::function<void()> help_command) {
    // The overload without a mode passes an empty one on, so the whole card is built in one place.
    _build_page_banner(parent, title, subtitle, metrics, std::string(), std::move(help_command));
}

// Builds the card from a left part with title and subtitle and an optional right part with the
// chips. The left part takes all spare width. The parent needs a box layout for the banner to be
// placed in it.
void ManagerApp::_build_page_banner(QWidget* parent, const std::string& title, const std::string& subtitle,
                                    const std::vector<BannerMetric>& metrics, const std::string& mode,
                                    std::function<void()> help_command) {
    auto* holder = new QWidget(parent);
    auto* holder_margin = new QVBoxLayout(holder);
    // The holder exists for these margins: the gap of 2 above and 12 below lies outside the card,
    // so the card's own background does not cover it.
    holder_margin->setContentsMargins(0, 2, 0, 12);
    auto* card = new QFrame(holder);
    card->setObjectName("tlCard");
    card->setProperty("bannerMode", qs(mode));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QWidget(card);
    auto* left_column = new QVBoxLayout(left);
    left_column->setContentsMargins(18, 13, 8, 13);
    left_column->setSpacing(1);
    auto* title_row = new QHBoxLayout;
    title_row->setSpacing(9);
    auto* heading = text_label(left, ui_text(title), TL_TEXT, nullptr, 19, true);
    heading->setObjectName("bannerTitle");
    title_row->addWidget(heading);
    // An empty std::function tests false, so a page without help gets no button.
    if (help_command) {
        auto* help = new QPushButton("?", left);
        help->setObjectName("bannerHelp");
        help->setCursor(Qt::PointingHandCursor);
        help->setStyleSheet(QStringLiteral("QPushButton#bannerHelp { background: %1; color: %2; border: 0; padding: 2px; %3 }")
                                .arg(TL_GREEN_SOFT, TL_BRAND_BLUE, tl_font_css(9, true)));
        // The width is measured in the button's own font, two digits plus 10 pixels, so it follows
        // a change of font size.
        help->setFixedWidth(QFontMetrics(tl_font(9, true)).horizontalAdvance("00") + 10);
        QObject::connect(help, &QPushButton::clicked, help, guard_command(*this, "Hata", help_command));
        title_row->addWidget(help, 0, Qt::AlignVCenter);
    }
    // Takes up the rest of the row, which keeps the help button right beside the title.
    title_row->addStretch(1);
    left_column->addLayout(title_row);
    auto* sub = text_label(left, ui_text(subtitle), TL_MUTED, nullptr, 9, false, 720);
    sub->setObjectName("bannerSubtitle");
    left_column->addWidget(sub);
    row->addWidget(left, 1);

    if (!metrics.empty()) {
        auto* chips = new QWidget(card);
        auto* chip_row = new QHBoxLayout(chips);
        chip_row->setContentsMargins(0, 12, 12, 12);
        chip_row->setSpacing(6);
        for (const auto& metric : metrics) chip_row->addWidget(metric_chip(chips, metric));
        row->addWidget(chips, 0, Qt::AlignVCenter);
    }
    holder_margin->addWidget(card);
    if (auto* layout = qobject_cast<QBoxLayout*>(parent->layout())) layout->addWidget(holder);
}

// Builds a row of buttons and a stack with one empty frame per section, and returns the frames by
// section id for the caller to fill. Everything _show_card_section needs is stored under key, so
// two switches in the window need different keys.
std::map<std::string, QWidget*> ManagerApp::_build_card_sections(QWidget* parent,
                                                                 const std::vector<CardSection>& sections,
                                                                 const std::string& key) {
    auto* cards = new QWidget(parent);
    auto* card_row = new QHBoxLayout(cards);
    card_row->setContentsMargins(0, 0, 0, 8);
    card_row->setSpacing(7);
    auto* body = new QStackedWidget(parent);
    body->setObjectName(qs("cardSections_" + key));

    _section_navs[key] = cards;
    _section_bodies[key] = body;
    // The key is captured by value because the stored function outlives the argument.
    _section_switches[key] = [this, key](const std::string& id) { _show_card_section(key, id); };
    std::map<std::string, QWidget*> frames;
    auto& buttons = _section_buttons[key];
    // A second build under the same key must not keep buttons of the first, since
    // _show_card_section restyles every button in this map.
    buttons.clear();
    for (const auto& section : sections) {
        auto* button = new CardButton(cards);
        button->set_full_text(qs(ui_text(section.title) + "\n" + ui_text(section.subtitle)));
        button->setObjectName(qs("section_" + section.id));
        set_widget_style(button, "Card.Section");
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Copied for the click handler: section refers into the caller's vector, which may be gone
        // when the button is clicked.
        const std::string id = section.id;
        QObject::connect(button, &QPushButton::clicked, this,
                         guard_command(*this, "Hata", [this, key, id] { _show_card_section(key, id); }));
        card_row->addWidget(button, 1);
        buttons[section.id] = button;
        auto* frame = new QWidget(body);
        // This name is the link between button and frame: _show_card_section looks the frame up as
        // "sectionFrame_" plus the id, so both places must change together.
        frame->setObjectName(qs("sectionFrame_" + section.id));
        body->addWidget(frame);
        frames[section.id] = frame;
    }
    if (auto* layout = qobject_cast<QBoxLayout*>(parent->layout())) {
        layout->addWidget(cards);
        layout->addWidget(body, 1);
    }
    // Selects the first section through the same path as a click, after the maps are filled. The
    // card_section_shown hook, if set, therefore runs before the caller has received the frames.
    if (!sections.empty()) _show_card_section(key, sections.front().id);
    return frames;
}

void ManagerApp::_show_card_section(const std::string& key, const std::string& section_id) {
    auto found = _section_buttons.find(key);
    // An unknown key or section id changes nothing. The lookup uses find, so asking for an unknown
    // key adds no empty entry to the map.
    if (found == _section_buttons.end() || !found->second.count(section_id)) return;
    if (QStackedWidget* body = _section_bodies[key]) {
        // Only the stack's own pages are searched; a switch nested inside a page may use the same
        // section id without being mistaken for this one.
        if (auto* frame = body->findChild<QWidget*>(qs("sectionFrame_" + section_id), Qt::FindDirectChildrenOnly)) {
            body->setCurrentWidget(frame);
        }
    }
    for (auto& [id, button] : found->second) set_style_state(button, "tlActive", id == section_id);
    // Recorded before the hook runs, so the hook already finds the new section here. The hook also
    // runs when the section was already the active one.
    _active_section[key] = section_id;
    if (hooks.card_section_shown) hooks.card_section_shown(key, section_id);
}

}  // namespace tessellor
