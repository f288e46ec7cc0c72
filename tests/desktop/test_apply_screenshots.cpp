// Renders the product and image apply runs to PNG files (build/screenshots/)
// in Turkish and English, with the real message boxes: the final questions,
// the busy window while a write is under way, the closing boxes of a run
// with an error, of a cancelled run and of an image run, and the activity
// rows the runs left.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "desktop/changes/pending_model.h"
#include "desktop/media/media_apply_run.h"
#include "desktop/products/product_apply_run.h"
#include "tests/desktop/product_center_support.h"
#include "tests/desktop/screenshot_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <deque>

namespace tessellor {
namespace {

using namespace testing;

std::string gid(int index) { return product_gid(8800000000LL + index); }
// Multiplying the index by 10 leaves room for ten variants per product: product 1 gets numbers
// ending in 10 and 11, product 2 in 20 and 21. image() numbers its ids the same way.
std::string variant(int index, int v) { return "gid://shopify/ProductVariant/" + std::to_string(46000000000LL + index * 10 + v); }
std::string image(int index, int m) { return "gid://shopify/MediaImage/" + std::to_string(31000000000LL + index * 10 + m); }

// The payload holds the new values to write, while the diff records old and new under a merge key.
// Both must carry the same title, or the user would confirm something other than what is sent.
PendingPlan title_plan(const std::string& id, const std::string& old_title, const std::string& title) {
    return json::object{{"id", id},
                        {"title", old_title},
                        {"payload", json::object{{"id", id}, {"title", title}}},
                        {"diff", json::array{make_diff_entry("Ürün adı", old_title, title, merge_key::PRODUCT_TITLE)}}};
}

// Takes the plan by value and returns it with price changes for two variants, matching the two per
// product in the generated catalog. Each diff key contains the variant id, so the two prices stay
// separate changes.
PendingPlan with_prices(PendingPlan plan, int index) {
    json::array updates;
    for (int v = 0; v < 2; ++v) {
        const std::string vid = variant(index, v);
        updates.push_back(json::object{{"id", vid},
                                       {"payload", json::object{{"id", vid}, {"price", "199.90"}}},
                                       {"diff", json::array{make_diff_entry("Fiyat", "149.90", "199.90",
                                                                            merge_key::variant_field(vid, "price"))}}});
    }
    plan["variant_updates"] = std::move(updates);
    return plan;
}

// One image plan carries two changes, file name and alt text, each with its own merge key. The alt
// text starts empty, so it appears as an addition.
PendingPlan image_plan(const std::string& id, const std::string& name, const std::string& alt) {
    return json::object{{"id", id},
                        {"title", "Ürün 01 | Ürün 02"},
                        {"payload", json::object{{"id", id}, {"filename", name}, {"alt", alt}}},
                        {"diff", json::array{make_diff_entry("Dosya Adı", "eski.jpg", name, merge_key::IMAGE_FILENAME),
                                             make_diff_entry("ALT Metni", "", alt, merge_key::IMAGE_ALT)}}};
}

// Saves each message box that opens under the next name and answers it
// (yes to a question, OK otherwise); counts the boxes it saw.
class BoxGrabber {
public:
    explicit BoxGrabber(std::string prefix) : prefix_(std::move(prefix)) {
        // A modal box runs its own event loop and holds up the code that opened it. The timer
        // still fires in that loop, so the box can be saved and answered from here.
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(30);
    }
    // Names are used in the order the boxes open, so they must be queued in that order. A box
    // without a name is still answered and counted, but not saved.
    void expect(std::string name) { names_.push_back(std::move(name)); }
    int seen() const { return seen_; }
    std::vector<std::string> titles;

private:
    void look() {
        // Only message boxes qualify; for another modal window, such as a progress window, the
        // cast gives null and it is left alone.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == last_) return;
        // Noted before pump(), because the timer can fire again inside it. Without this the same
        // box would be counted and answered twice.
        last_ = box;
        ++seen_;
        titles.push_back(box->windowTitle().toStdString());
        pump();
        if (!names_.empty()) {
            save_screenshot(box, prefix_ + names_.front());
            names_.pop_front();
        }
        // A question is answered Yes so the run goes on; a closing box has no Yes button and is
        // dismissed with OK.
        QAbstractButton* answer = box->button(QMessageBox::Yes);
        if (!answer) answer = box->button(QMessageBox::Ok);
        ASSERT_NE(answer, nullptr);
        answer->click();
    }

    std::string prefix_;
    std::deque<std::string> names_;
    QTimer timer_;
    // Becomes null when the box is deleted, so a later box at the same address is not taken for
    // one already handled.
    QPointer<QMessageBox> last_;
    int seen_ = 0;
};

// Plays one full session in the language. The data directory and backend are declared before the
// window, so they outlive it. The function returns void because the ASSERT macros leave it with a
// plain return.
void shoot_in(const std::string& language) {
    TempDataDir data;
    FakeBackendFixture backend;
    {
        auto guard = backend.fake.lock();
        fill_generated_catalog(backend.fake.catalog(FAKE_SHOP), {.products = 8, .variants = 2, .images = 2, .collections = 1});
    }
    // The language is set and saved before the window is built, so its texts and its stored
    // preference agree from the start.
    i18n::configure(app_paths().LOCALES_DIR, language);
    save_store_profile(json::object{{"language", language}});
    ManagerApp app;
    connect_to_fake_shop(app, backend);
    app.resize(1280, 800);
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    app._select_nav(1);
    app.product_page->sync_button->click();
    // Waits for the sync and for the list refresh after it, since staging and applying need the
    // products in place and no operation running.
    ASSERT_TRUE(pump_until([&] { return !_busy_operation_running_for_app(app) && !product_list_refreshing(app); }, 20000));
    pump();
    const std::string prefix = "apply_" + language + "_";
    BoxGrabber boxes(prefix);

    // A run with variants and one failing product; the busy window is taken
    // while the first write waits.
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "product", with_prices(title_plan(gid(1), "Ürün 01", "Keten Gömlek Mavi"), 1)));
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "product", title_plan(gid(2), "Ürün 02", "Pamuk Tişört")));
    // No product with this id is in the generated catalog, so its write fails and the run ends
    // with the error box.
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "product", title_plan("gid://shopify/Product/404", "Kayıp ürün", "Yok")));
    // Atomic because the request hook and the test run at the same time: one reports that a write
    // has arrived, the other lets it continue.
    std::atomic<bool> waiting{false}, release{false};
    backend.fake.set_request_hook([&](const LoggedRequest& request) {
        // Once release is set, the remaining writes pass straight through, so only the first one
        // is held.
        if (request.path != WRITE_PATH || release) return;
        waiting = true;
        for (int i = 0; !release && i < 1000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // at most 10 s
    });
    boxes.expect("product_confirm");
    boxes.expect("product_result_with_error");
    app.apply_product_pending_btn->click();
    ASSERT_TRUE(pump_until([&] { return waiting.load(); }, 20000));
    // The condition is never true, so this simply runs the event loop for 200 ms. The result is
    // ignored on purpose, here and at the similar waits below.
    pump_until([] { return false; }, 200);  // the first progress and activity rows arrive
    ASSERT_NE(app._busy_progress_win.data(), nullptr);
    save_screenshot(app._busy_progress_win.data(), prefix + "busy");
    save_screenshot_over(&app, app._busy_progress_win.data(), prefix + "main_with_busy");
    // Set only after both pictures are taken; until then the held write keeps the busy window
    // open.
    release = true;
    // Two boxes belong to each run, the question and the result. Waiting for both and for the end
    // of the operation keeps the next run from being refused as busy.
    ASSERT_TRUE(pump_until([&] { return boxes.seen() >= 2 && !_busy_operation_running_for_app(app); }, 20000));
    ASSERT_TRUE(pump_until([&] { return !product_list_refreshing(app) && !_busy_operation_running_for_app(app); }, 20000));
    pump_until([] { return false; }, 400);  // the read-back of the written products

    // A cancelled run: the cancel is pressed while the first write is sent.
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "product", with_prices(title_plan(gid(3), "Ürün 03", "Yün Atkı"), 3)));
    // Replaces the holding hook. Cancelling when the write request arrives, not after a delay,
    // makes the run stop at the same point every time.
    backend.fake.set_request_hook([&](const LoggedRequest& request) {
        if (request.path != WRITE_PATH) return;
        if (auto control = app._busy_operation_control) control->cancel_event = true;
    });
    boxes.expect("product_confirm_retry");
    boxes.expect("product_cancelled");
    // The count goes on across runs, so each run waits for two more boxes than there were before
    // it.
    const int before = boxes.seen();
    app.apply_product_pending_btn->click();
    ASSERT_TRUE(pump_until([&] { return boxes.seen() >= before + 2 && !_busy_operation_running_for_app(app); }, 20000));
    // Removed before the image run, as any further request to the write path would set the cancel
    // flag again.
    backend.fake.set_request_hook({});
    pump_until([] { return false; }, 400);

    // The image run: one written, one failing.
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "media", image_plan(image(1, 0), "keten-gomlek-mavi.jpg", "Mavi keten gömlek")));
    // An image the catalog does not have, so the run ends with one written and one failed.
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "media", image_plan("gid://shopify/MediaImage/404", "yok.jpg", "Yok")));
    boxes.expect("media_confirm");
    boxes.expect("media_result_with_error");
    const int media_before = boxes.seen();
    apply_media_pending_changes(app);
    ASSERT_TRUE(pump_until([&] { return boxes.seen() >= media_before + 2 && !_busy_operation_running_for_app(app); }, 20000));
    pump_until([] { return false; }, 400);

    // Opened after all three runs, so a single picture shows the rows they left behind.
    app._show_activity_window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.activity_window.data()));
    pump();
    save_screenshot(app.activity_window.data(), prefix + "activity");
    app.activity_window->close();

    // Every box was in the interface language.
    const std::vector<std::string> expected = {ui_text("Son onay • Ürünler"), ui_text("Ürün güncelleme"),
                                               ui_text("Son onay • Ürünler"), ui_text("İşlem iptal edildi"),
                                               ui_text("Son onay • Görseller"), ui_text("Görsel güncelleme")};
    // Compares number, order and language together: three runs with a question and a result each
    // give six titles. The expected texts are looked up while the run's language is still set.
    EXPECT_EQ(boxes.titles, expected);
}

TEST(ApplyScreenshots, TheRunsWindowsInTurkishAndEnglish) {
    shoot_in("tr");
    shoot_in("en");
    // The language setting is shared by the whole process, so it goes back to Turkish for the
    // tests that follow.
    i18n::configure(app_paths().LOCALES_DIR, "tr");
}

}  // namespace
}  // namespace tessellor
