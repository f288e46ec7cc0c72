// The SEO centre's refresh: the banner figures and card texts of a catalog
// scored by hand, the record sources, the findings kept, results dropped
// when the catalog or the store changed under them, and the dirty sections.
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/card_button.h"
#include "desktop/seo/seo_center.h"
#include "desktop/store/catalog_views.h"
#include "desktop/store/store_session.h"
#include "tests/desktop/seo_test_support.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tessellor {
namespace {

const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

constexpr int SEO_PAGE = 7;

std::vector<std::string> chips(const ManagerApp& app) {
    std::vector<std::string> out;
    for (const auto& chip : app.seo_stats_vars) out.push_back(chip.get());
    return out;
}

// Runs a refresh to its end.
void refresh(ManagerApp& app) {
    _refresh_seo_center(app);
    ASSERT_TRUE(testing::pump_until([&] { return !app._seo_refresh_running; }, 20000));
}

std::string card_text(ManagerApp& app, const std::string& id) {
    auto* card = dynamic_cast<CardButton*>(app._section_buttons["seo"][id]);
    return card ? card->full_text().toStdString() : std::string();
}

// Holds the refresh worker until released.
class HeldRefresh {
public:
    HeldRefresh() {
        set_seo_refresh_hook_for_tests([this] {
            held_ = true;
            for (int i = 0; i < 20000 && !released_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    ~HeldRefresh() {
        released_ = true;
        set_seo_refresh_hook_for_tests({});
    }
    bool held() const { return held_; }
    void release() { released_ = true; }

private:
    std::atomic<bool> held_{false};
    std::atomic<bool> released_{false};
};

TEST(SeoCenterTest, FiguresAndCardsOfAHandScoredCatalog) {
    ManagerApp app;
    EXPECT_EQ(chips(app), (std::vector<std::string>{"—", "—", "—", "—", "—"}));
    // No SEO sync yet: the product centre's products, and their images.
    app.products = {testing::full_product(), testing::empty_product(), testing::middling_product()};
    app.collections = {testing::full_collection(), testing::empty_collection()};
    refresh(app);
    // Scores 100, 0, 47 | 100, 0 | 100 (the one image): 347 / 6 = 57.8.
    EXPECT_EQ(chips(app), (std::vector<std::string>{"58/100", "2", "1", "0", "3"}));
    EXPECT_EQ(card_text(app, "product"),
              ui_text("ÜRÜN SEO") + "  •  " + ui_text("seo.section.attention_count", {{"count", "2"}}) + "\n" +
                  ui_text("SEO puanı düşük ürünler önce"));
    EXPECT_EQ(card_text(app, "image"), ui_text("GÖRSEL SEO") + "  •  " +
                                           ui_text("seo.section.attention_count", {{"count", "0"}}) + "\n" +
                                           ui_text("ALT ve dosya adı puanı düşük görseller önce"));

    ASSERT_TRUE(app.seo_analysis);
    ASSERT_TRUE(app.seo_findings);
    const auto& lines = app.seo_analysis->group(SeoEntityGroup::product).rows;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]->cell(0), "47/100");
    EXPECT_EQ(lines[2]->cell(1), ui_text("Düşük"));
    bool bot_without_title = false;
    for (const auto& f : *app.seo_findings) bot_without_title |= f.id() == "gid://shopify/Product/2" && f.rule_id() == "ONPAGE.TITLE.MISSING";
    EXPECT_TRUE(bot_without_title);
    // The summary's images: the one image (100) and a 0 for each product without one.
    EXPECT_EQ(app.seo_analysis->summary.image.score, 33);
    EXPECT_EQ(app.seo_analysis->summary.overall, 43);  // (49*3 + 50*2 + 33*3) / 8, rounded

    // The SEO kind, once synchronised, takes the place of the products.
    app.seo_products = {testing::full_product()};
    refresh(app);
    EXPECT_EQ(chips(app), (std::vector<std::string>{"75/100", "0", "1", "0", "3"}));
}

TEST(SeoCenterTest, NoRecordsShowNoOverallAndZeroCounts) {
    ManagerApp app;
    refresh(app);
    EXPECT_EQ(chips(app), (std::vector<std::string>{"—", "0", "0", "0", "0"}));
}

TEST(SeoCenterTest, RecordsAreAveragedNotKinds) {
    ManagerApp app;
    app.products = {testing::full_product()};
    // Nine images with an ALT text and no file name: 50 each.
    for (int i = 0; i < 9; ++i) {
        app.media_items.push_back(testing::parsed(
            R"({"id": "m)" + std::to_string(i) + R"(", "alt": "Görsel )" + std::to_string(i) +
            R"(", "product_ids": ["p9"], "product_titles": ["Ürün"]})"));
    }
    refresh(app);
    EXPECT_EQ(chips(app), (std::vector<std::string>{"55/100", "0", "0", "9", "1"}));
}

TEST(SeoCenterTest, AResultWorkedOutFromOlderListsIsDropped) {
    ManagerApp app;
    app.products = {testing::empty_product()};
    {
        HeldRefresh held;
        _refresh_seo_center(app);
        ASSERT_TRUE(testing::pump_until([&] { return held.held(); }, 5000));
        // New catalog data while the page is hidden.
        app.products = {testing::full_product()};
        _mark_catalog_views_dirty_for_app(app, {DATA_PRODUCTS});
        held.release();
        ASSERT_TRUE(testing::pump_until([&] { return !app._seo_refresh_running; }, 20000));
    }
    EXPECT_FALSE(app.seo_analysis);
    EXPECT_EQ(chips(app)[0], "—");
    EXPECT_EQ(app._catalog_view_dirty.count(SEO_PAGE), 1u);
    // Shown, the page works the figures out from the lists it holds now.
    app._select_nav(4);
    ASSERT_TRUE(testing::pump_until([&] { return app.seo_analysis != nullptr && !app._seo_refresh_running; }, 20000));
    EXPECT_EQ(chips(app)[0], "100/100");
}

TEST(SeoCenterTest, AResultForAStoreNoLongerShownIsDropped) {
    ManagerApp app;
    testing::verify_tenant(app, "first.myshopify.com");
    app.products = {testing::full_product()};
    refresh(app);
    ASSERT_TRUE(app.seo_analysis);
    {
        HeldRefresh held;
        _refresh_seo_center(app);
        ASSERT_TRUE(testing::pump_until([&] { return held.held(); }, 5000));
        testing::drop_tenant(app);
        _reset_store_session_state_for_app(app);
        EXPECT_FALSE(app.seo_analysis);  // the reset empties what the page held of that store
        EXPECT_EQ(chips(app)[0], "—");
        held.release();
        ASSERT_TRUE(testing::pump_until([&] { return !app._seo_refresh_running; }, 20000));
    }
    EXPECT_FALSE(app.seo_analysis);
    EXPECT_EQ(chips(app)[0], "—");
}

TEST(SeoCenterTest, ARefreshAskedForWhileOneRunsRunsOnceMoreAfterIt) {
    ManagerApp app;
    app.products = {testing::empty_product()};
    {
        HeldRefresh held;
        _refresh_seo_center(app);
        ASSERT_TRUE(testing::pump_until([&] { return held.held(); }, 5000));
        app.products = {testing::full_product()};
        ++app.catalog_data_version;
        _refresh_seo_center(app);
        _refresh_seo_center(app);
        EXPECT_TRUE(app._seo_refresh_again);
        held.release();
        ASSERT_TRUE(testing::pump_until([&] { return app.seo_analysis && !app._seo_refresh_running; }, 20000));
    }
    EXPECT_EQ(app._seo_refresh_ticket, 2u);  // the first, dropped, and one more
    EXPECT_EQ(chips(app)[0], "100/100");
}

TEST(SeoCenterTest, OtherSectionsRedrawWhenTheirCardIsNextShown) {
    ManagerApp app;
    refresh(app);
    EXPECT_EQ(app._seo_group_dirty, (std::set<std::string>{"collection", "image"}));
    app._show_card_section("seo", "collection");
    EXPECT_EQ(app._seo_group_dirty, (std::set<std::string>{"image"}));
    app._show_card_section("seo", "collection");
    EXPECT_EQ(app._seo_group_dirty, (std::set<std::string>{"image"}));
    // A refresh redraws the card shown now and leaves the others to their click.
    refresh(app);
    EXPECT_EQ(app._seo_group_dirty, (std::set<std::string>{"product", "image"}));
}

TEST(SeoCenterTest, TheRecordSourcesOfTheGroups) {
    ManagerApp app;
    app.products = {testing::full_product(), testing::empty_product()};
    EXPECT_EQ(_seo_entity_source_for_app(app, SeoEntityGroup::product).size(), 2u);
    ASSERT_EQ(_seo_entity_source_for_app(app, SeoEntityGroup::image).size(), 1u);  // of the products
    app.seo_products = {testing::empty_product()};
    EXPECT_EQ(_seo_entity_source_for_app(app, SeoEntityGroup::product).size(), 1u);
    EXPECT_TRUE(_seo_entity_source_for_app(app, SeoEntityGroup::image).empty());  // the SEO products have none
    app.media_items = {testing::parsed(R"({"id": "m1"})"), testing::parsed(R"({"id": "m2"})")};
    EXPECT_EQ(_seo_entity_source_for_app(app, SeoEntityGroup::image).size(), 2u);
}

}  // namespace
}  // namespace tessellor
