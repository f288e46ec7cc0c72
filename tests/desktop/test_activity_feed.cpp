/*
 * Checks the activity feed from its row store to the widgets that show it. Adding or updating a
 * row changes the store at once under a lock, while the open window's tree and the status line
 * follow through posted events. Tests therefore call pump() before they read what such a change
 * shows, but can read the store directly. Clearing acts immediately on both the store and the
 * widgets. A newly opened window is filled from the store, so it can show rows that an already
 * open one did not.
 */
#include "desktop/shell/activity_window.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QDialog>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace tessellor {
namespace {

using testing::pump;

class ActivityFeedTest : public ::testing::Test {
protected:
    // Declared before app, so the temporary data directory exists when the window is built and is
    // removed only after the window is gone.
    tessellor::testing::TempDataDir data;
    ManagerApp app;

    // Returns a copy made under the lock, so a test can inspect it while the store changes. An
    // unknown id makes at() throw, which fails the test.
    ActivityRow row(const std::string& id) {
        std::lock_guard guard(app.activity_lock);
        return app.activity_rows.at(id);
    }
};

// Clearing empties the rows but not the counter. If ids started again at 1, a late update for a
// cleared task would land on a new, unrelated row.
TEST_F(ActivityFeedTest, IdsKeepCountingAfterClear) {
    EXPECT_EQ(app.activity_add("a"), "activity_1");
    EXPECT_EQ(app.activity_add("b"), "activity_2");
    EXPECT_EQ(app.activity_add("c"), "activity_3");
    app.clear_activity();
    EXPECT_TRUE(app.activity_rows.empty());
    EXPECT_EQ(app.activity_add("d"), "activity_4");
}

TEST_F(ActivityFeedTest, AddDefaultsAndPartialUpdates) {
    const auto id = app.activity_add("Ürün senkronu");
    const auto added = row(id);
    EXPECT_EQ(added.status, "BEKLİYOR");
    EXPECT_EQ(added.detail, "");
    EXPECT_EQ(added.progress, "");
    EXPECT_EQ(added.time.size(), 8u);  // HH:MM:SS

    app.activity_update(id, "İŞLENİYOR", std::string("Sayfa 1"), std::string("0%"));
    // An empty optional leaves its field alone: only the progress moves from 0% to 40%, and the
    // status and detail of the previous call stay.
    app.activity_update(id, std::nullopt, std::nullopt, std::string("40%"));
    const auto updated = row(id);
    EXPECT_EQ(updated.task, "Ürün senkronu");
    EXPECT_EQ(updated.status, "İŞLENİYOR");
    EXPECT_EQ(updated.detail, "Sayfa 1");
    EXPECT_EQ(updated.progress, "40%");
}

TEST_F(ActivityFeedTest, UpdatingAnUnknownRowStoresItWithEmptyTask) {
    app.activity_add("x");
    app.clear_activity();
    // The row was cleared while its task might still be running. The late update creates it again
    // with a fresh time, but the task name cannot be recovered.
    app.activity_update("activity_1", "TAMAMLANDI", std::string("bitti"), std::string("100%"));
    const auto stored = row("activity_1");
    EXPECT_EQ(stored.task, "");
    EXPECT_EQ(stored.status, "TAMAMLANDI");
    EXPECT_EQ(stored.time.size(), 8u);
}

TEST(ActivityTags, StatusWordsGiveTheirTagsAndBackgrounds) {
    // The cancelled status and an unknown word both fall back to the waiting tag, so an unexpected
    // status still gets a valid colour.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"BEKLİYOR", "waiting", "#f4f4f4"}, {"İŞLENİYOR", "working", "#e8f2fc"}, {"TAMAMLANDI", "done", "#eaf4e3"},
        {"HATA", "error", "#fce8e6"},       {"İPTAL", "waiting", "#f4f4f4"},     {"başka", "waiting", "#f4f4f4"},
    };
    for (const auto& [status, tag, colour] : cases) {
        EXPECT_EQ(_activity_status_tag(status), tag) << status;
        EXPECT_EQ(activity_tag_background(tag).name().toStdString(), colour) << status;
    }
}

TEST_F(ActivityFeedTest, ConcurrentAddsAndUpdatesLoseNothing) {
    constexpr int THREADS = 8, PER_THREAD = 200;
    std::vector<std::thread> workers;
    // Sized before the threads start. Each worker appends only to its own list, so the lists need
    // no lock.
    std::vector<std::vector<std::string>> ids(THREADS);
    for (int t = 0; t < THREADS; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < PER_THREAD; ++i) {
                const auto id = app.activity_add("task");
                // The worker's number is stored as progress, so a row written by the wrong thread
                // shows up in the check below.
                app.activity_update(id, "TAMAMLANDI", std::nullopt, std::to_string(t));
                ids[t].push_back(id);
            }
        });
    }
    for (auto& w : workers) w.join();
    std::set<std::string> unique;
    for (const auto& list : ids) unique.insert(list.begin(), list.end());
    // 8 threads with 200 adds each must give 1600 different ids; a repeated one would make the set
    // smaller.
    EXPECT_EQ(unique.size(), size_t(THREADS * PER_THREAD));
    EXPECT_EQ(app.activity_rows.size(), size_t(THREADS * PER_THREAD));
    for (int t = 0; t < THREADS; ++t) {
        for (const auto& id : ids[t]) ASSERT_EQ(row(id).progress, std::to_string(t));
    }
    // Lets the events posted by the workers run while the window still exists.
    pump();
}

TEST_F(ActivityFeedTest, OpenWindowFollowsAddsAndUpdatesAndReopensFromTheStore) {
    const auto first = app.activity_add("Koleksiyon", "", "TAMAMLANDI", "100%");
    app._show_activity_window();
    // Kept as a plain pointer so that the test can tell later whether the same tree is still in
    // use.
    QTreeWidget* tree = app.activity_tree.data();
    ASSERT_NE(tree, nullptr);
    pump();  // the add's own post finds the row listed already
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->background(1).color().name().toStdString(), "#eaf4e3");

    const auto second = app.activity_add("Ürün", "", "İŞLENİYOR", "0%");
    // The update follows the add without a pump between them, so both are waiting together and
    // must still end as one row with the final status.
    app.activity_update(second, "HATA", std::string("zaman aşımı"), std::string("—"));
    pump();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(1).toStdString(), "HATA");
    EXPECT_EQ(tree->topLevelItem(1)->text(3).toStdString(), "zaman aşımı");
    EXPECT_EQ(tree->topLevelItem(1)->background(0).color().name().toStdString(), "#fce8e6");

    app._show_activity_window();  // raises, no second window
    EXPECT_EQ(app.activity_tree.data(), tree);

    app.activity_window->close();
    pump();
    // The pointer empties itself once the closed window is destroyed, which needs the pump above.
    EXPECT_EQ(app.activity_tree.data(), nullptr);
    app._show_activity_window();
    ASSERT_NE(app.activity_tree.data(), nullptr);
    // The new tree lists both rows although no event announced them again; they come from the
    // store.
    EXPECT_EQ(app.activity_tree->topLevelItemCount(), 2);
    (void)first;
}

TEST_F(ActivityFeedTest, ARowUpdatedAfterClearShowsOnlyWhenTheWindowOpensAnew) {
    const auto id = app.activity_add("Koleksiyon", "", "İŞLENİYOR", "0%");
    app._show_activity_window();
    testing::pump();
    app.clear_activity();
    EXPECT_EQ(app.activity_tree->topLevelItemCount(), 0);
    // The row returns to the store, but the open tree no longer has an item for it and must not
    // gain one, so the cleared list stays empty for the user.
    app.activity_update(id, "TAMAMLANDI", std::string("geç"), std::string("100%"));
    testing::pump();
    EXPECT_EQ(app.activity_tree->topLevelItemCount(), 0);
    app.activity_window->close();
    testing::pump();
    app._show_activity_window();
    ASSERT_EQ(app.activity_tree->topLevelItemCount(), 1);
    EXPECT_EQ(app.activity_tree->topLevelItem(0)->text(2).toStdString(), "");  // its task is gone
    EXPECT_EQ(app.activity_tree->topLevelItem(0)->text(1).toStdString(), "TAMAMLANDI");
}

TEST_F(ActivityFeedTest, ProgressGoesToStatusLineAndOnlyTheGivenBusyWindow) {
    app.set_activity_progress(40, "Koleksiyonlar senkronize ediliyor…");
    pump();
    EXPECT_EQ(app.activity_progress_var.get(), 40);
    EXPECT_EQ(app.activity_status_var.get(), "Koleksiyonlar senkronize ediliyor…");

    // Both operations start at 5 percent and share the same text variables, which belong to the
    // newer window from here on.
    auto older = _busy_progress_start_for_app(app, "Eski", "m", 5.0, true, true);
    auto newer = _busy_progress_start_for_app(app, "Yeni", "m", 5.0, true, true);
    // The 70 percent comes from the older operation, so the shared text must stay at "5%"; the
    // same call for the newer one then moves it to "60%".
    app.set_activity_progress(70, "eski görev", older);
    pump();
    EXPECT_EQ(app._busy_progress_pct_text_var.get(), "5%");
    app.set_activity_progress(60, "yeni görev", newer);
    pump();
    EXPECT_EQ(app._busy_progress_pct_text_var.get(), "60%");
    EXPECT_EQ(app._busy_progress_text_var.get(), "yeni görev");
    _busy_progress_close_for_app(app, newer);
}

TEST_F(ActivityFeedTest, LogFromAWorkerIsPostedAndClearResetsTheStatusLine) {
    // The thread is joined before the pump, so the message is certain to be waiting when the
    // events run.
    std::thread([&] { app.log("Shopify hız sınırı: 2 sn bekleniyor"); }).join();
    pump();
    EXPECT_EQ(app.activity_status_var.get(), "Shopify hız sınırı: 2 sn bekleniyor");
    // Set by hand to a value other than 0, so the reset by clear_activity can be seen.
    app.activity_progress_var.set(55);
    app.clear_activity();
    EXPECT_EQ(app.activity_progress_var.get(), 0);
    EXPECT_EQ(app.activity_status_var.get(), "Hazır");
}

}  // namespace
}  // namespace tessellor
