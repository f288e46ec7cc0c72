// The category chooser: the taxonomy arrives from a worker, typing searches
// after a pause and only the newest search reaches the list, Return, double
// click and the buttons choose or cancel, and the opening function returns
// the chosen category.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/taxonomy/category_ranking.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"
#include "desktop/products/category_chooser.h"
#include "desktop/products/category_list_model.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"
#include "catalog_core/i18n/ui_text.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/taxonomy_fixtures.h"
#include "tests/support/temp_data_dir.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace tessellor {
namespace {

namespace fs = std::filesystem;
using testing::pump;
using testing::pump_until;

// Drives the category chooser with keys, clicks and wheel events and checks its rows, its note and
// the category it gives back. The fixture sets up a temporary program folder with language packs
// and taxonomy files, and open() shows a dialog and waits for its taxonomy. Text in the field
// starts a search on a worker after a pause, and the rows come back through the event loop, so the
// tests wait with pump_until. HeldSearches blocks chosen words to fix the order in which searches
// finish. Folder, language, caches and search function are shared by the whole process and are
// reset after use.
const std::string GID = "gid://shopify/TaxonomyCategory/";

// A search that waits for the test before it hands back its rows.
class HeldSearches {
public:
    // The installed function keeps this object's address. Tests therefore declare it before the
    // dialog, so that the dialog is destroyed first.
    HeldSearches() {
        set_category_search_function_for_tests(
            [this](const std::string& query, const std::vector<TaxonomyCategory>& categories,
                   const CategoryAliasMap& aliases) {
                std::unique_lock lock(mutex_);
                // Counted before the wait, so started() == 1 tells a test that the worker is
                // inside the search even while its word is held.
                ++started_;
                changed_.notify_all();
                // Waiting gives up the mutex, so the test thread can still call hold, release and
                // started. A word that is not held passes straight through, which lets a newer
                // search overtake a held one.
                changed_.wait(lock, [&] { return held_.count(query) == 0; });
                // Ranking runs without the lock, so one search does not keep another, or the test,
                // waiting.
                lock.unlock();
                return _rank_shopify_categories(query, categories, &aliases);
            });
    }
    ~HeldSearches() {
        // Waiting workers are let go first; one left blocked would be waiting on a condition
        // variable that is about to be destroyed.
        release_all();
        set_category_search_function_for_tests(nullptr);
    }
    // Has to be called before the word is typed: a search that is already past the wait is not
    // stopped any more.
    void hold(const std::string& query) {
        std::lock_guard lock(mutex_);
        held_.insert(query);
    }
    void release(const std::string& query) {
        std::lock_guard lock(mutex_);
        held_.erase(query);
        changed_.notify_all();
    }
    void release_all() {
        std::lock_guard lock(mutex_);
        held_.clear();
        changed_.notify_all();
    }
    int started() {
        std::lock_guard lock(mutex_);
        return started_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> held_;
    int started_ = 0;
};

// A program folder with the built packs and the search fixture in both languages.
class CategoryChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(built_locales, program.path() / "locales", fs::copy_options::recursive);
        // From here app_paths() leads into the temporary folder, so the taxonomy files and the
        // language setup below must come after this call.
        set_program_dir_for_tests(program.path());
        for (const char* code : {"en", "tr"}) {
            testing::write_taxonomy_file(app_paths().TAXONOMY_BUNDLE_DIR, code, testing::taxonomy_search_fixture_text(code));
        }
        i18n::configure(app_paths().LOCALES_DIR, "tr");
        save_store_profile(json::object{{"language", "tr"}});
        // Drops what an earlier test left in memory, so this window reads the files just written.
        testing::clear_taxonomy_and_search_caches();
        app = std::make_unique<ManagerApp>();
    }
    void TearDown() override {
        // The window goes first, while the program folder and the language it works with are still
        // in place.
        app.reset();
        testing::clear_taxonomy_and_search_caches();
        set_program_dir_for_tests(executable_dir());
        i18n::configure(built_locales, "tr");
    }

    // A chooser shown without its own event loop, with the taxonomy arrived.
    std::unique_ptr<CategoryChooserDialog> open(const std::string& initial = {}) {
        auto dialog = std::make_unique<CategoryChooserDialog>(*app, initial);
        dialog->show();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a dialog.
        EXPECT_TRUE(pump_until([&] { return dialog->taxonomy_ready(); }, 5000));
        return dialog;
    }
    static std::string note(const CategoryChooserDialog& d) { return ss(d.result_note->text()); }
    static std::vector<std::string> shown_ids(const CategoryChooserDialog& d, std::size_t n = 3) {
        std::vector<std::string> out;
        for (const auto& c : d.result_model->categories()) {
            if (out.size() == n) break;
            out.push_back(c.id.substr(GID.size()));
        }
        return out;
    }
    static int selected_row(const CategoryChooserDialog& d) {
        const auto rows = d.result_list->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.front().row();
    }

    // Initialised before SetUp changes the program folder, so it keeps pointing at the built
    // packs, which SetUp copies and TearDown configures again.
    const fs::path built_locales = app_paths().LOCALES_DIR;
    testing::TempDataDir data;
    testing::TempDir program;
    std::unique_ptr<ManagerApp> app;
};

TEST_F(CategoryChooserTest, OpensWithTheListInTaxonomyOrder) {
    auto d = open();
    // Watches the model until the end of the test and aborts if its signals or indexes break the
    // rules of Qt item models.
    QAbstractItemModelTester tester(d->result_model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(ss(d->windowTitle()), "Shopify Kategorisi");
    EXPECT_EQ(d->size(), QSize(860, 650));
    EXPECT_TRUE(d->isModal());
    EXPECT_EQ(d->parentWidget(), app.get());
    EXPECT_EQ(d->result_model->rowCount(), 137);
    EXPECT_EQ(shown_ids(*d, 2), (std::vector<std::string>{"aa", "aa-1"}));
    EXPECT_EQ(note(*d), "137 sonuç • yazdıkça yakın sonuçlar güncellenir");
    EXPECT_EQ(selected_row(*d), 0);
    EXPECT_EQ(ss(d->result_model->headerData(0, Qt::Horizontal).toString()), "Shopify Kategorisi");
    EXPECT_EQ(d->result_model->index(3, 0).data(ROW_ID_ROLE).toString(), "cat_3");
    EXPECT_EQ(d->searches_started(), 0);  // the first rows need no search
}

TEST_F(CategoryChooserTest, TypingSearchesOncePerPauseAndShowsTheNewestRows) {
    auto d = open();
    QTest::keyClicks(d->query_entry, "kupa");  // four changes in a burst
    EXPECT_EQ(note(*d), ss(qs(ui_text("runtime.searching"))));
    EXPECT_EQ(d->result_model->rowCount(), 137);  // the old rows stay until the new ones arrive
    ASSERT_TRUE(pump_until([&] { return d->result_model->rowCount() != 137; }, 5000));
    // One search for four keys: each change puts the pause off, so "k", "ku" and "kup" are never
    // searched.
    EXPECT_EQ(d->searches_started(), 1);
    EXPECT_EQ(shown_ids(*d, 1), (std::vector<std::string>{"hg-11-10-6"}));
    EXPECT_EQ(note(*d), "1 sonuç • yazdıkça yakın sonuçlar güncellenir");
    EXPECT_EQ(selected_row(*d), 0);
    // Focus can only be demanded of an active window, and some test platforms never activate one.
    EXPECT_TRUE(d->query_entry->hasFocus() || !d->isActiveWindow());  // typing goes on in the field

    d->query_entry->clear();  // deleting the text lists the first categories again
    ASSERT_TRUE(pump_until([&] { return d->result_model->rowCount() == 137; }, 5000));
    // Emptying the field goes through the search as well, unlike the first list at opening, which
    // needed none.
    EXPECT_EQ(d->searches_started(), 2);
}

TEST_F(CategoryChooserTest, ASlowOlderSearchNeverReplacesNewerRows) {
    HeldSearches searches;
    auto d = open();
    searches.hold("kaz");
    d->query_entry->setText("kaz");
    // The search for "kaz" must have begun before the text changes. Changed within the pause,
    // "kaz" would never be searched and nothing old could arrive late.
    ASSERT_TRUE(pump_until([&] { return searches.started() == 1; }, 5000));
    d->query_entry->setText("tisort");
    ASSERT_TRUE(pump_until([&] { return shown_ids(*d, 1) == std::vector<std::string>{"aa-1-13-8"}; }, 5000));
    searches.release("kaz");  // finishes last
    // The condition is never true, so this is a plain wait of 300 ms that keeps the event loop
    // running and gives the late rows time to arrive.
    pump_until([] { return false; }, 300);
    EXPECT_EQ(shown_ids(*d, 1), (std::vector<std::string>{"aa-1-13-8"}));
    EXPECT_EQ(searches.started(), 2);
}

TEST_F(CategoryChooserTest, ClosingWhileASearchRunsDropsItsRows) {
    testing::BoxRecorder boxes;
    HeldSearches searches;
    auto d = open();
    searches.hold("kupa");
    d->query_entry->setText("kupa");
    ASSERT_TRUE(pump_until([&] { return searches.started() == 1; }, 5000));
    // The dialog is destroyed while the worker is still inside its search. Its result then comes
    // back to a window that no longer exists and must neither crash nor raise a message box.
    d.reset();
    searches.release("kupa");
    pump_until([] { return false; }, 300);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(CategoryChooserTest, ReturnDoubleClickAndButtonsChoose) {
    {
        auto d = open();
        d->query_entry->setText("sampuan");
        ASSERT_TRUE(pump_until([&] { return shown_ids(*d, 1) == std::vector<std::string>{"hb-3-6-8"}; }, 5000));
        QTest::keyClick(d->query_entry, Qt::Key_Return);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        ASSERT_TRUE(d->chosen());
        EXPECT_EQ(d->chosen()->id, GID + "hb-3-6-8");
        EXPECT_EQ(d->chosen()->name, "Sağlık ve Güzellik > Kişisel Bakım > Saç Bakımı > Şampuanlar");
    }
    {
        auto d = open();
        // Row 0 is selected at opening, so the selection has to be removed to reach the case where
        // there is nothing to choose.
        d->result_list->clearSelection();
        QTest::keyClick(d->query_entry, Qt::Key_Return);  // no selected row: the window stays
        QTest::mouseClick(d->choose_button, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->chosen());
        const QModelIndex third = d->result_model->index(2, 0);
        // visualRect gives viewport coordinates, which is why the clicks go to the viewport and
        // not to the list itself. The row at index 2 is "aa-1-4", the id expected after the double
        // click.
        const QRect cell = d->result_list->visualRect(third);
        QTest::mouseClick(d->result_list->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(selected_row(*d), 2);
        QTest::mouseDClick(d->result_list->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(d->chosen());
        EXPECT_EQ(d->chosen()->id, GID + "aa-1-4");
    }
    {
        auto d = open();
        QTest::mouseClick(d->cancel_button, Qt::LeftButton);
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_FALSE(d->chosen());
    }
}

// Return typed right after the word, before its rows arrived, chooses the
// best row of that word, never the row of the older list still shown.
TEST_F(CategoryChooserTest, ReturnBeforeTheNewestRowsChoosesFromThem) {
    {
        HeldSearches searches;
        auto d = open();
        searches.hold("kupa");
        QTest::keyClicks(d->query_entry, "kupa");
        QTest::keyClick(d->query_entry, Qt::Key_Return);  // the whole list is still shown, its first row selected
        // Taking the selected row at once would have chosen "aa", the first of the 137 rows still
        // shown.
        EXPECT_FALSE(d->chosen());
        ASSERT_TRUE(pump_until([&] { return searches.started() == 1; }, 5000));
        QTest::mouseClick(d->choose_button, Qt::LeftButton);  // "Seç" waits the same way
        EXPECT_FALSE(d->chosen());
        // No key or click follows: the arriving rows complete the waiting choice and close the
        // dialog with "hg-11-10-6".
        searches.release("kupa");
        ASSERT_TRUE(pump_until([&] { return d->chosen().has_value(); }, 5000));
        EXPECT_EQ(d->chosen()->id, GID + "hg-11-10-6");
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
    {
        // Typing on after Return asks again: the rows then only show.
        auto d = open();
        QTest::keyClicks(d->query_entry, "kup");
        QTest::keyClick(d->query_entry, Qt::Key_Return);
        // The extra letter withdraws the waiting Return, so the single row for "kupa" is shown and
        // the dialog stays open.
        QTest::keyClicks(d->query_entry, "a");
        ASSERT_TRUE(pump_until([&] { return d->result_model->rowCount() == 1; }, 5000));
        pump_until([] { return false; }, 100);
        EXPECT_FALSE(d->chosen());
        EXPECT_TRUE(d->isVisible());
    }
    {
        // A search that fails keeps the rows shown, and Return chooses among them again.
        auto d = open();
        set_category_search_function_for_tests(
            [](const std::string&, const std::vector<TaxonomyCategory>&, const CategoryAliasMap&)
                -> std::vector<TaxonomyCategory> { throw std::runtime_error("broken"); });
        d->query_entry->setText("kupa");
        QTest::keyClick(d->query_entry, Qt::Key_Return);
        ASSERT_TRUE(pump_until([&] { return d->searches_started() == 1; }, 5000));
        // The counter rises when the search starts, so this wait leaves time for the failure to
        // get back to the window.
        pump_until([] { return false; }, 200);
        set_category_search_function_for_tests(nullptr);
        EXPECT_FALSE(d->chosen());
        EXPECT_EQ(d->result_model->rowCount(), 137);
        // The failed search used up the first Return. This one chooses immediately from the rows
        // shown, so the result is "aa" although the field still says "kupa".
        QTest::keyClick(d->query_entry, Qt::Key_Return);
        ASSERT_TRUE(d->chosen());
        EXPECT_EQ(d->chosen()->id, GID + "aa");
    }
}

TEST_F(CategoryChooserTest, TheWheelMovesWholeRows) {
    auto d = open();
    d->resize(860, 650);
    pump();
    QScrollBar* bar = d->result_list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2);
    auto wheel = [&](int delta) {
        const QPointF at = d->result_list->viewport()->rect().center();
        QWheelEvent event(at, d->result_list->viewport()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(d->result_list->viewport(), &event);
    };
    // One notch is 120 and moves one row: -240 takes the bar from 0 to 2, and the 120 after it
    // brings it back to 1.
    wheel(-240);
    EXPECT_EQ(bar->value(), 2);
    wheel(120);
    EXPECT_EQ(bar->value(), 1);
    wheel(60);  // below one notch: truncated to nothing
    EXPECT_EQ(bar->value(), 1);
}

TEST_F(CategoryChooserTest, TheOpeningFunctionReturnsTheChoiceOrNothing) {
    // With an initial query the rows come from a search after the pause.
    QTimer::singleShot(0, [&] {
        // The opening function blocks in an event loop of its own. The timer fires inside that
        // loop, which is how the test gets hold of the dialog.
        auto* d = dynamic_cast<CategoryChooserDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ss(d->query_entry->text()), "Kupalar");
        // The row count alone would not do, since the full list may already be showing; the search
        // count makes sure a search was started for the initial text.
        ASSERT_TRUE(pump_until([&] { return d->searches_started() == 1 && d->result_model->rowCount() > 0; }, 5000));
        EXPECT_EQ(d->result_model->categories().front().id, GID + "hg-11-10-6");
        d->_choose();
    });
    const auto chosen = _choose_shopify_category_for_app(*app, "Kupalar");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, GID + "hg-11-10-6");
    EXPECT_EQ(chosen->name, "Ev ve Bahçe > Mutfak ve Yemek > Sofra Gereçleri > Bardaklar > Kupalar");

    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<CategoryChooserDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Closing the window counts as cancelling, so the opening function returns no category.
        d->close();  // the window manager's close box
    });
    EXPECT_FALSE(_choose_shopify_category_for_app(*app));
}

TEST_F(CategoryChooserTest, ATaxonomyThatCannotLoadShowsItsErrorAndChoosesNothing) {
    fs::remove_all(app_paths().TAXONOMY_BUNDLE_DIR);
    // Deleting the files is not enough: a taxonomy still held in memory could be used in their
    // place.
    testing::clear_taxonomy_and_search_caches();
    testing::BoxRecorder boxes;
    // Nothing drives the dialog here, so the call can only return because the failed load ends it.
    EXPECT_FALSE(_choose_shopify_category_for_app(*app, "kupa"));
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, MessageBoxKind::error);
    EXPECT_EQ(shown[0].title, "Shopify Kategorisi");
    EXPECT_EQ(shown[0].message.rfind("Shopify kategori listesi yüklenemedi: ", 0), 0u) << shown[0].message;
}

TEST_F(CategoryChooserTest, Screenshot) {
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    auto d = open();
    d->query_entry->setText("ayakkabı");
    // Fewer than 137 rows means the search result has replaced the full list, so the note can be
    // checked.
    ASSERT_TRUE(pump_until([&] { return d->result_model->rowCount() < 137; }, 5000));
    EXPECT_EQ(note(*d), "6 sonuç • yazdıkça yakın sonuçlar güncellenir");
    pump();
    testing::save_screenshot(d.get(), "window_category_chooser");
}

// In English the list is the English taxonomy, and a Turkish word still
// finds its categories through their alias texts.
TEST_F(CategoryChooserTest, ScreenshotInEnglish) {
    i18n::configure(app_paths().LOCALES_DIR, "en");
    // The language changed after SetUp had built the window. The caches are dropped so that the
    // chooser opened below reads the English taxonomy.
    testing::clear_taxonomy_and_search_caches();
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    auto d = open();
    EXPECT_EQ(ss(d->windowTitle()), "Shopify Category");
    EXPECT_EQ(note(*d), "Results: 137 • close matches update as you type");
    d->query_entry->setText("ayakkabı");
    ASSERT_TRUE(pump_until([&] { return d->result_model->rowCount() < 137; }, 5000));
    EXPECT_EQ(note(*d), "Results: 6 • close matches update as you type");
    // front() on an empty list is undefined, so the test stops here if the search found nothing.
    ASSERT_FALSE(d->result_model->categories().empty());
    EXPECT_EQ(d->result_model->categories().front().name, "Apparel & Accessories > Shoes");
    pump();
    testing::save_screenshot(d.get(), "window_category_chooser_en");
}

}  // namespace
}  // namespace tessellor
