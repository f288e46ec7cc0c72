// The settings page: every choice saved at once, the output folder dialog,
// the fixed write-safety box and the guards of the synchronisation button.
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/settings_actions.h"
#include "desktop/store/full_sync.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tessellor {
namespace {

// Exercises the settings page through its real widgets and the functions behind them, then reads
// the stored profile to see what was kept. Each test that opens a window builds a temporary data
// folder before the ManagerApp, so the folder outlives the window. Dialogs, message boxes and the
// system's folder opener are replaced by recorders or a fake script, which lets the tests cover
// cancelling, failing and succeeding without a user. Outcomes that arrive through the event loop
// are awaited by pumping it.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

QWidget* settings_page(ManagerApp& app) { return app.tabs->widget(9); }

TEST(SettingsPage, CacheBoxWritesItsPreferenceAtEveryToggle) {
    testing::TempDataDir data;
    ManagerApp app;
    auto* box = settings_page(app)->findChild<QCheckBox*>("settingsLoadCache");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());  // absent preference: ticked
    box->click();
    // The fallback is the opposite of the expected value, here and two lines below, so a
    // preference that was never written fails the check instead of passing by default.
    EXPECT_FALSE(json::get_bool(load_store_profile(), "load_cache_on_start", true));
    box->click();
    EXPECT_TRUE(json::get_bool(load_store_profile(), "load_cache_on_start", false));
    EXPECT_TRUE(app.load_cache_on_start_var.get());

    auto* safety = settings_page(app)->findChild<QCheckBox*>("settingsWriteSafety");
    ASSERT_NE(safety, nullptr);
    EXPECT_TRUE(safety->isChecked());
    EXPECT_FALSE(safety->isEnabled());
}

TEST(SettingsPage, StartPageChoiceIsStoredAndReadBack) {
    const std::pair<const char*, const char*> stored_shown[] = {
        {"last", "settings.startup.last"}, {"dashboard", "settings.startup.dashboard"},
        {"", "settings.startup.dashboard"}, {"products", "settings.startup.dashboard"},
    };
    // An empty or unlisted value such as "products" falls back to the dashboard text; only "last"
    // gives the other one.
    for (const auto& [stored, shown] : stored_shown) EXPECT_EQ(startup_page_display(stored), ui_text(shown)) << stored;

    testing::TempDataDir data;
    {
        // The inner scope destroys this window before the second one is built, so the second can
        // learn the choice only from what was stored.
        ManagerApp app;
        auto* combo = settings_page(app)->findChild<QComboBox*>("settingsStartupPage");
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentText().toStdString(), ui_text("settings.startup.dashboard"));
        combo->setCurrentIndex(1);
        // Changing the index from code does not emit activated in Qt, only a user's pick does, so
        // the signal is sent by hand to trigger the save.
        emit combo->activated(1);
        EXPECT_EQ(json::get_string(load_store_profile(), "startup_page"), "last");
        app._select_nav(4);  // SEO centre, page 7
    }
    ManagerApp restarted;
    // With "last" stored, the new window must open on page 7, the page the first one was left on.
    EXPECT_EQ(restarted.tabs->currentIndex(), 7);
    auto* combo = settings_page(restarted)->findChild<QComboBox*>("settingsStartupPage");
    EXPECT_EQ(combo->currentText().toStdString(), ui_text("settings.startup.last"));
}

TEST(SettingsPage, OutputFolderDialogSetsOrLeavesTheFolder) {
    testing::TempDataDir data;
    ManagerApp app;
    // No value stands for a cancelled dialog. The handler captures this variable by reference, so
    // assigning it later changes the next answer.
    std::optional<std::string> answer;
    std::vector<DialogRequest> asked;
    auto previous = set_dialog_handler([&](const DialogRequest& r) {
        asked.push_back(r);
        return answer;
    });
    const std::string before = app.output_var.get();
    choose_output(app);  // cancelled
    EXPECT_EQ(app.output_var.get(), before);
    // Cancelling must not write the key at all, not even with the old folder.
    EXPECT_FALSE(load_store_profile().contains("output_dir"));

    answer = (data.root() / "out").string();
    choose_output(app);
    // The choice lives in three places, the bound variable, the app's member and the stored
    // profile, and all three must agree.
    EXPECT_EQ(app.output_var.get(), *answer);
    EXPECT_EQ(app.output_dir, *answer);
    EXPECT_EQ(json::get_string(load_store_profile(), "output_dir"), *answer);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, DialogKind::choose_folder);
    // The handler refers to local variables of this test, so the earlier one has to be back before
    // they go out of scope.
    set_dialog_handler(previous);
}

TEST(SettingsPage, FailedSaveShowsTheSettingsBoxAndKeepsTheChoice) {
    testing::TempDataDir data;
    ManagerApp app;
    testing::BoxRecorder boxes;
    // A folder where the preferences file should be: the save fails.
    std::filesystem::remove(app_paths().STORE_PROFILE_PATH);
    // The file is removed first because a directory cannot be created over an existing regular
    // file.
    std::filesystem::create_directories(app_paths().STORE_PROFILE_PATH);
    EXPECT_FALSE(_save_preference_for_app(app, "startup_page", "last"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("Ayarlar"));
    // The value stays in the profile held in memory although the write failed, so the running
    // window keeps working with the user's choice.
    EXPECT_EQ(json::get_string(app.store_profile, "startup_page"), "last");
}

TEST(SettingsPage, SyncButtonWithoutAStoreShowsSignInFirstAndOpensNoBusyWindow) {
    testing::TempDataDir data;
    ManagerApp app;
    testing::BoxRecorder boxes;
    ASSERT_NE(app.settings_sync_now_btn, nullptr);
    QTest::mouseClick(app.settings_sync_now_btn, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("Senkronizasyon"));
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("connection.sign_in_first"));
    EXPECT_FALSE(app._busy_progress_win);
    // The refused start must leave the mark clear, or the guard tested below would block every
    // later run.
    EXPECT_FALSE(app._settings_sync_running);
    // While a run is marked, a second start does nothing at all.
    app._settings_sync_running = true;
    _settings_sync_all_for_app(app);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

// An opener of our own in place of xdg-open: it writes what it was given and
// ends with the status.
class FakeOpener {
public:
    // Writes a small shell script named xdg-open and puts its folder first in PATH, so a lookup by
    // name finds it before the system's own. With status 3 the script stores its first argument in
    // "given" and ends with "exit 3".
    explicit FakeOpener(int status) {
        const auto script = bin_.path() / "xdg-open";
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before it is made executable and run.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (bin_.path() / "given").string() << "'\nexit "
                              << status << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        previous_ = path ? path : "";
        setenv("PATH", (bin_.path().string() + ":" + previous_).c_str(), 1);
    }
    // PATH is restored in the destructor's body, which runs before the member bin_ is destroyed,
    // so PATH stops naming the folder first.
    ~FakeOpener() { setenv("PATH", previous_.c_str(), 1); }
    // Returns an empty string while the script has not yet written its file, which is what the
    // wait for a successful opening polls.
    std::string given() const {
        std::ifstream in(bin_.path() / "given");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    testing::TempDir bin_;
    std::string previous_;
};

TEST(SettingsPage, OpeningTheDataFolderReportsAnOpenerThatFails) {
    testing::TempDataDir data;
    ManagerApp app;
    testing::BoxRecorder boxes;
    {
        // The scope ends before the second opener is made, so the two changes to PATH do not
        // overlap.
        FakeOpener refusing(3);  // xdg-open: no program for the folder
        _open_data_folder_for_app(app);
        ASSERT_TRUE(testing::pump_until([&] { return !boxes.boxes().empty(); }, 8000));
        EXPECT_EQ(refusing.given(), app_paths().DATA_DIR.string());
    }
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("Ayarlar"));
    EXPECT_EQ(boxes.boxes()[0].message,
              ui_text("settings.local.open_failed", {{"path", app_paths().DATA_DIR.string()}}));

    FakeOpener opening(0);
    _open_data_folder_for_app(app);
    ASSERT_TRUE(testing::pump_until([&] { return !opening.given().empty(); }, 8000));
    // The script writes its file before it exits, so seeing the file does not mean the process has
    // ended. The pause and the pump let a late failure report arrive; the count must still be 1.
    QThread::msleep(200);
    testing::pump();
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(app_paths().DATA_DIR));
}

}  // namespace
}  // namespace tessellor
