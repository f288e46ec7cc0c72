// The dashboard: metrics, attention count, audit history and its detail box.
#include "catalog_core/audit/audit_log.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/audit.h"
#include "desktop/shell/dashboard.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"
#include "tests/desktop/pages_test_support.h"
#include "tests/desktop/shell_test_support.h"
#include "tests/support/temp_data_dir.h"

#include <QFrame>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace tessellor {
namespace {

using testing::record;
using testing::verify_tenant;

// Registered while the program's globals are set up, before any test runs, and so in force for the
// whole test program. GoogleTest takes ownership of the environment, so nothing deletes it here.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

// Gives the chips' texts in display order. The comments below count chips from one, so chip 4, the
// attention count, is index 3.
std::vector<std::string> metrics(const ManagerApp& app) {
    std::vector<std::string> out;
    for (const auto& var : app.dashboard_metric_vars) out.push_back(var.get());
    return out;
}

// Column 2 holds the title; the time, the kind and the summary are in columns 0, 1 and 3.
std::vector<std::string> history_titles(const ManagerApp& app) {
    std::vector<std::string> out;
    for (int i = 0; i < app.dashboard_history_tree->topLevelItemCount(); ++i) {
        out.push_back(app.dashboard_history_tree->topLevelItem(i)->text(2).toStdString());
    }
    return out;
}

// Writes to the audit file directly, past _record_audit, so a test can choose the shop and the
// time and needs no verified shop. The ASSERT ends only this helper, not the calling test.
void append(const std::string& shop, const std::string& title, const std::string& time = "2026-12-21T10:11:12") {
    AuditEntry e;
    e.time = time;
    e.shop = shop;
    e.kind = "Senkronizasyon";
    e.title = title;
    e.detail = "özet " + title;
    ASSERT_TRUE(append_audit_line(app_paths().AUDIT_LOG_PATH, e));
}

// Builds a product with one image per alt text. Product "1" with {"a", "a"} gets images numbered
// 1-1 and 1-2, which differ in id but share their text. The registered test scorers take the score
// from test_score.
json::object product_with_images(const std::string& n, std::initializer_list<const char*> alts, int score = 100) {
    json::array media;
    int i = 0;
    for (const char* alt : alts) {
        media.push_back(json::object{{"id", "gid://shopify/MediaImage/" + n + "-" + std::to_string(++i)}, {"alt", alt}});
    }
    return {{"id", "gid://shopify/Product/" + n}, {"title", n}, {"test_score", score},
            {"media", json::object{{"nodes", media}}}};
}

TEST(DashboardMetrics, CountsDashesAndTheAttentionCount) {
    testing::TempDataDir data;
    testing::register_test_scorers();
    ManagerApp app;
    refresh_dashboard(app);
    // A list that was never loaded shows a dash and not a zero, which would claim an empty shop.
    EXPECT_EQ(metrics(app), (std::vector<std::string>{"—", "—", "—", "—"}));

    // No image list: chip 3 stays "—" while chip 4 counts the products' own images.
    app.products = {record(product_with_images("1", {"a", "a"}, 50)), record(product_with_images("2", {"b"}))};
    refresh_dashboard(app);
    EXPECT_EQ(metrics(app), (std::vector<std::string>{"—", "2", "—", "3"}));

    // The count is kept until catalog data change.
    app.collections = {record({{"id", "c1"}, {"test_score", 10}})};
    // Chip 1 follows the new collection at once, but chip 4 stays at 3 although that collection
    // scores low, because the cached count is used again. Only the reset below brings a new count.
    refresh_dashboard(app);
    EXPECT_EQ(metrics(app), (std::vector<std::string>{"1", "2", "—", "3"}));
    app._dashboard_seo_count_cache.reset();
    app.media_items = {record({{"id", "m1"}, {"alt", "x"}})};
    refresh_dashboard(app);
    EXPECT_EQ(metrics(app), (std::vector<std::string>{"1", "2", "1", "2"}));
}

// Gives the score 10 to index 0 and then to every low_every-th item, and 90 to the rest. With n =
// 10 and low_every = 5 those are items 0 and 5, hence a count of 2. low_every must not be zero.
RecordList collections_scoring(std::size_t n, int low_every) {
    RecordList out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(record({{"id", "gid://shopify/Collection/" + std::to_string(i)},
                              {"test_score", i % low_every == 0 ? 10 : 90}}));
    }
    return out;
}

// A large catalog is counted on a worker: the redraw returns at once, the
// chip fills in when the count arrives, and a count of lists that changed
// meanwhile is dropped for a count of the new ones.
TEST(DashboardMetrics, ALargeCatalogIsCountedOnAWorkerAndAStaleCountIsDropped) {
    testing::TempDataDir data;
    testing::register_test_scorers();
    ManagerApp app;
    ASSERT_EQ(app._active_nav_target, 0);
    app.collections = collections_scoring(6000, 2);
    // The only redraw asked for in this part. When the worker is done, the finished count has to
    // reach the chip without another call.
    refresh_dashboard(app);
    EXPECT_EQ(metrics(app)[0], "6000");
    EXPECT_FALSE(app._dashboard_seo_count_cache.has_value()) << "nothing is counted on the window thread";
    ASSERT_TRUE(testing::pump_until([&] { return metrics(app)[3] == "3000"; }));
    EXPECT_EQ(app._dashboard_seo_count_cache, 3000);

    // New lists arrive while a count of the old ones runs.
    app._dashboard_seo_count_cache.reset();
    // This starts a count of the 6000 old items, and the lists are replaced before any event is
    // handled. The old result therefore meets changed data when it arrives, and nobody asks for a
    // recount: dropping it must start one. The results cannot be confused, as the old lists give
    // 3000 and the new ones 7000.
    refresh_dashboard(app);
    app.collections = collections_scoring(7000, 1);
    ASSERT_TRUE(testing::pump_until([&] { return metrics(app)[3] == "7000"; }));
    EXPECT_EQ(app._dashboard_seo_count_cache, 7000);
    EXPECT_FALSE(app._dashboard_seo_count_running);

    // A small catalog is still counted at once.
    app.collections = collections_scoring(10, 5);
    app._dashboard_seo_count_cache.reset();
    // Checked straight after the call, with no events pumped in between, so the count must have
    // been made inside it.
    refresh_dashboard(app);
    EXPECT_EQ(metrics(app)[3], "2");
}

TEST(DashboardHistory, ShowsOnlyTheVerifiedShopNewestFirst) {
    testing::TempDataDir data;
    ManagerApp app;  // its one-time cache reset runs first and deletes an older audit file
    append("alpha.myshopify.com", "eski");
    // These lines push "eski" out of reach. The last 150 lines of the finished file are "iki", the
    // two broken ones, "bir" and 146 of the other shop.
    for (int i = 0; i < 150; ++i) append("beta.myshopify.com", "beta");
    append("alpha.myshopify.com", "bir", "2026-12-21T10:11:12");
    {
        std::ofstream out(app_paths().AUDIT_LOG_PATH, std::ios::app | std::ios::binary);
        // One line is not JSON at all, the other is valid JSON but no object. Both have to be
        // skipped without losing the lines around them. The stream closes at the end of the block,
        // so its text is in the file before the next append.
        out << "{bozuk satır\n[1]\n";
    }
    append("alpha.myshopify.com", "iki", "2026-12-22T08:07:06");
    _refresh_history(app);
    EXPECT_TRUE(history_titles(app).empty());  // no verified shop: nothing, though the file holds its lines

    verify_tenant(app, "alpha.myshopify.com");
    _refresh_history(app);
    // The last 150 lines hold two lines of this shop; the older one lies beyond them.
    ASSERT_TRUE(testing::pump_until([&] { return app.dashboard_history_tree->topLevelItemCount() == 2; }));
    ASSERT_EQ(history_titles(app), (std::vector<std::string>{"iki", "bir"}));
    const QTreeWidgetItem* top = app.dashboard_history_tree->topLevelItem(0);
    // The time is cut to the minute and its T becomes a blank: 2026-12-22T08:07:06 is shown as
    // 2026-12-22 08:07.
    EXPECT_EQ(top->text(0).toStdString(), "2026-12-22 08:07");
    EXPECT_EQ(top->text(1).toStdString(), ui_text("Senkronizasyon"));
    EXPECT_EQ(top->text(3).toStdString(), "özet iki");
}

// The file keeps the program's Turkish kinds and titles; an English interface
// shows them in English, while a summary stays exactly as it was written.
TEST(DashboardHistory, KindsAndTitlesSpeakTheInterfaceLanguage) {
    testing::TempDataDir data;
    // Has to be saved before the window is built, which takes its language from the profile.
    save_store_profile(json::object{{"language", "en"}});
    // The interface language belongs to the whole process. The destructor puts Turkish back even
    // when an ASSERT leaves the test early, and as the object is declared before the window it
    // runs after the window is gone.
    struct TurkishAfterwards {
        ~TurkishAfterwards() { set_ui_language("tr"); }
    } restore;
    ManagerApp app;
    ASSERT_EQ(app.language_code, "en");
    verify_tenant(app, "alpha.myshopify.com");
    // Title and summary are the same words on purpose: the title must come out translated and the
    // summary must not.
    _record_audit(app, "Senkronizasyon", "Koleksiyon verisi", "Koleksiyon verisi", 3);
    _record_audit(app, "Ürün", "Toplu ürün/varyant güncelleme", "2 written", 2);
    // A title typed by hand has no translation and must pass through unchanged.
    _record_audit(app, "Cleaner", "Elle yazılmış başlık", "", 1);
    _refresh_history(app);
    ASSERT_TRUE(testing::pump_until([&] { return app.dashboard_history_tree->topLevelItemCount() == 3; }));
    // Leaves out the time column, since _record_audit sets the time itself. Rows run from newest
    // to oldest, so row 0 is the entry recorded last.
    const auto row = [&app](int i) {
        const QTreeWidgetItem* item = app.dashboard_history_tree->topLevelItem(i);
        return std::vector<std::string>{item->text(1).toStdString(), item->text(2).toStdString(),
                                        item->text(3).toStdString()};
    };
    EXPECT_EQ(row(0), (std::vector<std::string>{"Cleaner", "Elle yazılmış başlık", ""}));
    EXPECT_EQ(row(1), (std::vector<std::string>{"Products", "Product/variant update in bulk", "2 written"}));
    EXPECT_EQ(row(2), (std::vector<std::string>{"Synchronisation", "Collection data", "Koleksiyon verisi"}));
    // The file itself keeps the Turkish texts.
    const auto lines = read_recent_audit(app_paths().AUDIT_LOG_PATH, "alpha.myshopify.com");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].kind, "Senkronizasyon");
    EXPECT_EQ(lines[1].title, "Toplu ürün/varyant güncelleme");
}

// The history is read off the window thread; a reload started later wins
// over an earlier one, and a change of shop never shows the other shop's rows.
TEST(DashboardHistory, ReadsOnAWorkerAndTheLatestReloadWins) {
    testing::TempDataDir data;
    ManagerApp app;
    append("alpha.myshopify.com", "alfa satırı");
    append("beta.myshopify.com", "beta satırı");
    verify_tenant(app, "alpha.myshopify.com");
    _refresh_history(app);
    EXPECT_TRUE(history_titles(app).empty()) << "nothing is read on the window thread";
    ASSERT_TRUE(testing::pump_until([&] { return history_titles(app) == std::vector<std::string>{"alfa satırı"}; }));

    verify_tenant(app, "beta.myshopify.com");
    // The old rows must be gone when the call returns, before the worker has read anything.
    _refresh_history(app);
    EXPECT_TRUE(history_titles(app).empty()) << "the other shop's rows go at once";
    // Two reloads are started with no events handled in between, so both results are still to come
    // and may arrive in either order. Only the one for the shop chosen last may be shown.
    verify_tenant(app, "alpha.myshopify.com");
    _refresh_history(app);
    verify_tenant(app, "beta.myshopify.com");
    _refresh_history(app);
    ASSERT_TRUE(testing::pump_until([&] { return history_titles(app) == std::vector<std::string>{"beta satırı"}; }));
    // The right rows are already there. The extra rounds give the overtaken reload time to arrive,
    // since a late result could still replace them.
    testing::pump();
    QThread::msleep(50);
    testing::pump();
    EXPECT_EQ(history_titles(app), std::vector<std::string>{"beta satırı"});
}

TEST(DashboardHistory, AppendsOnlyForAVerifiedShopAndRedrawsFromAWorker) {
    testing::TempDataDir data;
    ManagerApp app;
    // Without a verified shop there is nothing to file the entry under, so nothing is written and
    // the file is not even created.
    _record_audit(app, "Senkronizasyon", "Ürün verisi");
    EXPECT_FALSE(std::filesystem::exists(app_paths().AUDIT_LOG_PATH));

    verify_tenant(app, "alpha.myshopify.com");
    _refresh_history(app);
    // The window thread handles no events until join returns. The append must therefore only queue
    // its redraw; if it waited for the window thread, both would block for ever.
    std::thread worker([&app] { _record_audit(app, "Senkronizasyon", "Ürün verisi", "12 ürün", 12); });
    worker.join();
    // The test asks for no reload after the append, so this row can only come from the redraw that
    // the worker queued.
    ASSERT_TRUE(testing::pump_until([&] { return app.dashboard_history_tree->topLevelItemCount() == 1; }));
    const auto lines = read_recent_audit(app_paths().AUDIT_LOG_PATH, "alpha.myshopify.com");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].count, 12);
    EXPECT_EQ(lines[0].status, "Tamamlandı");
    EXPECT_EQ(lines[0].detail, "12 ürün");
}

// Workers append while the window thread switches the shop back and forth:
// each line is whole and names the shop verified at the moment of its append.
TEST(DashboardHistory, AppendsFromWorkersDuringShopSwitchesStayWhole) {
    testing::TempDataDir data;
    ManagerApp app;
    verify_tenant(app, "alpha.myshopify.com");
    std::atomic<bool> stop{false};
    std::atomic<int> appended{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&app, &stop, &appended] {
            while (!stop) {
                // A long summary makes each line more than 5000 characters, so writes from several
                // threads that were not kept apart would be likely to mix.
                _record_audit(app, "Senkronizasyon", "Ürün verisi", std::string(5000, 'x'));
                ++appended;
            }
        });
    }
    // Runs until the workers have made 400 calls, not for a fixed number of switches. Even rounds
    // verify the beta shop and odd ones the alpha shop, so the shop keeps changing under the
    // workers.
    for (int i = 0; appended < 400; ++i) {
        if (i % 2) verify_tenant(app, "alpha.myshopify.com");
        else verify_tenant(app, "beta.myshopify.com");
    }
    stop = true;
    // The workers use stop, appended and the window by reference, so all of them must have ended
    // before these go out of scope and before the file is read.
    for (auto& w : workers) w.join();
    // Handles the redraws the workers queued while the window still exists.
    testing::pump();
    std::ifstream in(app_paths().AUDIT_LOG_PATH, std::ios::binary);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        // Two writes mixed into one line would no longer parse as an object. The shop is checked
        // only against the two names in use, since the order of switches and appends differs from
        // run to run.
        const auto parsed = json::parse(line);
        ASSERT_TRUE(parsed && parsed->is_object()) << "line " << lines;
        const std::string shop = json::get_string(parsed->get_object(), "shop");
        EXPECT_TRUE(shop == "alpha.myshopify.com" || shop == "beta.myshopify.com") << shop;
        ++lines;
    }
    EXPECT_GT(lines, 0);
}

TEST(DashboardHistory, DetailBoxShowsTheFirstSelectedRow) {
    testing::TempDataDir data;
    ManagerApp app;
    append("alpha.myshopify.com", "bir", "2026-12-21T10:11:12");
    append("alpha.myshopify.com", "iki", "2026-12-22T08:07:06");
    verify_tenant(app, "alpha.myshopify.com");
    _refresh_history(app);
    ASSERT_TRUE(testing::pump_until([&] { return app.dashboard_history_tree->topLevelItemCount() == 2; }));
    // Catches the message boxes from here on. It keeps them in order, so the second call below
    // adds box 1 after box 0.
    testing::BoxRecorder boxes;
    // Nothing is selected yet, so the call must show a hint and no entry.
    _show_history_detail(app);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, ui_text("İşlem Geçmişi"));
    EXPECT_EQ(boxes.boxes()[0].message, ui_text("Önce geçmişten bir işlem seçin."));

    // Selected bottom row first, then the top row: the top row is the first selected.
    app.dashboard_history_tree->topLevelItem(1)->setSelected(true);
    app.dashboard_history_tree->topLevelItem(0)->setSelected(true);
    _show_history_detail(app);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].title, ui_text("İşlem Detayı"));
    // The time, the kind with the title, and the summary are set apart by blank lines. The kind
    // goes through the translation as it does in the list.
    EXPECT_EQ(boxes.boxes()[1].message, "2026-12-22 08:07\n\n" + ui_text("Senkronizasyon") + " — iki\n\nözet iki");
}

TEST(DashboardCards, EachCardLeadsToItsCentre) {
    testing::TempDataDir data;
    ManagerApp app;
    app.show();
    // The cards come in the order they were created under page 0, and that order is matched with
    // the page numbers below.
    const auto cards = app.tabs->widget(0)->findChildren<QFrame*>("dashboardCard");
    ASSERT_EQ(cards.size(), 5);
    const int expected_pages[] = {1, 2, 3, 6, 7};
    for (int i = 0; i < 5; ++i) {
        // A click leads away from the home page, so it has to be opened again before the next card
        // can be clicked.
        app._select_nav(0);
        // Clicks close to the corner, so the card's own frame is meant and not a text or picture
        // inside it.
        QTest::mouseClick(cards[i], Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(app.tabs->currentIndex(), expected_pages[i]) << i;
    }
}

TEST(DashboardHistory, OpenButtonStaysBelowTheListAtEveryWindowSize) {
    testing::TempDataDir data;
    ManagerApp app;
    app.show();
    app._select_nav(0);  // home
    QPushButton* open = nullptr;
    // The button is found by its translated text, so the search follows the interface language.
    for (auto* b : app.findChildren<QPushButton*>()) {
        if (b->text().toStdString() == ui_text("dashboard.history.open")) open = b;
    }
    ASSERT_NE(open, nullptr);
    QTreeWidget* tree = app.dashboard_history_tree;
    for (const auto& [w, h] : {std::pair{1180, 760}, std::pair{1440, 900}, std::pair{1800, 1100}}) {
        app.resize(w, h);
        // A new size reaches the children through events. Without this the positions read below
        // would still be those of the previous size.
        QApplication::processEvents();
        ASSERT_TRUE(open->isVisible());
        // The list and the button may have different parents, so both are mapped to window
        // coordinates before their heights are compared.
        const int list_bottom = tree->mapTo(&app, QPoint(0, tree->height())).y();
        const int button_top = open->mapTo(&app, QPoint(0, 0)).y();
        EXPECT_GE(button_top, list_bottom) << w << "x" << h;
        // The button must also end inside the window, since one pushed past the lower edge would
        // still pass the check above.
        EXPECT_LE(open->mapTo(&app, QPoint(0, open->height())).y(), app.height()) << w << "x" << h;
    }
}

}  // namespace
}  // namespace tessellor

namespace tessellor {
namespace {

// The dashboard with data, saved beside the shell's screenshots.
TEST(DashboardScreenshot, FilledDashboard) {
    testing::TempDataDir data;
    testing::register_test_scorers();
    ManagerApp app;
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    verify_tenant(app, "alpha.myshopify.com");
    app.products = {record(product_with_images("1", {"a", "a"}, 50)), record(product_with_images("2", {"b"}))};
    app.collections = {record({{"id", "c1"}, {"test_score", 10}})};
    const char* titles[] = {"Koleksiyon verisi", "Ürün verisi", "Görsel verisi", "Toplu ürün/varyant güncelleme"};
    int minute = 0;
    for (const char* title : titles) {
        AuditEntry e;
        // Gives the entries the minutes 10 to 13, so each has its own time and the number keeps
        // two digits.
        e.time = "2026-12-21T10:" + std::to_string(10 + minute++) + ":00";
        e.shop = "alpha.myshopify.com";
        // rfind with position 0 can only match at the very start, so this asks whether the title
        // begins with "Toplu". Only the last title does.
        e.kind = std::string(title).rfind("Toplu", 0) == 0 ? "Ürün" : "Senkronizasyon";
        e.title = title;
        e.detail = "Tam senkronizasyon • 120 kayıt";
        ASSERT_TRUE(append_audit_line(app_paths().AUDIT_LOG_PATH, e));
    }
    // Opening the page is what loads the history here: the test never calls _refresh_history
    // itself.
    app._select_nav(0);
    EXPECT_TRUE(testing::pump_until([&] { return app.dashboard_history_tree->topLevelItemCount() == 4; }));
    // Without the variable the picture goes to a "screenshots" folder beside the current working
    // directory.
    const char* dir = std::getenv("TL_SCREENSHOT_DIR");
    const auto folder = dir ? std::filesystem::path(dir) : std::filesystem::current_path().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    // grab paints the window into a picture without needing the screen's content, and save returns
    // false if the file cannot be written.
    EXPECT_TRUE(app.grab().save(QString::fromStdString((folder / "page_00_dashboard_filled.png").string())));
}

}  // namespace
}  // namespace tessellor
