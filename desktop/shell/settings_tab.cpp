// Page 9: the settings.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/card_page.h"
#include "desktop/shell/foundation_bridge.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/settings_actions.h"
#include "desktop/shell/threading.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/full_sync.h"
#include "desktop/store/sync_labels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tessellor {

namespace {

// Passed to make_card by all five cards of this page, so a change here affects them together.
constexpr int SETTINGS_WRAP = 900;

void account_card(ManagerApp& app, QGridLayout* grid, QWidget* inner) {
    Card card = make_card(inner, "settings.account.title", "settings.account.moved", SETTINGS_WRAP);
    auto* row = new QHBoxLayout;
    // Target 6 is the one the sidebar's profile card opens too.
    row->addWidget(make_button(card.frame, "settings.open_profile", [&app] { app._select_nav(6); }, "Primary.TButton"));
    row->addStretch(1);
    card.body->addLayout(row);
    place_card(grid, card, 0, 0, true);
}

// The settings page's language box. It shares language_var with the box in the sidebar: a choice
// in either one sets the variable, and the subscription of the other moves its selection along.
void language_card(ManagerApp& app, QGridLayout* grid, QWidget* inner) {
    Card card = make_card(inner, "settings.language.title", "settings.language.desc", SETTINGS_WRAP);
    auto* combo = make_combobox(card.frame, {}, nullptr, true);
    combo->setObjectName("settingsLanguage");
    // The names go in before the subscription below, so findText has entries to match against.
    for (const auto& display : shell_bridge::language_display_values()) combo->addItem(qs(display));
    combo->setMinimumContentsLength(28);
    // The width follows the 28 characters set above, not the longest name, so the list's content
    // does not change the layout.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    app.language_var.subscribe(combo, [combo](const std::string& v) {
        const QSignalBlocker block(combo);
        // A name that is not in the list gives index -1, which leaves the box with no selection.
        // The blocker keeps this move from being announced as a change of the box.
        combo->setCurrentIndex(combo->findText(qs(v)));
    });
    // activated comes only from the user's choice, not from setCurrentIndex, so following the
    // variable cannot start the language command again. It also comes when the user picks the
    // entry already shown.
    QObject::connect(combo, &QComboBox::activated, combo, [&app, combo](int index) {
        // guard_command returns a callable, and the trailing () runs it at once: the index is
        // known only inside this slot, so the command is wrapped here and not when connecting.
        guard_command(app, "Hata", [&app, combo, index] {
            // The variable is set first because _apply_language_choice takes no argument for the
            // chosen language.
            app.language_var.set(ss(combo->itemText(index)));
            app._apply_language_choice();
        })();
    });
    auto* row = new QHBoxLayout;
    row->addWidget(combo);
    row->addStretch(1);
    card.body->addLayout(row);
    place_card(grid, card, 1, 0, false);
}

// Adds the row to the card before returning it, so callers only append their controls after the
// label and must not add the row again.
QHBoxLayout* labelled_row(Card& card, const std::string& label) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(text_label(card.frame, ui_text(label), TL_TEXT, TL_CARD, 9, false));
    card.body->addLayout(row);
    return row;
}

// Loads each stored preference into its control first and connects the handler afterwards, so
// building the page does not write the preferences. Each later change by the user is saved at once
// through _save_preference_for_app.
void behaviour_card(ManagerApp& app, QGridLayout* grid, QWidget* inner) {
    Card card = make_card(inner, "settings.behavior.title", "settings.behavior.desc", SETTINGS_WRAP);

    auto* load_cache = make_checkbutton(card.frame, "settings.sync.load_cache");
    load_cache->setObjectName("settingsLoadCache");
    // Without a stored value the option counts as on.
    app.load_cache_on_start_var.set(json::get_bool(app.store_profile, "load_cache_on_start", true));
    load_cache->setChecked(app.load_cache_on_start_var.get());
    // Connected after setChecked, which emits toggled when it changes the state; the other order
    // would save the preference during the build.
    QObject::connect(load_cache, &QCheckBox::toggled, load_cache, [&app](bool on) {
        app.load_cache_on_start_var.set(on);
        _save_preference_for_app(app, "load_cache_on_start", on);
    });
    card.body->addWidget(load_cache);

    auto* write_safety = make_checkbutton(card.frame, "settings.write_safety");
    write_safety->setObjectName("settingsWriteSafety");
    // Ticked and disabled, with no handler: the box only displays this rule, and no preference is
    // read or written for it.
    write_safety->setChecked(true);
    write_safety->setEnabled(false);
    card.body->addWidget(write_safety);

    auto* startup_row = labelled_row(card, "settings.startup.label");
    // The variable holds the translated text, not the stored word, and is filled before the box is
    // bound to it. A stored "last" shows the text of settings.startup.last; any other value shows
    // that of settings.startup.dashboard.
    app.startup_page_var.set(startup_page_display(json::get_string(app.store_profile, "startup_page")));
    auto* startup = make_combobox(card.frame, {"settings.startup.dashboard", "settings.startup.last"},
                                  &app.startup_page_var, true);
    startup->setObjectName("settingsStartupPage");
    startup->setMinimumContentsLength(22);
    startup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QObject::connect(startup, &QComboBox::activated, startup, [&app, startup](int index) {
        // Turns the shown text back into the stored word. Picking the text of
        // settings.startup.last saves "last", and the other entry saves "dashboard". This relies
        // on the items being in the language that ui_text uses at that moment.
        _save_preference_for_app(app, "startup_page",
                                 json::value(startup_page_value_for_display(ss(startup->itemText(index))).c_str()));
    });
    startup_row->addWidget(startup);
    startup_row->addStretch(1);

    auto* output_row = labelled_row(card, "settings.output.label");
    output_row->addWidget(make_button(card.frame, "settings.output.choose", [&app] { choose_output(app); }));
    auto* output_path = text_label(card.frame, app.output_var.get(), TL_MUTED, TL_CARD, 8, false);
    output_path->setObjectName("settingsOutputPath");
    // The label starts with the current folder and then follows output_var, so choose_output needs
    // no access to it.
    app.output_var.subscribe(output_path, [output_path](const std::string& v) { output_path->setText(qs(v)); });
    // The stretch gives the path all the width the label and button leave over.
    output_row->addWidget(output_path, 1);
    place_card(grid, card, 1, 1, false);
}

// Shows one sync status under a bold heading. The text comes from value, which is held by
// reference and must outlive the box; the callers pass members of the application object.
QFrame* status_box(QWidget* parent, const std::string& label, TextVar& value) {
    auto* box = new QFrame(parent);
    box->setObjectName("settingsSyncStatus");
    // The selector names the object because QLabel is itself a QFrame: a plain QFrame rule would
    // reach the labels inside as well. All three boxes carry the same name and so share the rule.
    box->setStyleSheet("QFrame#settingsSyncStatus { background: #F3F7F5; }");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    column->addWidget(text_label(box, ui_text(label), TL_TEXT, "#F3F7F5", 9, true));
    auto* shown = text_label(box, value.get(), TL_MUTED, "#F3F7F5", 8, false);
    value.subscribe(shown, [shown](const std::string& v) { shown->setText(qs(v)); });
    column->addWidget(shown);
    return box;
}

void sync_card(ManagerApp& app, QGridLayout* grid, QWidget* inner) {
    Card card = make_card(inner, "settings.sync.title", "settings.sync.desc.simple", SETTINGS_WRAP);
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(8);
    // Equal stretch factors keep the three boxes at the same share of the row, whatever their
    // texts.
    boxes->addWidget(status_box(card.frame, "Ürünler", app.settings_sync_product_var), 1);
    boxes->addWidget(status_box(card.frame, "Koleksiyonlar", app.settings_sync_collection_var), 1);
    boxes->addWidget(status_box(card.frame, "Görseller", app.settings_sync_media_var), 1);
    card.body->addLayout(boxes);
    auto* row = new QHBoxLayout;
    // Kept in the application object so code outside this page can reach the button.
    app.settings_sync_now_btn = make_button(card.frame, "Shopify ile Şimdi Senkronize Et",
                                            [&app] { _settings_sync_all_for_app(app); }, "Primary.TButton");
    app.settings_sync_now_btn->setObjectName("settingsSyncNow");
    row->addWidget(app.settings_sync_now_btn);
    row->addStretch(1);
    card.body->addLayout(row);
    auto* rule = text_label(card.frame, ui_text("settings.sync.rule"), TL_GREEN, TL_GREEN_SOFT, 9, true, 1050);
    rule->setContentsMargins(8, 6, 8, 6);
    card.body->addWidget(rule);
    place_card(grid, card, 2, 0, true);
}

void local_data_card(ManagerApp& app, QGridLayout* grid, QWidget* inner) {
    Card card = make_card(inner, "settings.local.title", "settings.local.desc", SETTINGS_WRAP);
    card.body->addWidget(text_label(card.frame,
                                    ui_text("Yerel önbellek yalnız bu bilgisayardaki hızlı kopyadır. Temizlemek "
                                            "Shopify'daki ürünleri silmez."),
                                    TL_MUTED, TL_CARD, 9, false, 760));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The folder is created before the opener runs on a worker, so a refusal by the opener shows
    // up only after this click has returned.
    row->addWidget(make_button(card.frame, "settings.local.open", [&app] { _open_data_folder_for_app(app); }));
    auto* clear = make_button(card.frame, "settings.local.clear", [&app] { _clear_local_catalog_cache_for_app(app); },
                              "Danger.TButton");
    clear->setObjectName("settingsClearCache");
    row->addWidget(clear);
    row->addStretch(1);
    card.body->addLayout(row);
    place_card(grid, card, 3, 0, true);
}

// A plain frame and not a card, so it goes into the grid directly instead of through place_card.
void version_strip(ManagerApp& app, QGridLayout* grid, QWidget* inner) {
    auto* strip = new QFrame(inner);
    strip->setObjectName("settingsVersionStrip");
    strip->setStyleSheet(
        QStringLiteral("QFrame#settingsVersionStrip { background: #EEF2F1; border: 1px solid %1; }").arg(TL_BORDER));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(14, 8, 14, 8);
    row->addWidget(text_label(strip, ui_text("settings.compact_status", {{"version", APP_VERSION}}), TL_GREEN,
                              "#EEF2F1", 9, true));
    row->addStretch(1);
    // The hook is tested again at the click, since it can have been cleared after the page was
    // built.
    app.settings_update_check_btn = make_button(strip, "update.check", [&app] {
        if (app.manual_update_check) app.manual_update_check();
    });
    app.settings_update_check_btn->setObjectName("settingsUpdateCheck");
    // Decided once, while the page is built: manual_update_check has to be set before that, or the
    // button stays disabled until other code enables it.
    app.settings_update_check_btn->setEnabled(static_cast<bool>(app.manual_update_check));
    row->addWidget(app.settings_update_check_btn);
    // Row 4, column 0, one row high and two columns wide: the strip runs under both card columns.
    grid->addWidget(strip, 4, 0, 1, 2);
}

}  // namespace

// Builds the page from the outside in: banner, body with side margins, scroll area, then the grid.
// Row 0 holds the account card, row 1 the language and behaviour cards side by side, row 2 the
// sync card, row 3 the local data card and row 4 the version strip. A new row has to move the
// stretch row below it.
void _build_settings_tab(ManagerApp& app) {
    QWidget* page = app._add_page("Ayarlar");
    app._build_page_banner(page, "Ayarlar", "settings.subtitle.v050", {},
                           [&app] { _show_page_help_for_app(app, "settings"); });
    auto* body = new QWidget(page);
    auto* margin = new QVBoxLayout(body);
    margin->setContentsMargins(14, 0, 14, 0);
    // QLayout::addWidget takes no stretch factor, hence the cast. It is unchecked, so _add_page
    // must give the page a box layout. The factor 1 hands the body the height left under the
    // banner.
    static_cast<QBoxLayout*>(page->layout())->addWidget(body, 1);
    const ScrollPage scroll = make_scroll_page(body, TL_BG);
    QGridLayout* grid = two_column_grid(scroll);
    account_card(app, grid, scroll.inner);
    language_card(app, grid, scroll.inner);
    behaviour_card(app, grid, scroll.inner);
    sync_card(app, grid, scroll.inner);
    local_data_card(app, grid, scroll.inner);
    version_strip(app, grid, scroll.inner);
    // Row 5 is empty and takes the spare height, so the cards stay together at the top of a tall
    // window.
    grid->setRowStretch(5, 1);
    bind_wheel_when_idle(scroll);
    // Called after the sync card is built, so its boxes already follow their variables.
    _refresh_sync_status_labels(app);
}

}  // namespace tessellor
