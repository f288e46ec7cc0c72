// The updater in the main window against an update service on the fake: the
// silent and manual checks, the banner, the download window with its
// verified download, cancel, failure and hand-over, and the question about
// pending changes before the program ends.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/update_ui.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/fake_backend.h"
#include "tests/support/temp_data_dir.h"
#include "tests/support/update_fixtures.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

namespace tessellor {
namespace {

namespace fs = std::filesystem;
using testing::pump;
using testing::pump_until;

// Message boxes answered by their title: the update confirmation and the
// pending-changes question each get their own answer; all are recorded.
class Answers {
public:
    // Installs itself as the process's message box handler and keeps the one it replaced. The
    // lambda captures this, so the object has to stay alive as long as boxes can be raised. A
    // title equal to the pending-changes one gets pending_; other titles, information and error
    // boxes included, get confirm_.
    Answers() {
        previous_ = set_message_box_handler([this](MessageBoxKind kind, const std::string& title, const std::string& message) {
            std::lock_guard lock(mutex_);
            boxes_.push_back({kind, title, message});
            if (title == ui_text("pending.lose.title")) return pending_;
            return confirm_;
        });
    }
    // Puts the earlier handler back, so no later box reaches a lambda whose object is gone.
    ~Answers() { set_message_box_handler(previous_); }
    // Applies to boxes raised from now on, so a test can change its answer between two clicks.
    void confirm(bool yes) { confirm_ = yes ? MessageBoxAnswer::yes : MessageBoxAnswer::no; }
    void pending(bool yes) { pending_ = yes ? MessageBoxAnswer::yes : MessageBoxAnswer::no; }
    // Returns a copy made under the lock, so a test can index the list while further boxes are
    // being recorded.
    std::vector<testing::RecordedBox> boxes() const {
        std::lock_guard lock(mutex_);
        return boxes_;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& box : boxes()) out.push_back(box.message);
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<testing::RecordedBox> boxes_;
    // Both answers start as yes: a test that sets neither goes straight through to the download.
    MessageBoxAnswer confirm_ = MessageBoxAnswer::yes;
    MessageBoxAnswer pending_ = MessageBoxAnswer::yes;
    MessageBoxHandler previous_;
};

// What the hand-over was given, instead of starting an installer.
struct RecordedHandOver {
    // Guards launches, which the hand-over callback fills while a test may be polling it.
    std::mutex mutex;
    std::vector<std::pair<fs::path, std::string>> launches;  // installer, its bytes
    // Answer to the question whether this is an installed program; false makes the install button
    // stop at an information box.
    bool installed = true;
    // Makes the callback throw before it records anything, so a failed hand-over adds no entry to
    // launches.
    bool fail = false;
};

// Runs each test with a real main window, the fake service and a recorded hand-over. Tests either
// call offer() and let a check find the update, or pass a manifest straight to the banner, and
// then pump the event loop until the result shows.
class UpdateWindowsTest : public ::testing::Test {
protected:
    // The order matters: language and store profile are settled and the hand-over is replaced
    // before the window is built and shown, so the window starts with all three in place.
    void SetUp() override {
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        save_store_profile(json::object{{"language", "tr"}});
        set_update_hand_over_for_tests(
            {[this] { return hand_over.installed; },
             [this](const fs::path& installer, const UpdateManifest&, const fs::path& data_root) {
                 // Checked at each hand-over, whichever test caused it.
                 EXPECT_EQ(data_root, app_paths().DATA_ROOT);
                 if (hand_over.fail) throw std::runtime_error("PowerShell could not be started");
                 // The file is read at the moment of the hand-over, so the test compares the bytes
                 // the installer would have been started with, whatever happens to the file
                 // afterwards.
                 std::ifstream in(installer, std::ios::binary);
                 std::ostringstream bytes;
                 bytes << in.rdbuf();
                 std::lock_guard lock(hand_over.mutex);
                 hand_over.launches.emplace_back(installer, bytes.str());
             }});
        app = std::make_unique<ManagerApp>();
        app->show();
    }
    void TearDown() override {
        // The window goes first, while the callbacks that refer to this fixture are still valid;
        // then the hand-over is reset.
        app.reset();
        set_update_hand_over_for_tests({});
    }

    // Serves a manifest and the installer it describes, both made from the same bytes so that the
    // digest fits. A later call with another version changes what the next check finds.
    void offer(const std::string& version, const std::string& installer) {
        testing::serve_manifest(fake, testing::update_manifest_for(fake, version, installer));
        testing::serve_installer(fake, version, installer);
    }
    bool banner_shown() const { return app->update_banner->isVisible(); }
    // Relies on findChild returning the first push button inside the banner.
    QPushButton* install_button() const { return app->update_banner->findChild<QPushButton*>(); }
    // Finds the window by object name among the visible top-level widgets. A closed window that
    // still exists but is hidden counts as none, and so gives null. The cast relies on the name
    // being used for a dialog.
    QDialog* download_window() const {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "tlUpdateDownload" && w->isVisible()) return static_cast<QDialog*>(w);
        }
        return nullptr;
    }
    // Lists what is left in the download folder. With the error code passed in, a folder that does
    // not exist gives an empty list instead of an exception.
    std::vector<std::string> download_files() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(app_paths().UPDATE_DOWNLOADS_DIR, ec)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }
    // Counts requests for this version's installer; 0 shows that a refusal came before the
    // download began.
    int installer_requests(const std::string& version) const {
        return fake.count(testing::fake_installer_path(version));
    }

    // Members are destroyed in reverse order, so the fake service outlives the update settings
    // that point at it, and the data folder outlives them both.
    testing::TempDataDir data;
    testing::FakeBackend fake;
    testing::UpdatesFromFake updates{fake};
    RecordedHandOver hand_over;
    std::unique_ptr<ManagerApp> app;
};

TEST_F(UpdateWindowsTest, ChecksShowAndHideTheBanner) {
    Answers answers;
    offer("0.60.0", "installer");
    // The last argument chooses the kind of check: true is silent, false is one the user asked
    // for.
    _check_for_updates_for_app(*app, true);
    ASSERT_TRUE(pump_until([&] { return banner_shown(); }, 5000));
    ASSERT_TRUE(app->update_manifest);
    EXPECT_EQ(app->update_manifest->version, "0.60.0");
    EXPECT_EQ(app->update_banner_var.get(), ui_text("update.available", {{"version", "0.60.0"}}));
    EXPECT_FALSE(app->update_check_busy);

    // A later check that finds nothing newer hides it and, asked for, says so.
    offer(APP_VERSION, "installer");
    // The service now offers the running version itself, which does not count as newer.
    _check_for_updates_for_app(*app, false);
    ASSERT_TRUE(pump_until([&] { return !banner_shown(); }, 5000));
    // The box may come a little after the banner is hidden, so it gets its own wait. The result is
    // not asserted here because the size check that follows fails if no box came.
    pump_until([&] { return !answers.boxes().empty(); }, 2000);
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(answers.boxes()[0].kind, MessageBoxKind::info);
    EXPECT_EQ(answers.boxes()[0].message, ui_text("update.up_to_date"));
    EXPECT_TRUE(app->update_manifest);  // hiding keeps the manifest

    // A newer build found by a manual check shows the banner and no box.
    offer("0.61", "installer");
    // A version of two parts is accepted too and counts as newer than the running one.
    _check_for_updates_for_app(*app, false);
    ASSERT_TRUE(pump_until([&] { return banner_shown(); }, 5000));
    // Gives an unwanted box the chance to appear; without it the unchanged count would prove
    // little.
    pump();
    EXPECT_EQ(answers.boxes().size(), 1u);
}

TEST_F(UpdateWindowsTest, FailedChecksSpeakOnlyWhenAskedFor) {
    Answers answers;
    // Status 200 with a text that is not JSON: the request succeeds and the failure lies in
    // reading the manifest.
    testing::serve_manifest_text(fake, "{broken", 200);
    _check_for_updates_for_app(*app, true);
    // The request count shows that the service was reached, the cleared flag that its answer has
    // been dealt with. Either one alone could hold too early.
    ASSERT_TRUE(pump_until([&] { return fake.count(testing::FAKE_MANIFEST_PATH) == 1 && !app->update_check_busy; }, 5000));
    pump();
    EXPECT_TRUE(answers.boxes().empty());
    // The same broken manifest again, now asked for by the user, so the failure has to be
    // reported.
    _check_for_updates_for_app(*app, false);
    ASSERT_TRUE(pump_until([&] { return !answers.boxes().empty(); }, 5000));
    EXPECT_EQ(answers.boxes()[0].kind, MessageBoxKind::warning);
    EXPECT_EQ(answers.boxes()[0].title, ui_text("update.title"));
    EXPECT_EQ(answers.boxes()[0].message, ui_text("update.check_failed"));
    EXPECT_FALSE(banner_shown());
}

TEST_F(UpdateWindowsTest, OneCheckAtATimeAndTheSettingsButtonAndStartUpTimerCheck) {
    Answers answers;
    offer("0.60.0", "installer");
    // The start-up timer's silent check, 1300 ms after the window opened.
    ASSERT_TRUE(pump_until([&] { return banner_shown(); }, 6000));
    EXPECT_EQ(fake.count(testing::FAKE_MANIFEST_PATH), 1);
    // Drops the start-up check from the log, so the count below covers the two clicks alone.
    fake.clear_log();
    ASSERT_TRUE(app->settings_update_check_btn->isEnabled());
    app->settings_update_check_btn->click();
    app->settings_update_check_btn->click();  // while the first runs: nothing, and no message
    ASSERT_TRUE(pump_until([&] { return !app->update_check_busy; }, 5000));
    pump();
    // One request for two clicks: the second found update_check_busy set.
    EXPECT_EQ(fake.count(testing::FAKE_MANIFEST_PATH), 1);
    // The first click found a newer version, which shows in the banner and not in a box.
    EXPECT_TRUE(answers.boxes().empty());
}

TEST_F(UpdateWindowsTest, AnHttpManifestAddressSendsNoRequest) {
    Answers answers;
    offer("0.60.0", "installer");
    // Points the updater at the same fake over plain http for the rest of this test. The port is
    // right and the manifest is there, so only the scheme can be the reason for the failure.
    testing::UpdatesFromFake plain(fake, "http://127.0.0.1:" + std::to_string(fake.port()) + testing::FAKE_MANIFEST_PATH);
    fake.clear_log();
    _check_for_updates_for_app(*app, false);
    ASSERT_TRUE(pump_until([&] { return !answers.boxes().empty(); }, 5000));
    EXPECT_EQ(answers.boxes()[0].message, ui_text("update.check_failed"));
    // An empty log shows that the address was refused before anything was sent, not after a failed
    // connection.
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(UpdateWindowsTest, InstallDownloadsVerifiesHandsOverAndCloses) {
    Answers answers;
    // 3 * 1048576 + 100 = 3145828 bytes: large enough for several reads, and not a whole number of
    // mebibytes.
    const std::string installer = testing::fake_installer_bytes(3 * 1048576 + 100);
    offer("0.60.0", installer);
    // Shows the banner directly from a manifest, which spares the wait for a check.
    _show_update_banner_for_app(*app, UpdateManifest::from_dict(testing::update_manifest_for(fake, "0.60.0", installer)));
    // The confirmation is answered inside the click, so box and download window can be looked up
    // as soon as it returns.
    QTest::mouseClick(install_button(), Qt::LeftButton);
    ASSERT_EQ(answers.boxes().size(), 1u);  // the confirmation; nothing is pending
    EXPECT_EQ(answers.boxes()[0].message, ui_text("update.confirm", {{"version", "0.60.0"}}));
    QDialog* window = download_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ss(window->windowTitle()), ui_text("update.title"));
    EXPECT_EQ(window->size(), QSize(500, 155));
    EXPECT_TRUE(window->isModal());
    // The window's first label holds the status and its last one the percentage; both are found by
    // position, so a new label at either end would break this test.
    QLabel* status = window->findChildren<QLabel*>().front();
    QProgressBar* bar = window->findChild<QProgressBar*>();
    ASSERT_TRUE(pump_until([&] {
        std::lock_guard lock(hand_over.mutex);
        return !hand_over.launches.empty();
    }, 10000));
    {
        std::lock_guard lock(hand_over.mutex);
        // The block drops the lock before events are pumped again, so the callback is not kept
        // waiting.
        ASSERT_EQ(hand_over.launches.size(), 1u);
        EXPECT_EQ(hand_over.launches[0].first, app_paths().UPDATE_DOWNLOADS_DIR / "Tessellor-Setup-v0.60.0.exe");
        EXPECT_EQ(hand_over.launches[0].second, installer);  // verified before the hand-over
    }
    ASSERT_TRUE(pump_until([&] { return ss(status->text()) == ui_text("update.restarting"); }, 5000));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(ss(window->findChildren<QLabel*>().back()->text()), "100%");
    // The main window is still open at this point, which leaves time to read the restart message.
    EXPECT_TRUE(app->isVisible());
    ASSERT_TRUE(pump_until([&] { return !app->isVisible(); }, 3000));  // 700 ms later the program ends
    EXPECT_EQ(answers.boxes().size(), 1u);  // no question on the way out
}

TEST_F(UpdateWindowsTest, PendingChangesAreAskedAboutBeforeAnythingIsDownloaded) {
    Answers answers;
    offer("0.60.0", "installer");
    _show_update_banner_for_app(*app, UpdateManifest::from_dict(testing::update_manifest_for(fake, "0.60.0", "installer")));
    // One pending product change is enough to bring up the second question.
    app->product_pending["gid://shopify/Product/1"] = json::object{{"title", "Yeni başlık"}};
    answers.pending(false);
    QTest::mouseClick(install_button(), Qt::LeftButton);
    // The confirmation comes first as box 0, the question about pending changes second as box 1.
    ASSERT_EQ(answers.boxes().size(), 2u);
    EXPECT_EQ(answers.boxes()[1].title, ui_text("pending.lose.title"));
    // The message names the number of pending changes, here 1.
    EXPECT_NE(answers.boxes()[1].message.find("1"), std::string::npos);
    pump();
    EXPECT_EQ(download_window(), nullptr);
    EXPECT_EQ(installer_requests("0.60.0"), 0);
    // Declining keeps the change; nothing is discarded along the way.
    EXPECT_EQ(app->product_pending.size(), 1u);

    answers.pending(true);
    QTest::mouseClick(install_button(), Qt::LeftButton);
    ASSERT_TRUE(pump_until([&] { return !app->isVisible(); }, 10000));
    // Two boxes from the declined try and two from this one make 4. A fifth would mean that
    // closing asked about the pending change again.
    EXPECT_EQ(answers.boxes().size(), 4u);  // confirmation and question again; none when closing
}

TEST_F(UpdateWindowsTest, RefusalsBeforeTheDownload) {
    Answers answers;
    offer("0.60.0", "installer");
    // click() works on a button that is not on screen, where a simulated mouse event needs a
    // visible one.
    install_button()->click();  // no manifest yet: nothing
    EXPECT_TRUE(answers.boxes().empty());
    _show_update_banner_for_app(*app, UpdateManifest::from_dict(testing::update_manifest_for(fake, "0.60.0", "installer")));

    hand_over.installed = false;  // a development run, or not Windows
    install_button()->click();
    // A single box shows that the test for an installed program comes before the confirmation.
    ASSERT_EQ(answers.boxes().size(), 1u);
    EXPECT_EQ(answers.boxes()[0].kind, MessageBoxKind::info);
    EXPECT_EQ(answers.boxes()[0].message, ui_text("update.installed_only"));

    hand_over.installed = true;
    answers.confirm(false);
    install_button()->click();
    // The information box from before plus the declined confirmation.
    EXPECT_EQ(answers.boxes().size(), 2u);
    pump();
    EXPECT_EQ(download_window(), nullptr);
    EXPECT_EQ(installer_requests("0.60.0"), 0);
}

TEST_F(UpdateWindowsTest, AFailedDownloadLeavesTheBannerForAnotherTry) {
    Answers answers;
    const std::string installer = testing::fake_installer_bytes(2 * 1048576);
    testing::serve_installer(fake, "0.60.0", installer);
    json::object wrong = testing::update_manifest_for(fake, "0.60.0", installer);
    // A digest of the right length that does not match the bytes served: the manifest is accepted,
    // the download runs, and the comparison at its end fails.
    wrong["installer_sha256"] = std::string(64, '0');
    _show_update_banner_for_app(*app, UpdateManifest::from_dict(wrong));
    install_button()->click();
    // The confirmation is box 0 and the failure box 1.
    ASSERT_TRUE(pump_until([&] { return answers.boxes().size() == 2; }, 10000));
    EXPECT_EQ(answers.boxes()[1].kind, MessageBoxKind::error);
    EXPECT_EQ(answers.boxes()[1].message, ui_text("update.failed"));
    pump();
    EXPECT_EQ(download_window(), nullptr);
    EXPECT_TRUE(banner_shown());
    EXPECT_TRUE(app->isVisible());
    // The rejected file has been removed, so it cannot be taken for a good download later.
    EXPECT_TRUE(download_files().empty());
    EXPECT_TRUE(hand_over.launches.empty());

    // A hand-over that cannot start is a failure too.
    _show_update_banner_for_app(*app, UpdateManifest::from_dict(testing::update_manifest_for(fake, "0.60.0", installer)));
    // The manifest is correct this time, so the download passes its check and only the start of
    // the installer fails.
    hand_over.fail = true;
    install_button()->click();
    // Each of the two tries so far brought a confirmation and an error: 2 + 2 = 4.
    ASSERT_TRUE(pump_until([&] { return answers.boxes().size() == 4; }, 10000));
    EXPECT_EQ(answers.boxes()[3].message, ui_text("update.failed"));
    hand_over.fail = false;
    install_button()->click();  // the same manifest again
    ASSERT_TRUE(pump_until([&] { return !app->isVisible(); }, 10000));
    // Three tries but one launch: the first never reached the hand-over, and the second threw
    // before it was recorded.
    EXPECT_EQ(hand_over.launches.size(), 1u);
}

TEST_F(UpdateWindowsTest, ClosingTheDownloadWindowCancelsQuietly) {
    Answers answers;
    const std::string installer = testing::fake_installer_bytes(3 * 1048576);
    offer("0.60.0", installer);
    std::mutex gate_mutex;
    std::condition_variable gate;
    bool open = false;
    // Holds back the answer to the installer request so that the download is certain to be running
    // when its window is closed. Requests for other paths pass at once.
    fake.set_request_hook([&](const testing::LoggedRequest& request) {
        if (request.path != testing::fake_installer_path("0.60.0")) return;
        std::unique_lock lock(gate_mutex);
        // The wait ends after 10 seconds even if the gate is never opened, so the service cannot
        // hang for good.
        gate.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
    });
    _show_update_banner_for_app(*app, UpdateManifest::from_dict(testing::update_manifest_for(fake, "0.60.0", installer)));
    install_button()->click();
    // The request is already in the log while the hook holds its answer.
    ASSERT_TRUE(pump_until([&] { return installer_requests("0.60.0") == 1; }, 5000));
    ASSERT_NE(download_window(), nullptr);
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    testing::save_screenshot_over(app.get(), download_window(), "window_update_download");
    download_window()->close();
    {
        // Set under the lock, so a thread between testing the flag and going to sleep cannot miss
        // the change.
        std::lock_guard lock(gate_mutex);
        open = true;
    }
    gate.notify_all();
    // A condition that never holds simply pumps events for 1500 ms. That is longer than the 700 ms
    // after which a finished update closes the program, so a cancel that was ignored would show
    // below.
    pump_until([] { return false; }, 1500);
    EXPECT_EQ(answers.boxes().size(), 1u);  // the confirmation only
    EXPECT_TRUE(hand_over.launches.empty());
    EXPECT_TRUE(download_files().empty());
    EXPECT_TRUE(app->isVisible());
    EXPECT_TRUE(banner_shown());
}

TEST_F(UpdateWindowsTest, BannerScreenshot) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    _show_update_banner_for_app(*app, UpdateManifest::from_dict(testing::update_manifest_for(fake, "0.60.0", "x")));
    pump();
    // update_banner is the outer widget; the visible strip is a frame inside it.
    const QWidget* strip = app->update_banner->findChild<QFrame*>("updateBanner");
    ASSERT_NE(strip, nullptr);
    const QRect banner = strip->geometry();
    EXPECT_EQ(banner.left(), 8);  // across the width, 8 pixels in at the sides
    // QRect::right() is left + width - 1, so a margin of 8 gives width - 9. In a banner 800 pixels
    // wide the strip runs from 8 to 791.
    EXPECT_EQ(banner.right(), app->update_banner->width() - 9);
    EXPECT_EQ(banner.top(), 5);
    testing::save_screenshot(app.get(), "main_with_update_banner");
}

}  // namespace
}  // namespace tessellor
