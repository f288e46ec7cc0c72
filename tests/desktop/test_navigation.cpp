/*
 * Drives the main window's page switching, start page and language choice against a temporary data
 * folder, checking both the widgets and the saved store profile. Two numberings are in play:
 * `_select_nav` takes a sidebar id, while `tabs`, `_active_nav_target` and the saved
 * `last_nav_target` hold page indexes, so id 3 shows page 1. A switch changes the in-memory
 * profile at once and the file only later, which is why tests pump events until the file agrees.
 * Tests about starting up write the profile first and construct `ManagerApp` afterwards, since the
 * constructor picks the page and language from it.
 */
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_scaffolding.h"
#include "desktop/shell/tooltips.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tessellor {
namespace {

// A widget on which `tlActive` was never set also reads as false, because an invalid QVariant
// converts to false.
bool active(QWidget* w) { return w->property("tlActive").toBool(); }

// Returns the first entry whose text contains "English", case-sensitively, or -1 when there is
// none; -1 would clear a combo box's selection.
int english_index(QComboBox* box) {
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).contains("English")) return i;
    }
    return -1;
}

TEST(SidebarIds, MapToTheirPagesAndBack) {
    // The last five pairs fall back to page 0: id 2 has no page of its own, and 13, -1 and 99 lie
    // outside the sidebar's range.
    const std::pair<int, int> table[] = {{0, 0}, {1, 2},  {3, 1},   {4, 7},   {5, 3},  {6, 8},  {7, 6},
                                         {8, 5}, {9, 4},  {10, 9},  {11, 10}, {12, 11}, {2, 0}, {13, 0},
                                         {-1, 0}, {99, 0}};
    for (const auto& [id, page] : table) EXPECT_EQ(page_for_sidebar_id(id), page) << id;
    // Only page to id to page is a round trip. The other direction loses information, since id 2
    // gives page 0, which ids 0 and 13 give too.
    for (int page = 0; page < 12; ++page) EXPECT_EQ(page_for_sidebar_id(sidebar_id_for_page(page)), page) << page;
}

// The page switch reaches the file after the preferences' quiet time.
bool saved_page_becomes(std::int64_t page) {
    // Reads the file afresh at every poll. The default of -1 keeps a missing key from passing for
    // page 0, the dashboard.
    return tessellor::testing::pump_until([&] { return json::get_int(load_store_profile(), "last_nav_target", -1) == page; });
}

class NavigationTest : public ::testing::Test {
protected:
    // Declared before `app` so that the folder exists when the window is constructed and outlives
    // it, as members are destroyed in reverse order.
    tessellor::testing::TempDataDir data;
    ManagerApp app;
};

TEST_F(NavigationTest, SelectingAPageShowsItHighlightsItsButtonAndSavesIt) {
    app._select_nav(3);  // collections: no page button of its own
    EXPECT_EQ(app.tabs->currentIndex(), 1);
    EXPECT_EQ(app._active_nav_target, 1);
    for (const auto& [id, button] : app.nav_buttons) EXPECT_FALSE(active(button)) << id;
    // The profile in memory already holds the new page here, without any wait; the next line waits
    // for the file.
    EXPECT_EQ(json::get_int(app.store_profile, "last_nav_target"), 1);
    EXPECT_TRUE(saved_page_becomes(1));

    // Id 6 is page 8, the account page, whose highlight sits on the profile frame instead of a
    // page button. Moving on to id 11 must clear it again.
    app._select_nav(6);
    EXPECT_TRUE(active(app.sidebar_profile_frame));
    app._select_nav(11);
    EXPECT_TRUE(active(app.support_btn));
    EXPECT_FALSE(active(app.sidebar_profile_frame));
    app._select_nav(1);
    EXPECT_TRUE(active(app.nav_buttons.at(1)));
    EXPECT_FALSE(active(app.support_btn));
    EXPECT_TRUE(saved_page_becomes(2));
}

TEST_F(NavigationTest, TheLeavePageCheckCanKeepThePageAndThePreference) {
    app._select_nav(1);
    std::pair<int, int> asked{-1, -1};
    // The hook receives page indexes, not sidebar ids: with page 2 shown, asking for id 5 gives
    // {2, 3}. Returning false cancels the switch before the tab, the active target or the
    // preference changes.
    app.hooks.pending_nav_warning = [&](int shown, int next) {
        asked = {shown, next};
        return false;
    };
    app._select_nav(5);
    EXPECT_EQ(asked, std::make_pair(2, 3));
    EXPECT_EQ(app.tabs->currentIndex(), 2);
    EXPECT_EQ(app._active_nav_target, 2);
    EXPECT_EQ(json::get_int(app.store_profile, "last_nav_target"), 2);
    EXPECT_TRUE(saved_page_becomes(2));
}

TEST_F(NavigationTest, ShownPagesAskTheirOwnersToRefresh) {
    std::vector<std::string> calls;
    app.hooks.refresh_dashboard = [&] { calls.push_back("dashboard"); };
    app.hooks.refresh_account_ui = [&] { calls.push_back("account"); };
    app.hooks.refresh_nav_target_if_dirty = [&](int page) { calls.push_back("dirty " + std::to_string(page)); };
    // These ids lead to pages 0, 8, 2, 3, 6, 7, 1, 5 and 0. Page 5 calls none of the three hooks,
    // so nine selections leave eight entries.
    for (int id : {0, 6, 1, 5, 7, 4, 3, 8, 0}) app._select_nav(id);
    const std::vector<std::string> expected = {"dashboard", "account", "dirty 2", "dirty 3", "dirty 6",
                                               "dirty 7",   "dirty 1", "dashboard"};
    EXPECT_EQ(calls, expected);
}

TEST_F(NavigationTest, AFailingPageRefreshBecomesAnErrorBoxNotACrash) {
    tessellor::testing::BoxRecorder boxes;
    // Qt does not support exceptions that escape a slot, so the click handler has to catch this
    // one. The test uses real clicks rather than `_select_nav` to pass through that handler, and
    // the dashboard is shown even though its refresh failed.
    app.hooks.refresh_dashboard = [] { throw std::runtime_error("pano okunamadı"); };
    app.nav_buttons.at(1)->click();
    app.nav_buttons.at(0)->click();
    EXPECT_EQ(app.tabs->currentIndex(), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].kind, MessageBoxKind::error);
    EXPECT_EQ(boxes.boxes()[0].message, "pano okunamadı");
}

TEST(StartPage, ComesFromThePreferences) {
    // Each case is startup mode, saved page, expected page. Only "last" uses the saved page, and
    // it accepts the number as text ("3"); 12 is one past the last page, so like -1, "x" and null
    // it gives page 0.
    const std::tuple<const char*, json::value, int> cases[] = {
        {"last", 8, 8},    {"last", 12, 0},       {"last", -1, 0}, {"last", "x", 0},
        {"last", "3", 3},  {"last", nullptr, 0}, {"dashboard", 8, 0}, {"other", 5, 0},
    };
    for (const auto& [startup, last, page] : cases) {
        tessellor::testing::TempDataDir data;
        json::object profile{{"startup_page", startup}, {"last_nav_target", last}, {"keep_me", "yes"}};
        save_store_profile(profile);
        ManagerApp app;
        EXPECT_EQ(app.tabs->currentIndex(), page) << startup << " " << json::dump_line(last);
        // The page actually shown ends up in the file, so a saved 12 is replaced by 0.
        EXPECT_TRUE(saved_page_becomes(page)) << startup << " " << json::dump_line(last);
        const auto stored = load_store_profile();
        EXPECT_EQ(json::get_string(stored, "keep_me"), "yes");  // unknown keys travel along
    }
}

TEST(StartUp, TheOldConnectionFileGoesAndTheSessionStays) {
    tessellor::testing::TempDataDir data;
    std::filesystem::create_directories(app_paths().DATA_DIR);
    // The temporary streams close at the end of their statements, so both files are complete
    // before the window starts.
    std::ofstream(app_paths().CONFIG_PATH) << "{\"shop\": \"eski.myshopify.com\"}";
    std::ofstream(app_paths().ACCOUNT_SESSION_PATH) << "{}";
    ManagerApp app;
    EXPECT_FALSE(std::filesystem::exists(app_paths().CONFIG_PATH));
    EXPECT_TRUE(std::filesystem::exists(app_paths().ACCOUNT_SESSION_PATH));
}

TEST(DetailFilters, ToggleTwiceReturnsToTheStart) {
    tessellor::testing::TempDataDir data;
    ManagerApp app;
    auto& filters = app._detail_filters["product"];
    auto* details = new QFrame(app.tabs->widget(2));
    details->hide();
    auto* toggle = new QPushButton("Detaylı Filtreler", app.tabs->widget(2));
    filters.details = details;
    filters.toggle = toggle;
    // `isVisible` is true only when the ancestors are visible too, so the window must be shown and
    // page 2, the parent of `details`, selected before the checks below mean anything.
    app.show();
    app._select_nav(1);
    _toggle_detail_filters(app, "product");
    EXPECT_TRUE(filters.expanded);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(toggle->text().toStdString(), "Filtreleri Gizle");
    _toggle_detail_filters(app, "product");
    EXPECT_FALSE(filters.expanded);
    EXPECT_FALSE(details->isVisible());
    EXPECT_EQ(toggle->text().toStdString(), "Detaylı Filtreler");
}

// The packs built beside the program: Turkish and English.
class LanguageSwitchTest : public ::testing::Test {
protected:
    void SetUp() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
    // The interface language is shared by the whole process, so a test that started in English
    // must not leave it to the next one.
    void TearDown() override { set_ui_language("tr"); }
    tessellor::testing::TempDataDir data;
};

TEST_F(LanguageSwitchTest, DecliningTheRestartKeepsTheInterfaceAndTheSavedChoice) {
    save_store_profile(json::object{{"language", "tr"}});
    ManagerApp app;
    QComboBox* box = app.sidebar_language_combo;
    ASSERT_GE(box->count(), 2);
    tessellor::testing::BoxRecorder boxes(MessageBoxAnswer::no);

    const int current = box->currentIndex();
    // `setCurrentIndex` does not emit `activated`, which Qt reserves for a user's choice, so these
    // tests emit it themselves.
    box->activated(current);  // the language in use: nothing happens
    EXPECT_TRUE(boxes.boxes().empty());

    const int english = english_index(box);
    ASSERT_GE(english, 0);
    box->setCurrentIndex(english);
    box->activated(english);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].kind, MessageBoxKind::yes_no);
    EXPECT_EQ(boxes.boxes()[0].title, "Dil Değişikliği");
    EXPECT_EQ(box->currentIndex(), current);  // restored
    EXPECT_EQ(app.language_code, "tr");
    // The saved choice and the running window differ on purpose here: the file already says "en"
    // for the next start, while this session stays Turkish.
    EXPECT_EQ(json::get_string(load_store_profile(), "language"), "en");
}

TEST_F(LanguageSwitchTest, AFailedSaveOfTheLanguagePutsTheOldOneBackInTheBoxesAndInMemory) {
    save_store_profile(json::object{{"language", "tr"}});
    ManagerApp app;
    auto* settings_box = app.tabs->widget(9)->findChild<QComboBox*>("settingsLanguage");
    ASSERT_NE(settings_box, nullptr);
    const QString turkish = settings_box->currentText();
    tessellor::testing::BoxRecorder boxes;

    // The preferences file cannot be replaced while a folder stands in its place.
    const auto profile = app_paths().STORE_PROFILE_PATH;
    std::filesystem::remove(profile);
    // The inner folder keeps the outer one from being empty, so a plain remove cannot clear it out
    // of the way either.
    std::filesystem::create_directories(profile / "blocked");
    const int english = english_index(settings_box);
    ASSERT_GE(english, 0);
    settings_box->setCurrentIndex(english);
    settings_box->activated(english);

    EXPECT_TRUE(boxes.boxes().empty());  // no restart question
    EXPECT_EQ(app.language_code, "tr");
    EXPECT_EQ(json::get_string(app.store_profile, "language"), "tr");
    EXPECT_EQ(app.language_var.get(), turkish.toStdString());
    EXPECT_EQ(settings_box->currentText(), turkish);
    EXPECT_EQ(app.sidebar_language_combo->currentText(), turkish);

    // The next saved preference (a page click) does not carry the new language.
    std::filesystem::remove_all(profile);
    app._select_nav(10);
    // The profile was deleted above, so this wait also ensures that a new file exists before its
    // language is read.
    EXPECT_TRUE(saved_page_becomes(9));
    EXPECT_EQ(json::get_string(load_store_profile(), "language"), "tr");
}

TEST_F(LanguageSwitchTest, TheDashboardCardsAndTheSettingsLanguageBoxAreGuarded) {
    save_store_profile(json::object{{"language", "tr"}});
    ManagerApp app;
    app.show();
    std::vector<std::string> errors;
    const auto previous = set_message_box_handler([&](MessageBoxKind kind, const std::string&, const std::string& m) {
        // Questions throw while error boxes are recorded, which imitates a restart question that
        // cannot be opened; the failure should then arrive as an error box of its own.
        if (kind != MessageBoxKind::error) throw std::runtime_error("soru açılamadı");
        errors.push_back(m);
        return MessageBoxAnswer::yes;
    });

    app.hooks.refresh_nav_target_if_dirty = [](int) { throw std::runtime_error("liste çizilemedi"); };
    QWidget* card = nullptr;
    for (QWidget* w : app.tabs->widget(0)->findChildren<QWidget*>("dashboardCard")) {
        // The dashboard cards share one object name and are told apart by their sidebar id; id 3
        // is page 1.
        if (w->property("tlSidebarId").toInt() == 3) card = w;
    }
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(app.tabs->currentIndex(), 1);

    auto* settings_box = app.tabs->widget(9)->findChild<QComboBox*>("settingsLanguage");
    const int english = english_index(settings_box);
    settings_box->setCurrentIndex(english);
    settings_box->activated(english);  // the restart question fails to open

    set_message_box_handler(previous);
    const std::vector<std::string> expected = {"liste çizilemedi", "soru açılamadı"};
    EXPECT_EQ(errors, expected);
}

TEST_F(LanguageSwitchTest, AnEnglishStartTranslatesTheShell) {
    save_store_profile(json::object{{"language", " EN "}});
    {
        // The inner scope destroys this window before the second one starts in the same folder.
        // The notice belongs to the first start only, so the second shows "Ready".
        ManagerApp first;  // a fresh data folder: the one-time cache reset runs
        EXPECT_EQ(first.language_code, "en");
        EXPECT_EQ(json::get_string(load_store_profile(), "language"), "en");
        EXPECT_EQ(first.activity_status_var.get(), ui_text("security.cache_reset_notice"));
        // Guards the comparison above, which would also hold if the text lookup merely returned
        // its key.
        EXPECT_NE(first.activity_status_var.get(), "security.cache_reset_notice");
    }
    ManagerApp app;
    EXPECT_EQ(app.activity_status_var.get(), "Ready");
    EXPECT_TRUE(app.nav_buttons.at(1)->text().contains("Products"));
    EXPECT_TRUE(app.nav_buttons.at(8)->text().contains("Bulk Find && Replace"));  // "&" is no mnemonic
}

TEST_F(LanguageSwitchTest, TheSidebarsFaqEntryCarriesThePagesOwnTitleAndItsHint) {
    for (const char* language : {"tr", "en"}) {
        save_store_profile(json::object{{"language", language}});
        ManagerApp app;
        ASSERT_EQ(app.language_code, language);
        // Pins the Turkish title to a literal, as the comparisons below take both sides from the
        // same language pack.
        if (app.language_code == "tr") EXPECT_EQ(ui_text("faq.title"), "SSS");
        EXPECT_EQ(app.faq_btn->text().toStdString(), "?  " + ui_text("faq.title")) << language;
        EXPECT_EQ(_tooltip_text_for_button(app.faq_btn), ui_text("tooltip.faq")) << language;
        EXPECT_EQ(_tooltip_text_for_button(app.support_btn), ui_text("tooltip.support")) << language;
    }
}

}  // namespace
}  // namespace tessellor
