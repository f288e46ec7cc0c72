// Renders every page and the shell's windows to PNG files in the build
// folder (build/screenshots/) so they can be looked at.
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/base/store_profile.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/shell/external_links.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/tooltips.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace tessellor {
namespace {

// Builds the real window in a temporary data folder, steers it to a page, window or box, and saves
// a picture of each. The language is configured and stored before each ManagerApp is built, and
// events are pumped where a picture depends on a change just made. The checks mainly confirm that
// the right page or window is in front, so that a picture does not end up under the wrong name;
// how it looks is left to the person viewing it. Modal boxes are captured by a timer that is
// queued before they open.
void save(QWidget* widget, const std::string& name) { testing::save_screenshot(widget, name); }

void save_over(ManagerApp& app, QWidget* top, const std::string& name) { testing::save_screenshot_over(&app, top, name); }

TEST(ShellScreenshots, EveryPageFromTheSidebarAndTheShellWindows) {
    tessellor::testing::TempDataDir data;
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    save_store_profile(json::object{{"language", "tr"}});
    ManagerApp app;
    app.show();
    // The window must be on screen before it is clicked and captured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));

    // page, sidebar widget that leads to it, file name
    const std::tuple<int, QPushButton*, const char*> pages[] = {
        {0, app.nav_buttons.at(0), "page_00_dashboard"},   {2, app.nav_buttons.at(1), "page_02_products"},
        {3, app.nav_buttons.at(5), "page_03_media"},       {4, app.nav_buttons.at(9), "page_04_tags"},
        {5, app.nav_buttons.at(8), "page_05_bulk"},        {6, app.nav_buttons.at(7), "page_06_cleaner"},
        {7, app.nav_buttons.at(4), "page_07_seo"},         {9, app.nav_buttons.at(10), "page_09_settings"},
        {10, app.support_btn, "page_10_support"},          {11, app.faq_btn, "page_11_faq"},
    };
    for (const auto& [page, button, name] : pages) {
        // The position in nav_buttons is not the page index: button 4 has to open page 7. The
        // check after the click stops the test before a wrong page is saved under this name.
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(app.tabs->currentIndex(), page) << name;
        save(&app, name);
    }
    QTest::mouseClick(app.sidebar_profile_name_label, Qt::LeftButton);  // the profile card leads to the account page
    ASSERT_EQ(app.tabs->currentIndex(), 8);
    save(&app, "page_08_account");
    app._select_nav(3);  // collections: reached from cross-links only
    ASSERT_EQ(app.tabs->currentIndex(), 1);
    save(&app, "page_01_collections");
    // Pages 0 to 11: ten from the table, the account page and the collections. A page added later
    // fails here until it gets a picture too.
    EXPECT_EQ(app.tabs->count(), 12);

    // One row for each kind of state, running, completed and failed, so the activity window shows
    // them together.
    app.activity_add("Ürünler senkronize ediliyor", "Sayfa 3/12", "İŞLENİYOR", "25%");
    app.activity_add("Koleksiyon güncellendi", "Yaz Sezonu", "TAMAMLANDI", "100%");
    app.activity_add("Görsel güncellemesi", "Kullanıcı hatası", "HATA", "—");
    // Lets the new rows reach the widgets before the window is opened and captured.
    testing::pump();
    app._show_activity_window();
    save(app.activity_window.data(), "window_activity");
    app.activity_window->close();

    _show_page_help_for_app(app, "dashboard");
    // The help function hands back no window here, so it is found among the top-level widgets by
    // its object name. The loop walks a list returned by value, so closing a window does not
    // disturb it.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "tlHelpWindow" && w->isVisible()) {
            save(w, "window_help_dashboard");
            w->close();
        }
    }

    // Hover hints: a short one on one line, a long one wrapped at 330 pixels.
    for (const auto& [text, name] : {std::pair{ui_text("tooltip.sync"), "window_hint_short"},
                                     std::pair{ui_text("tooltip.generic", {{"action", "Bu Mağazanın Önbelleğini Temizle"}}) +
                                                   " " + ui_text("tooltip.apply"),
                                               "window_hint_long"}}) {
        // The hint is created without a parent, so the unique_ptr owns it and deletes it before
        // the next one is made.
        std::unique_ptr<QLabel> hint(make_hint_window(QString::fromStdString(text)));
        hint->show();
        save(hint.get(), name);
    }

    // The returned value identifies this run and is needed to close it. The plain window is closed
    // before the second run starts, as both are reached through the same _busy_progress_win.
    auto plain = _busy_progress_start_for_app(app, "Excel Hazırlanıyor", "Satırlar hazırlanıyor…", 5.0);
    save(app._busy_progress_win.data(), "window_busy_plain");
    _busy_progress_close_for_app(app, plain);
    auto busy = _busy_progress_start_for_app(app, "Ürünler Senkronize Ediliyor",
                                             "Ürünler okunuyor • sayfa 4/10. Bu işlem katalog büyüklüğüne göre "
                                             "birkaç dakika sürebilir.",
                                             42.0, true, true);
    save(app._busy_progress_win.data(), "window_busy_cancellable");
    save_over(app, app._busy_progress_win.data(), "main_with_busy_window");
    _busy_progress_close_for_app(app, busy);
}

// The named styles side by side on one page: banner with chips, card
// sections, buttons, a card frame, a list, a text field and a combo box.
TEST(ShellScreenshots, StyleGallery) {
    tessellor::testing::TempDataDir data;
    i18n::configure(app_paths().LOCALES_DIR, "tr");
    save_store_profile(json::object{{"language", "tr"}});
    ManagerApp app;
    app.show();
    QWidget* page = app._add_page("Galeri");
    // The sample figures agree with each other: 37 and 1.213 add up to 1.250, with the dot as
    // Turkish thousands separator.
    TextVar total{"1.250"}, attention{"37"}, good{"1.213"};
    app._build_page_banner(page, "SEO Merkezi", "Ürün, koleksiyon ve görsellerin SEO puanları.",
                           {{"Toplam", &total, TL_BRAND_BLUE}, {"Dikkat", &attention, TL_WARNING},
                            {"İyi", &good, "#2E9E5B"}},
                           [] {});
    const auto frames = app._build_card_sections(
        page, {{"product", "Ürünler", "37 kayıt dikkat istiyor"}, {"collection", "Koleksiyonlar", "4 kayıt"},
               {"image", "Görseller", "12 kayıt"}},
        "seo");
    // The key must match one of the section ids passed above; at() throws for an unknown one.
    auto* body = frames.at("product");
    auto* column = new QVBoxLayout(body);
    auto* actions = new QHBoxLayout;
    actions->addWidget(make_button(body, "Shopify'a Uygula", {}, "Primary.TButton"));
    actions->addWidget(make_button(body, "Temizle", {}, "Danger.TButton"));
    // No style name is passed, so this button shows the default look beside the primary and danger
    // ones.
    actions->addWidget(make_button(body, "Detaylı Filtreler"));
    // The same text and style as the first button, so the enabled and disabled looks can be
    // compared directly.
    auto* disabled = make_button(body, "Shopify'a Uygula", {}, "Primary.TButton");
    disabled->setEnabled(false);
    actions->addWidget(disabled);
    actions->addWidget(new QLineEdit("arama"));
    QComboBox* combo = make_combobox(body, {"Tümü", "Aktif", "Taslak"});
    combo->setCurrentIndex(0);
    actions->addWidget(combo);
    // The stretch takes the spare width, which keeps the controls together at the left.
    actions->addStretch(1);
    column->addLayout(actions);
    auto* card = make_label_frame(body, "Kart başlığı", "Card.TLabelframe");
    auto* card_column = new QVBoxLayout(card);
    auto* tree = new QTreeWidget(card);
    tree->setColumnCount(3);
    set_heading(tree, 0, "Durum");
    set_heading(tree, 1, "İşlem");
    set_heading(tree, 2, "İlerleme");
    // Each item is given the tree as its parent, which adds it as a row and makes the tree its
    // owner.
    for (int i = 0; i < 5; ++i) new QTreeWidgetItem(tree, QStringList{"☐", QString("Ürün %1").arg(i), "85/100"});
    // Selecting the second row puts the selected and the normal look in one picture.
    tree->topLevelItem(1)->setSelected(true);
    card_column->addWidget(tree);
    // The stretch factor of 1 gives the card the height that the row of buttons leaves over.
    column->addWidget(card, 1);
    app._select_nav(4);
    // The gallery is put in front directly through the tab stack. This must come after
    // _select_nav(4), which would otherwise bring the SEO page back over it.
    app.tabs->setCurrentWidget(page);
    testing::pump();
    save(&app, "style_gallery");
}

// The pages a new user meets first, at the smallest window, the first size
// and a full screen, in both languages.
TEST(ShellScreenshots, FirstPagesAtThreeSizesInBothLanguages) {
    // The numbers are sidebar ids for _select_nav(), not page indexes: 6 is the account, whose
    // page index is 8.
    const std::pair<int, const char*> pages[] = {
        {0, "dashboard"}, {6, "account"}, {10, "settings"}, {11, "support"}, {12, "faq"},
    };
    const std::pair<int, int> sizes[] = {{1180, 760}, {1440, 900}, {1920, 1080}};
    for (const char* language : {"tr", "en"}) {
        for (const auto& [width, height] : sizes) {
            // Every combination gets a fresh folder and window, so no state carries over: two
            // languages by three sizes make 6 windows, and five pages in each make 30 pictures.
            tessellor::testing::TempDataDir data;
            i18n::configure(app_paths().LOCALES_DIR, language);
            save_store_profile(json::object{{"language", language}});
            ManagerApp app;
            app.resize(width, height);
            app.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
            const std::string size = std::to_string(width) + "x" + std::to_string(height);
            for (const auto& [sidebar_id, name] : pages) {
                app._select_nav(sidebar_id);
                testing::pump();
                // The parts join to names such as "size_tr_1180x760_dashboard", which differ for
                // each picture, so none overwrites another.
                save(&app, std::string("size_") + language + "_" + size + "_" + name);
            }
        }
    }
}

// The help window of every page that has one, in both languages.
TEST(ShellScreenshots, HelpWindowsOfEveryPageInBothLanguages) {
    for (const char* language : {"tr", "en"}) {
        tessellor::testing::TempDataDir data;
        i18n::configure(app_paths().LOCALES_DIR, language);
        save_store_profile(json::object{{"language", language}});
        ManagerApp app;
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
        for (const char* page : {"dashboard", "collection", "product", "media", "cleaner", "seo", "settings"}) {
            _show_page_help_for_app(app, page);
            testing::pump();
            int shown = 0;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // Hidden windows are skipped because a closed help window may still be listed
                // among the top-level widgets.
                if (w->objectName() != "tlHelpWindow" || !w->isVisible()) continue;
                ++shown;
                save(w, std::string("window_help_") + language + "_" + page);
                // Closing it here keeps the count for the next page right.
                w->close();
            }
            // Exactly one is expected: with none there is no picture, and a second would have been
            // saved under the same name.
            EXPECT_EQ(shown, 1) << page;
        }
    }
    // The configured language outlives this test's windows, so it is set back to Turkish for
    // whatever runs next in the process.
    i18n::configure(app_paths().LOCALES_DIR, "tr");
}

// The boxes a failure opens, in both languages: a refusal of the account
// service (with its details shown) and a link nothing could open.
TEST(ShellScreenshots, FailureBoxesInBothLanguages) {
    for (const char* language : {"tr", "en"}) {
        tessellor::testing::TempDataDir data;
        i18n::configure(app_paths().LOCALES_DIR, language);
        save_store_profile(json::object{{"language", language}});
        ManagerApp app;
        app.show();
        const std::string prefix = std::string("box_") + language + "_";
        const auto grab_next_box = [&](const std::string& name, bool open_details) {
            // A modal box blocks its caller until it is closed, so the capture has to be queued
            // beforehand; the timer then fires inside the box's own event loop. The name is copied
            // because the reference parameter may be gone by that time.
            QTimer::singleShot(0, [&, name, open_details] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr) << name;
                for (QAbstractButton* button : box->buttons()) {
                    // Qt gives the button that unfolds the details the action role, so clicking it
                    // shows them before the picture is taken.
                    if (open_details && box->buttonRole(button) == QMessageBox::ActionRole) button->click();
                }
                testing::pump();
                save(box, prefix + name);
                // Ends the box's event loop; without the click, the call that opened the box would
                // not return.
                box->button(QMessageBox::Ok)->click();
            });
        };
        // Has to come before the call that opens the box, because that call returns only once the
        // queued function has closed it.
        grab_next_box("service_refusal", true);
        showerror_for_failure(&app, "Senkronizasyon", "Kestrova backend HTTP 422: query cost exceeds the plan");
        // An opener that returns false stands for a system on which nothing could open the link.
        // The earlier opener is put back below, so later tests are not affected.
        const UrlOpener previous = set_url_opener([](const std::string&) { return false; });
        grab_next_box("link_not_opened", false);
        // Runs into the failing opener and opens the box that the queued capture saves and closes.
        _support_feedback_mail_for_app(app);
        set_url_opener(previous);
    }
    i18n::configure(app_paths().LOCALES_DIR, "tr");
}

}  // namespace
}  // namespace tessellor
