// Start-up and shut-down that survive what a crash, another user or a bad
// disk leaves behind: files that cannot be deleted, leftovers of interrupted
// saves, a damaged language pack, preferences file or token key, a session
// whose tokens cannot be read, and a restart that fails.
#include "catalog_core/account/account_session.h"
#include "catalog_core/base/base64.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/platform/platform.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/preferences.h"
#include "desktop/shell/restart.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace tessellor {
namespace {

namespace fs = std::filesystem;

// Puts a temporary data folder into a known state, starts a ManagerApp on it and checks what the
// window shows and what stays on the disk. The damage has to be written before the ManagerApp is
// constructed, because start-up is the moment under test; the fixture prepares a Turkish profile
// and the first-start marker before that. Notes about a problem are looked for in the activity
// status line. Preference saves are followed through the file's inode and a flush that stands for
// the end of the program. The restart test needs no window and passes its own starter functions.
void write_raw(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string read_raw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The inode shows whether a file was replaced: a save that renames a new file into place changes
// it even when the content is the same. A path that cannot be read gives 0.
ino_t inode_of(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class StartUpResilience : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        save_store_profile(json::object{{"language", "tr"}});
        write_raw(app_paths().TENANT_CACHE_RESET_MARKER, APP_VERSION);  // not a first start
        platform::take_token_key_notice();
    }
    // The language setup is shared by the whole process, and one test points it at a folder that
    // is deleted when its body ends. The shipped folder is put back here for the tests that
    // follow.
    void TearDown() override { i18n::configure(app_paths().LOCALES_DIR, "tr"); }

    testing::TempDataDir data;
};

TEST_F(StartUpResilience, AnOldConnectionFileThatCannotGoIsNotedAndTheWindowOpens) {
    // Writing a file below CONFIG_PATH turns that path into a folder with content, which a plain
    // file removal cannot delete.
    write_raw(app_paths().CONFIG_PATH / "inside", "a folder in the file's place");
    std::unique_ptr<ManagerApp> app;
    ASSERT_NO_THROW(app = std::make_unique<ManagerApp>());
    EXPECT_NE(app->tabs, nullptr);
    EXPECT_TRUE(fs::is_directory(app_paths().CONFIG_PATH));
    const std::string status = app->activity_status_var.get();
    EXPECT_NE(status.find("Eski bağlantı dosyası silinemedi"), std::string::npos) << status;
}

TEST_F(StartUpResilience, LeftoversOfInterruptedSavesGoAndTheDataFolderIsPrivate) {
    const auto& paths = app_paths();
    write_raw(paths.DATA_DIR / "kestrova_session.json.0123456789abcdef.tmp", "old encrypted tokens");
    // 0755 lets the group and others read the folder. Start-up has to narrow it to 0700, which the
    // check below compares as owner_all after masking off the other mode bits.
    fs::permissions(paths.DATA_DIR, fs::perms(0755));
    ManagerApp app;
    EXPECT_FALSE(fs::exists(paths.DATA_DIR / "kestrova_session.json.0123456789abcdef.tmp"));
    EXPECT_EQ(fs::status(paths.DATA_DIR).permissions() & fs::perms::all, fs::perms::owner_all);
    // A clean-up that worked is not reported: the status stays the plain ready text.
    EXPECT_EQ(app.activity_status_var.get(), ui_text("Hazır"));
}

TEST_F(StartUpResilience, ADamagedLanguagePackShowsTurkishWithANote) {
    testing::TempDir locales;
    fs::copy_file(app_paths().LOCALES_DIR / "tr.json", locales.path() / "tr.json");
    const std::string english = read_raw(app_paths().LOCALES_DIR / "en.json");
    // Half of a JSON object has lost its closing brace, so the pack cannot be parsed; tr.json
    // beside it is whole and can serve as the fallback.
    write_raw(locales.path() / "en.json", english.substr(0, english.size() / 2));  // cut by a bad copy
    i18n::configure(locales.path(), "tr");
    // Saved before the window exists, so that start-up itself meets the wish for English and the
    // broken pack.
    save_store_profile(json::object{{"language", "en"}});

    ManagerApp app;
    EXPECT_EQ(i18n::language(), "tr");
    const std::string title = ui_text("dashboard.title");
    EXPECT_NE(title, "dashboard.title");  // Turkish texts, never raw keys
    const std::string status = app.activity_status_var.get();
    EXPECT_NE(status.find("Dil paketi okunamadı (en.json)"), std::string::npos) << status;
    // The flush writes whatever start-up changed in the preferences. Had the fallback stored "tr"
    // as the choice, the next line would read it back.
    _flush_preferences_for_app(app);
    EXPECT_EQ(json::get_string(load_store_profile(), "language"), "en") << "the choice survives a repaired pack";
}

TEST_F(StartUpResilience, ADamagedPreferencesFileIsKeptBesideAndTheWindowStartsWithDefaults) {
    const auto& path = app_paths().STORE_PROFILE_PATH;
    // The text ends inside a string value, so the file is there but is no valid JSON. The same
    // bytes are expected in the ".damaged" copy.
    write_raw(path, "{\"language\": \"tr\", \"startup_page\": \"la");
    ManagerApp app;
    EXPECT_EQ(app.tabs->currentIndex(), 0);
    EXPECT_EQ(read_raw(path.string() + ".damaged"), "{\"language\": \"tr\", \"startup_page\": \"la");
    _flush_preferences_for_app(app);
    EXPECT_TRUE(json::read_file(path).is_object());
}

TEST_F(StartUpResilience, ADamagedTokenKeyAsksForANewSignInAndTheNextSaveWorks) {
    // Tokens sealed under the key the file held before it was overwritten.
    const std::string sealed = "tlsec1:" + base64_encode(std::string(60, '\x5a'));
    write_raw(app_paths().ACCOUNT_SESSION_PATH,
              R"({"email": "ayse@example.com", "shop": "demo.myshopify.com", "access_token_protected": ")" + sealed +
                  R"(", "refresh_token_protected": ")" + sealed + R"("})");
    write_raw(app_paths().DATA_DIR / ".account_token_key", "overwritten\n");
    ManagerApp app;
    const std::string status = app.activity_status_var.get();
    EXPECT_NE(status.find(ui_text("account.token_key_renewed")), std::string::npos) << status;
    // The session file names a shop, yet without usable tokens the window must not show it.
    EXPECT_EQ(app.shop_var.get(), "");
    EXPECT_EQ(app.sidebar_profile_name_var.get(), ui_text("account.sign_in"));
    // Saving and reading back "at-2" shows that start-up left a key behind with which new tokens
    // can be sealed and opened again.
    ASSERT_NO_THROW(save_account_session({"ayse@example.com", "at-2", "rt-2", 4102444800.0}, ""));
    EXPECT_EQ(json::get_string(load_account_session(), "access_token"), "at-2");
}

// Tokens protected on Windows cannot be read here: the e-mail stays for the
// sign-in form, but the account is not shown as signed in or connected.
TEST_F(StartUpResilience, ASessionWithoutReadableTokensIsNoSession) {
    write_raw(app_paths().ACCOUNT_SESSION_PATH,
              R"({"email": "hesap5@example.com", "shop": "magaza-5.myshopify.com",
                  "access_token_protected": "dpapi:AQIDBA==", "refresh_token_protected": "dpapi:AQIDBA=="})");
    ManagerApp app;
    EXPECT_EQ(app.shop_var.get(), "");
    EXPECT_EQ(app.sidebar_profile_name_var.get(), ui_text("account.sign_in"));
    EXPECT_EQ(app.sidebar_profile_detail_var.get(), ui_text("account.sign_in_hint_short"));
}

TEST_F(StartUpResilience, PageSwitchesAreSavedOnceAfterAQuietTimeAndAtTheEnd) {
    ManagerApp app;
    const auto& path = app_paths().STORE_PROFILE_PATH;
    // Writes what start-up left waiting, so the inode taken next changes through the page clicks
    // alone.
    _flush_preferences_for_app(app);
    const ino_t before = inode_of(path);
    // Five clicks in a row with no event loop between them. The profile in memory follows at once
    // and ends at the page of sidebar id 9, while the file stays as it was.
    for (int id : {1, 3, 5, 7, 9}) app._select_nav(id);
    EXPECT_EQ(json::get_int(app.store_profile, "last_nav_target"), page_for_sidebar_id(9));
    EXPECT_EQ(inode_of(path), before) << "no save, and no flush to the disk, on a page click";
    // Sidebar id 9 is page 4. The delayed save needs a running event loop, and the default of -1
    // keeps an absent entry apart from page 0.
    ASSERT_TRUE(testing::pump_until([&] { return json::get_int(load_store_profile(), "last_nav_target", -1) == 4; }));
    EXPECT_NE(inode_of(path), before);

    app._select_nav(10);
    // Sidebar id 10 is page 9. Right after the click the file still holds 4, which proves that the
    // flush below does the writing.
    EXPECT_NE(json::get_int(load_store_profile(), "last_nav_target", -1), 9);
    EXPECT_TRUE(_flush_preferences_for_app(app));  // what the program does when its loop ends
    EXPECT_EQ(json::get_int(load_store_profile(), "last_nav_target", -1), 9);
    const ino_t flushed = inode_of(path);
    EXPECT_TRUE(_flush_preferences_for_app(app));
    EXPECT_EQ(inode_of(path), flushed) << "nothing changed: nothing written";

    // Sidebar id 12 is page 11. No flush is called here, so the value can reach the file through
    // close() alone.
    app._select_nav(12);
    app.close();  // closing the window writes what waits
    EXPECT_EQ(json::get_int(load_store_profile(), "last_nav_target", -1), 11);
}

TEST(Restart, ARestartThatCannotStartSaysSo) {
    testing::BoxRecorder boxes;
    // The starter would report a failure; a true result with no box shows that it was not
    // consulted.
    EXPECT_TRUE(finish_requested_restart([] { return false; })) << "no restart asked: nothing started";
    EXPECT_TRUE(boxes.boxes().empty());

    request_restart_after_exit();
    int starts = 0;
    EXPECT_TRUE(finish_requested_restart([&] { return ++starts > 0; }));
    EXPECT_EQ(starts, 1);
    // Finishing uses up the request, so the failing case below has to ask for a restart again.
    EXPECT_FALSE(restart_requested());

    request_restart_after_exit();
    EXPECT_FALSE(finish_requested_restart([] { return false; }));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].kind, MessageBoxKind::error);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("Dil Değişikliği"));
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("shell.restart_failed"));
}

}  // namespace
}  // namespace tessellor
