// The read-back after a product apply run against the fake service: only the
// products pending when the run began are read again (one detail read each,
// from the request log), into the cache, the list and product_by_id; a
// product Shopify no longer has leaves all three; a failed read-back and a
// marker too large for one read per record run the page's synchronisation;
// a tenant that changed meanwhile changes nothing.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/refresh/write_markers.h"
#include "catalog_core/catalog_view/derived_media.h"
#include "desktop/changes/pending_model.h"
#include "desktop/media/media_apply_run.h"
#include "desktop/media/media_center_page.h"
#include "desktop/media/media_centre.h"
#include "desktop/media/media_list_model.h"
#include "desktop/products/product_apply_run.h"
#include "desktop/products/product_list_model.h"
#include "desktop/store/tenant_guards.h"
#include "tests/desktop/product_center_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessellor {
namespace {

const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

using testing::FaultRule;
using testing::LoggedRequest;
using testing::READ_PATH;
using testing::WRITE_PATH;

std::string gid(int index) { return testing::product_gid(8800000000LL + index); }

PendingPlan title_plan(const std::string& id, const std::string& title) {
    return json::object{{"id", id},
                        {"title", "Ürün"},
                        {"payload", json::object{{"id", id}, {"title", title}}},
                        {"diff", json::array{make_diff_entry("Ürün adı", "eski", title, merge_key::PRODUCT_TITLE)}}};
}

class TargetedRefreshTest : public testing::ProductCenterFixture {
protected:
    TargetedRefreshTest() {
        // The editor beside the list reads details of its own; it stays out here.
        app.fill_product_editor = [](const RecordPtr&, bool) {};
        connect(app);
        app._select_nav(1);
        EXPECT_TRUE(sync());
        backend.fake.clear_log();
        app.activity_status_var.subscribe(&app, [this](const std::string& text) { status_lines.push_back(text); });
    }

    void stage(const PendingPlan& plan) { ASSERT_TRUE(_stage_merged_plan_for_app(app, "product", plan)); }

    // Clicks apply, answers yes and waits for the closing box.
    void run_apply() {
        const std::size_t before = boxes.boxes().size();
        app.apply_product_pending_btn->click();
        ASSERT_TRUE(testing::pump_until(
            [&] { return boxes.boxes().size() >= before + 2 && !_busy_operation_running_for_app(app); }, 20000));
    }

    std::vector<std::string> reads() const {
        std::vector<std::string> names;
        for (const auto& r : backend.fake.requests_to(READ_PATH)) {
            names.push_back(testing::graphql_operation_name(json::get_string(r.json_body(), "query")));
        }
        return names;
    }

    bool status_shown(const std::string& text) const {
        return std::find(status_lines.begin(), status_lines.end(), text) != status_lines.end();
    }

    json::object cached_product(const std::string& id) {
        for (const auto& record : _local_store_for_app(app)->load("products")) {
            if (json::get_string(record, "id") == id) return record;
        }
        return {};
    }

    testing::BoxRecorder boxes;
    std::vector<std::string> status_lines;
};

TEST_F(TargetedRefreshTest, TwoWrittenProductsAreReadBackWithExactlyTwoDetailReads) {
    stage(title_plan(gid(1), "Yeni Bir"));
    stage(title_plan(gid(2), "Yeni İki"));
    app.product_editor_cache.put(gid(1), json::object{{"id", gid(1)}});
    app.product_editor_cache.put(gid(5), json::object{{"id", gid(5)}});
    run_apply();
    const std::string ready = ui_text("Hazır • {count} ürün yerel önbellekte güncellendi", {{"count", "2"}});
    ASSERT_TRUE(testing::pump_until([&] { return app.activity_status_var.get() == ready; }, 10000));
    EXPECT_TRUE(settle());

    EXPECT_EQ(reads(), (std::vector<std::string>{"ManagerProductCoreDetail", "ManagerProductCoreDetail"}));
    EXPECT_TRUE(status_shown(ui_text("Performans • tam ürün senkronu atlandı; yalnız {count} ürün doğrulandı.",
                                     {{"count", "2"}})));
    EXPECT_FALSE(_busy_operation_running_for_app(app));  // no synchronisation started
    EXPECT_EQ(json::get_string(*app.product_by_id.at(gid(1)), "title"), "Yeni Bir");
    EXPECT_EQ(json::get_string(cached_product(gid(2)), "title"), "Yeni İki");
    EXPECT_EQ(app.products.size(), 12u);
    EXPECT_EQ(page().model->row(page().model->row_of(gid(2))).title, "Yeni İki");
    // The editor's cached details of the written products are gone, others stay.
    EXPECT_FALSE(app.product_editor_cache.contains(gid(1)));
    EXPECT_TRUE(app.product_editor_cache.contains(gid(5)));
    EXPECT_FALSE(app._tl_perf_product_marker.has_value());  // the reload took it
}

// The first write finds the product deleted in Shopify: that write fails,
// the other succeeds, and both products are read back; the deleted one
// leaves the cache, the list and product_by_id.
TEST_F(TargetedRefreshTest, AProductShopifyNoLongerHasLeavesCacheListAndMapAndAFailedWriteIsReadBackToo) {
    stage(title_plan(gid(3), "Silinecek"));
    stage(title_plan(gid(4), "Kalacak"));
    bool deleted = false;
    backend.fake.set_request_hook([&](const LoggedRequest& request) {
        if (request.path != WRITE_PATH || deleted) return;
        deleted = true;
        auto guard = backend.fake.lock();
        auto& products = backend.fake.catalog(testing::FAKE_SHOP).products;
        products.erase(std::remove_if(products.begin(), products.end(),
                                      [](const json::value& p) {
                                          return json::get_string(p.as_object(), "id") == gid(3);
                                      }),
                       products.end());
    });
    run_apply();
    backend.fake.set_request_hook({});
    const std::string ready = ui_text("Hazır • {count} ürün yerel önbellekte güncellendi", {{"count", "1"}});
    ASSERT_TRUE(testing::pump_until([&] { return app.activity_status_var.get() == ready; }, 10000));
    EXPECT_TRUE(settle());
    EXPECT_EQ(reads(), (std::vector<std::string>{"ManagerProductCoreDetail", "ManagerProductCoreDetail"}));
    EXPECT_EQ(app.product_by_id.count(gid(3)), 0u);
    EXPECT_EQ(app.products.size(), 11u);
    EXPECT_TRUE(cached_product(gid(3)).empty());
    EXPECT_EQ(page().model->row_of(gid(3)), -1);
    EXPECT_EQ(json::get_string(*app.product_by_id.at(gid(4)), "title"), "Kalacak");
    EXPECT_EQ(app.product_pending.size(), 1u);  // the failed write stays pending
}

TEST_F(TargetedRefreshTest, AFailedReadBackNotesTheFailureAndRunsTheSynchronisation) {
    FaultRule fault;
    fault.path = READ_PATH;
    fault.operation = "ManagerProductCoreDetail";
    fault.times = -1;
    fault.status = 500;
    fault.body = R"({"error": "internal", "message": "boom"})";
    backend.fake.add_fault(fault);
    stage(title_plan(gid(6), "Altı"));
    run_apply();
    ASSERT_TRUE(testing::pump_until([&] {
        const auto names = reads();
        return std::count(names.begin(), names.end(), "ManagerProductSyncIndex") > 0;
    }, 20000));
    const auto failure = std::find_if(status_lines.begin(), status_lines.end(), [](const std::string& line) {
        return line.starts_with(ui_text("Hedefli ürün yenileme başarısız; güvenli senkrona dönülüyor: {error}",
                                        {{"error", ""}}));
    });
    EXPECT_NE(failure, status_lines.end());
    EXPECT_TRUE(settle());
    EXPECT_EQ(json::get_string(*app.product_by_id.at(gid(6)), "title"), "Altı");  // the sync read it
}

TEST_F(TargetedRefreshTest, AMarkerOfMoreRecordsThanAReadBackIsWorthRunsTheSynchronisationAtOnce) {
    WriteMarker marker;
    for (std::size_t i = 0; i <= TARGETED_REFRESH_MAX_RECORDS; ++i) marker.ids.push_back(gid(static_cast<int>(i)));
    int fallbacks = 0;
    _start_targeted_product_refresh(app, marker, [&] { ++fallbacks; });
    EXPECT_EQ(fallbacks, 1);
    marker.ids.resize(2);
    _start_targeted_product_refresh(app, marker, [&] { ++fallbacks; });
    ASSERT_TRUE(testing::pump_until([&] { return reads().size() == 2 && app.activity_status_var.get().starts_with(
                                                                              ui_text("Hazır")); }, 10000));
    EXPECT_EQ(fallbacks, 1);
}

TEST_F(TargetedRefreshTest, ATenantChangeDuringTheReadBackWritesNothingAndStartsNoSynchronisation) {
    // Changed in Shopify behind the program's back: a read-back would bring it in.
    {
        auto guard = backend.fake.lock();
        backend.fake.catalog(testing::FAKE_SHOP).find_product(gid(7))->insert_or_assign("title", "Uzakta değişti");
    }
    backend.fake.set_request_hook([&](const LoggedRequest& request) {
        if (request.path == READ_PATH) app._active_shop_id.set("another-shop");
    });
    WriteMarker marker;
    marker.ids = {gid(7)};
    int fallbacks = 0;
    _start_targeted_product_refresh(app, marker, [&] { ++fallbacks; });
    ASSERT_TRUE(testing::pump_until([&] { return reads().size() == 1; }, 10000));
    testing::pump_until([] { return false; }, 500);
    backend.fake.set_request_hook({});
    app._active_shop_id.set(testing::FAKE_SHOP_ID);
    EXPECT_EQ(fallbacks, 0);
    EXPECT_NE(json::get_string(*app.product_by_id.at(gid(7)), "title"), "Uzakta değişti");
    EXPECT_NE(json::get_string(cached_product(gid(7)), "title"), "Uzakta değişti");
}

TEST_F(TargetedRefreshTest, EveryApplyCallReplacesTheMarkerAlsoWhenItStopsBeforeWriting) {
    stage(title_plan(gid(8), "Sekiz"));
    boxes.answer(MessageBoxAnswer::no);
    app.apply_product_pending_btn->click();
    ASSERT_TRUE(testing::pump_until([&] { return boxes.boxes().size() == 1; }, 10000));  // the question, declined
    ASSERT_TRUE(app._tl_perf_product_marker.has_value());
    EXPECT_EQ(app._tl_perf_product_marker->ids, (std::vector<std::string>{gid(8)}));
    stage(title_plan(gid(9), "Dokuz"));
    boxes.answer(MessageBoxAnswer::yes);
    run_apply();
    EXPECT_EQ(app._tl_perf_product_marker ? app._tl_perf_product_marker->ids.size() : 2u, 2u);
    const std::string ready = ui_text("Hazır • {count} ürün yerel önbellekte güncellendi", {{"count", "2"}});
    ASSERT_TRUE(testing::pump_until([&] { return app.activity_status_var.get() == ready; }, 10000));
    EXPECT_EQ(reads().size(), 2u);
}

// The image run renames a file and changes its ALT text: the one file read
// brings the new ALT text, and the list shows the requested name while the
// renamed file is still processing (its URL still names the old file).
TEST_F(TargetedRefreshTest, ARenamedImageIsReadBackAndShowsTheRequestedNameWhileItIsProcessing) {
    // The images as the image list holds them, from the products with their media.
    {
        std::vector<json::object> products;
        auto guard = backend.fake.lock();
        for (const auto& p : backend.fake.catalog(testing::FAKE_SHOP).products) products.push_back(p.as_object());
        app.media_items = media_records_of_products(share_records(std::move(products)));
    }
    app.media_by_id = index_records_by_id(app.media_items);
    const std::string id = "gid://shopify/MediaImage/" + std::to_string(31000000000LL + 10);
    ASSERT_EQ(app.media_by_id.count(id), 1u);
    const std::string old_name = json::get_string(*app.media_by_id.at(id), "filename");
    const PendingPlan plan{
        {"id", id},
        {"title", "Görsel"},
        {"payload", json::object{{"id", id}, {"filename", "yeni-ad.jpg"}, {"alt", "Yeni ALT"}}},
        {"diff", json::array{make_diff_entry("Dosya Adı", old_name, "yeni-ad.jpg", merge_key::IMAGE_FILENAME),
                             make_diff_entry("ALT Metni", "eski", "Yeni ALT", merge_key::IMAGE_ALT)}}};
    ASSERT_TRUE(_stage_merged_plan_for_app(app, "media", plan));
    int full_loads = 0;
    app.load_media_after_apply = [&] { ++full_loads; };
    const std::size_t before = boxes.boxes().size();
    apply_media_pending_changes(app);
    ASSERT_TRUE(testing::pump_until([&] { return boxes.boxes().size() >= before + 2; }, 20000));
    const std::string ready = ui_text("Hazır • {count} görsel yerel önbellekte güncellendi", {{"count", "1"}});
    ASSERT_TRUE(testing::pump_until([&] { return app.activity_status_var.get() == ready; }, 10000))
        << boxes.boxes().back().message << " / " << app.activity_status_var.get();

    EXPECT_EQ(reads(), (std::vector<std::string>{"TessellorTargetedMediaFile"}));
    EXPECT_EQ(full_loads, 0);
    const json::object& shown = *app.media_by_id.at(id);
    EXPECT_EQ(json::get_string(shown, "alt"), "Yeni ALT");
    EXPECT_EQ(json::get_string(shown, "fileStatus"), "PROCESSING");
    EXPECT_EQ(json::get_string(shown, "filename"), "yeni-ad.jpg");
    EXPECT_EQ(json::get_array(shown, "product_ids").size(), 1u);  // the product links stay
    EXPECT_EQ(app.media_items.size(), app.media_by_id.size());
    // The Media Center's list shows it too once redrawn (when next shown).
    refresh_media_list(app);
    ASSERT_TRUE(testing::pump_until([&] {
        return !media_list_refreshing(app) && app.media_page->model->row_of(id) >= 0 &&
               app.media_page->model->row(app.media_page->model->row_of(id)).filename == "yeni-ad.jpg";
    }, 10000));
    bool cached = false;
    for (const auto& record : _local_store_for_app(app)->load("media")) {
        if (json::get_string(record, "id") == id) cached = json::get_string(record, "filename") == "yeni-ad.jpg";
    }
    EXPECT_TRUE(cached);
}

}  // namespace
}  // namespace tessellor
