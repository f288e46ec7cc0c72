// The dark sidebar: logo, profile card, page buttons, support and FAQ, language box.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/click_filter.h"
#include "desktop/shell/foundation_bridge.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/tooltips.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessellor {

namespace {

// label goes through ui_text and may be a key or a Turkish text; id is the target given to
// _select_nav and the key in nav_buttons.
struct NavEntry {
    const char* label;
    int id;
    const char* icon;
};

// Array order is screen order; the ids do not follow it and must be unique, since a repeated id
// would replace the earlier button in nav_buttons. Targets 6, 11 and 12 are not listed: the
// profile card, the support button and the FAQ button open them.
constexpr NavEntry NAV_ENTRIES[] = {
    {"Ana Sayfa", 0, "⌂"},           {"Ürünler", 1, "▣"},
    {"Görseller", 5, "▧"},           {"tags.center.title", 9, "#"},
    {"Toplu Bul & Değiştir", 8, "⌕"}, {"Katalog Temizleyici", 7, "✦"},
    {"SEO Merkezi", 4, "◎"},          {"Ayarlar", 10, "⚙"},
};

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet("background: #29314E;");
    return line;
}

QWidget* logo_block(QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(16, 18, 16, 12);
    column->setSpacing(0);
    auto* logo = new QLabel(block);
    logo->setObjectName("sidebarLogo");
    const QPixmap image(qs((app_paths().BRANDING_DIR / "kestrova-logo-sidebar.png").string()));
    // A missing or unreadable file gives a null pixmap, and the name is then written as text. The
    // halves are whole numbers: a width of 301 becomes 150.
    if (!image.isNull()) {
        // Every second pixel in both directions.
        logo->setPixmap(image.scaled(image.width() / 2, image.height() / 2, Qt::IgnoreAspectRatio,
                                     Qt::FastTransformation));
    } else {
        logo->setTextFormat(Qt::PlainText);
        logo->setText("Kestrova");
        style_text(logo, "#FFFFFF", nullptr, 20, true);
    }
    column->addWidget(logo, 0, Qt::AlignLeft);
    column->addSpacing(8);
    column->addWidget(text_label(block, "Tessellor", "#FFFFFF", nullptr, 13, true));
    column->addWidget(text_label(block, ui_text("app.local_version", {{"version", APP_VERSION}}), TL_SIDEBAR_MUTED, nullptr, 8, false));
    return block;
}

}  // namespace

// Fills the sidebar from top to bottom: logo, profile card, page buttons, and the block at the
// lower edge. Widgets that other code needs later are stored in members on the way. It is meant
// for one run, as a second would append everything again.
void ManagerApp::_build_sidebar() {
    // The sidebar must already exist and have a QVBoxLayout; the cast does not check it.
    auto* column = static_cast<QVBoxLayout*>(sidebar->layout());
    column->addWidget(logo_block(sidebar));

    // Profile card.
    auto* card_holder = new QWidget(sidebar);
    auto* card_margin = new QVBoxLayout(card_holder);
    card_margin->setContentsMargins(10, 0, 10, 11);
    auto* card = new QFrame(card_holder);
    card->setObjectName("sidebarProfile");
    card->setStyleSheet(QStringLiteral("QFrame#sidebarProfile { background: %1; }").arg(TL_SIDEBAR_CARD));
    auto* card_row = new QHBoxLayout(card);
    card_row->setContentsMargins(10, 8, 10, 8);
    auto* left = new QWidget(card);
    auto* left_column = new QVBoxLayout(left);
    left_column->setContentsMargins(0, 0, 6, 0);
    auto* dot = text_label(left, "●", TL_SIDEBAR_MUTED, nullptr, 12, true);
    left_column->addWidget(dot);
    auto* centre = new QWidget(card);
    auto* centre_column = new QVBoxLayout(centre);
    centre_column->setContentsMargins(0, 0, 0, 0);
    centre_column->setSpacing(1);
    // Both labels start with the current value of their variable and follow it through the
    // subscriptions below, so the profile can change without touching the widgets.
    auto* name = text_label(centre, sidebar_profile_name_var.get(), "#FFFFFF", nullptr, 9, true);
    auto* detail = text_label(centre, sidebar_profile_detail_var.get(), TL_SIDEBAR_MUTED, nullptr, 7, false);
    name->setObjectName("sidebarProfileName");
    detail->setObjectName("sidebarProfileDetail");
    // Lets a long detail text run onto further lines instead of widening the sidebar.
    detail->setWordWrap(true);
    sidebar_profile_name_var.subscribe(name, [name](const std::string& v) { name->setText(qs(v)); });
    sidebar_profile_detail_var.subscribe(detail, [detail](const std::string& v) { detail->setText(qs(v)); });
    centre_column->addWidget(name);
    centre_column->addWidget(detail);
    auto* arrow = text_label(card, "›", TL_SIDEBAR_MUTED, nullptr, 15, true);
    card_row->addWidget(left, 0, Qt::AlignVCenter);
    card_row->addWidget(centre, 1);
    card_row->addWidget(arrow, 0, Qt::AlignVCenter);
    card_margin->addWidget(card);
    column->addWidget(card_holder);

    // Stored before the hook below runs, because the hook's work is to fill this card.
    sidebar_profile_frame = card;
    sidebar_profile_dot = dot;
    sidebar_profile_name_label = name;
    sidebar_profile_detail_label = detail;
    // The frame and everything in it. A widget added to the card has to join this list, or the
    // click filter does not watch it.
    _sidebar_profile_widgets = {card, left, dot, centre, name, detail, arrow};
    // The card is a frame and has no clicked signal, so one filter watches all seven widgets, and
    // a click on the dot, a text or the arrow opens target 6 like a click on the frame.
    auto* clicks = new ClickFilter(card, guard_command(*this, "Hata", [this] { _select_nav(6); }));
    for (QWidget* w : _sidebar_profile_widgets) clicks->watch(w);
    // While the hook is unset, the card keeps the muted dot and the current text of the variables.
    if (hooks.refresh_sidebar_profile) hooks.refresh_sidebar_profile();

    auto* line_holder = new QWidget(sidebar);
    auto* line_margin = new QVBoxLayout(line_holder);
    line_margin->setContentsMargins(15, 0, 15, 8);
    line_margin->addWidget(divider(line_holder));
    column->addWidget(line_holder);

    // Page buttons.
    auto* buttons = new QWidget(sidebar);
    auto* button_column = new QVBoxLayout(buttons);
    button_column->setContentsMargins(9, 0, 9, 0);
    button_column->setSpacing(4);
    // For {"Ürünler", 1, "▣"} the loop makes a button named nav_1 that shows the icon and the
    // translated label, calls _select_nav(1) when clicked and is stored as nav_buttons[1].
    for (const auto& entry : NAV_ENTRIES) {
        const std::string text = std::string(" ") + entry.icon + "   " + ui_text(entry.label);
        auto* button = new QPushButton(button_text(text), buttons);
        button->setObjectName(QStringLiteral("nav_%1").arg(entry.id));
        // The hint keeps the untranslated label without the icon, unlike the button's text.
        button->setProperty(BUTTON_HINT_PROPERTY, entry.label);
        set_widget_style(button, "Sidebar.Nav");
        button->setCursor(Qt::PointingHandCursor);
        const int id = entry.id;
        // The id is captured by value, so each button keeps its own target after the loop ends.
        // The window is the context object, which ends the connection when the window is
        // destroyed.
        QObject::connect(button, &QPushButton::clicked, this, guard_command(*this, "Hata", [this, id] { _select_nav(id); }));
        button_column->addWidget(button);
        nav_buttons[id] = button;
    }
    column->addWidget(buttons);
    // Takes the spare height, which pushes the block added after it to the lower edge.
    column->addStretch(1);

    // Bottom block.
    auto* bottom = new QWidget(sidebar);
    auto* bottom_column = new QVBoxLayout(bottom);
    bottom_column->setContentsMargins(9, 10, 9, 10);
    bottom_column->setSpacing(0);
    bottom_column->addWidget(divider(bottom));
    bottom_column->addSpacing(9);
    support_btn = new QPushButton(button_text("✉  " + ui_text("support.sidebar")), bottom);
    support_btn->setObjectName("sidebarSupport");
    support_btn->setProperty(BUTTON_HINT_PROPERTY, "support.sidebar");
    set_widget_style(support_btn, "Sidebar.Support");
    support_btn->setCursor(Qt::PointingHandCursor);
    // Support and FAQ are built outside the loop and are not entered in nav_buttons; their own
    // members hold them.
    QObject::connect(support_btn, &QPushButton::clicked, this, guard_command(*this, "Hata", [this] { _select_nav(11); }));
    bottom_column->addWidget(support_btn);
    bottom_column->addSpacing(5);
    // The page's own title in each language ("SSS" in Turkish).
    faq_btn = new QPushButton(button_text("?  " + ui_text("faq.title")), bottom);
    faq_btn->setObjectName("sidebarFaq");
    // The hint uses the text "FAQ", not the faq.title key of the button's caption.
    faq_btn->setProperty(BUTTON_HINT_PROPERTY, "FAQ");
    set_widget_style(faq_btn, "Sidebar.Faq");
    faq_btn->setCursor(Qt::PointingHandCursor);
    QObject::connect(faq_btn, &QPushButton::clicked, this, guard_command(*this, "Hata", [this] { _select_nav(12); }));
    bottom_column->addWidget(faq_btn);
    bottom_column->addSpacing(7);

    auto* language_holder = new QWidget(bottom);
    auto* language_column = new QVBoxLayout(language_holder);
    language_column->setContentsMargins(8, 0, 8, 0);
    language_column->setSpacing(4);
    language_column->addWidget(text_label(language_holder, ui_text("sidebar.language"), TL_SIDEBAR_MUTED, nullptr, 8, true));
    sidebar_language_combo = make_combobox(language_holder, {}, nullptr, true);
    sidebar_language_combo->setObjectName("sidebarLanguage");
    // Filled before the subscription, which looks a language up by its shown name.
    for (const auto& display : shell_bridge::language_display_values()) sidebar_language_combo->addItem(qs(display));
    sidebar_language_combo->setMinimumContentsLength(22);
    // Follows choices made in the settings page's language box. The blocker silences the box while
    // its index is set, and an unknown name clears the selection.
    language_var.subscribe(sidebar_language_combo, [combo = sidebar_language_combo](const std::string& v) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(combo->findText(qs(v)));
    });
    // Reacts to the user's choice only, so the index set by the subscription does not apply the
    // language a second time.
    QObject::connect(sidebar_language_combo, &QComboBox::activated, this, [this](int index) {
        guard_command(*this, "Hata", [this, index] {
            // Set before the language is applied, so the settings page's box already shows the
            // same choice by then.
            language_var.set(ss(sidebar_language_combo->itemText(index)));
            _apply_language_choice();
        })();
    });
    language_column->addWidget(sidebar_language_combo);
    bottom_column->addWidget(language_holder);
    column->addWidget(bottom);

    // Comes last, when the page buttons, the bottom buttons and the profile card are all stored in
    // their members. The target is 0, the first page button, unless it was changed before.
    _recolour_sidebar(_active_nav_target);
}

}  // namespace tessellor
