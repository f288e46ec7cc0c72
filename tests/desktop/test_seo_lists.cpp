// The SEO centre's three record lists over a catalog scored by hand: the
// cells, the status, issue and text filters, the heading sort, the count
// line, the sections redrawn when shown, and opening a record in its own
// centre (or not, when the page switch is declined).
#include "catalog_core/i18n/ui_text.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/media/media_center_page.h"
#include "desktop/products/product_center_page.h"
#include "desktop/seo/seo_center.h"
#include "desktop/seo/seo_entity_list.h"
#include "desktop/seo/seo_lists.h"
#include "tests/desktop/screenshot_support.h"
#include "tests/desktop/seo_test_support.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Registering at namespace scope runs before main, so GoogleTest sets the environment up ahead of
// the first test. GoogleTest owns the object and deletes it; the pointer must not be deleted here.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new testing::ShippedPacksEnvironment);

using Ids = std::vector<std::string>;

// The numbers follow the order in which the fixture fills the catalog, not the scores. Sorted low
// first, the products read P2 (0), P3 (47), P1 (100), the collections C2, C3, C1 and the images
// M2, M3, M1.
const std::string P1 = "gid://shopify/Product/1", P2 = "gid://shopify/Product/2", P3 = "gid://shopify/Product/3";
const std::string C1 = "gid://shopify/Collection/1", C2 = "gid://shopify/Collection/2", C3 = "gid://shopify/Collection/3";
const std::string M1 = "gid://shopify/MediaImage/1", M2 = "gid://shopify/MediaImage/2", M3 = "gid://shopify/MediaImage/3";

// Images: 100 (an ALT text and a name that fits), 20 (no ALT, a camera
// name), 50 (an ALT text, no name).
RecordList fixture_images() {
    // The second image has an empty ALT text and the third has no file name key at all, so both an
    // empty and an absent value are covered. The lists show either one as a dash.
    return {
        testing::parsed(R"({"id": "gid://shopify/MediaImage/1", "alt": "Beyaz keten gömlek önden",
            "filename": "keten-gomlek-beyaz.jpg", "product_ids": ["gid://shopify/Product/1"],
            "product_titles": ["Keten Gömlek Beyaz"]})"),
        testing::parsed(R"({"id": "gid://shopify/MediaImage/2", "alt": "", "filename": "IMG_1234.jpg",
            "product_ids": ["gid://shopify/Product/1"], "product_titles": ["Keten Gömlek Beyaz"]})"),
        testing::parsed(R"({"id": "gid://shopify/MediaImage/3", "alt": "Deri çanta",
            "product_ids": ["gid://shopify/Product/3"], "product_titles": ["Çanta"]})"),
    };
}

// Each test gets a fresh window whose catalog is already scored. The constructor fills the records
// and their id indexes, opens the SEO centre and waits for the first analysis, so a test can read
// the product list at once. The helpers drive the widgets by sending the signals a user's action
// would send, then read the rows back through the proxy, that is, after filtering and sorting.
class SeoListsTest : public ::testing::Test {
protected:
    SeoListsTest() {
        app.products = {testing::full_product(), testing::empty_product(), testing::middling_product()};
        app.product_by_id = index_records_by_id(app.products);
        // 100, 0 and a collection of two products without texts: 10.
        app.collections = {testing::full_collection(), testing::empty_collection(),
                           testing::parsed(R"({"id": "gid://shopify/Collection/3", "title": "Aksesuar",
                                               "productsCount": {"count": 2}})")};
        app.collection_by_id = index_records_by_id(app.collections);
        app.media_items = fixture_images();
        app.media_by_id = index_records_by_id(app.media_items);
        // The argument and app._active_nav_target use different numbers: after _select_nav(4) the
        // tests below expect a target of 7.
        app._select_nav(4);
        _refresh_seo_center(app);
        wait_for_refresh();
    }

    // The assertion sits in a void helper because ASSERT macros return from the enclosing
    // function, which a constructor does not allow. A timeout therefore ends only this helper, and
    // the calling test goes on.
    void wait_for_refresh() {
        // Both conditions are needed: before the first refresh there is no analysis, and in later
        // ones an earlier analysis may still be present while the new one is running.
        ASSERT_TRUE(testing::pump_until([&] { return app.seo_analysis && !app._seo_refresh_running; }, 20000));
    }

    // at() throws for an unknown key instead of adding an empty entry.
    SeoEntityList& list(const std::string& key) { return *app.seo_entity_trees.at(key); }
    // The ids come in displayed order, so comparing them checks the filter and the sort together.
    Ids shown(const std::string& key) { return list(key).proxy->shown_ids(); }

    // Reads one column from top to bottom in displayed order, so entry r belongs to the record at
    // shown()[r]. The column number comes from the source model and is used on the proxy
    // unchanged, which relies on both having the same column order.
    std::vector<std::string> column(const std::string& key, const char* id) {
        std::vector<std::string> cells;
        auto* proxy = list(key).proxy;
        const int c = list(key).model->column_of(id);
        for (int r = 0; r < proxy->rowCount(); ++r) cells.push_back(proxy->index(r, c).data().toString().toStdString());
        return cells;
    }

    // setCurrentIndex() does not send activated(), which Qt keeps for a user's choice, so it is
    // sent by hand.
    static void choose(QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // setText() does not send textEdited(), so the signal is sent separately to start the search
    // as typing would.
    void search(const std::string& key, const std::string& text) {
        const QString q = QString::fromStdString(text);
        list(key).search_entry->setText(q);
        emit list(key).search_entry->textEdited(q);
        // The condition is false throughout, so this pumps events for the full 300 ms and the
        // delayed search has run before the caller looks at the rows.
        testing::pump_until([] { return false; }, 300);  // the search waits for a 180 ms pause
    }

    // Sends the header's own signal with the logical column number, so no mouse position or
    // visible header is needed.
    void click_heading(const std::string& key, const char* id) {
        emit list(key).view->header()->sectionClicked(list(key).model->column_of(id));
    }

    ManagerApp app;
};

// The testers are attached before the filter, sort, search and refresh, so they check the signals
// of every one of those changes. In Fatal mode a broken model rule aborts the whole run instead of
// failing one expectation. They are destroyed at the end of each round, before the next list is
// tried.
TEST_F(SeoListsTest, EveryModelPassesTheModelTester) {
    for (const char* key : {"product", "collection", "image"}) {
        app._show_card_section("seo", key);
        QAbstractItemModelTester model(list(key).model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QAbstractItemModelTester proxy(list(key).proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
        choose(list(key).status_combo, 1);
        click_heading(key, "status");
        search(key, "a");
        _refresh_seo_center(app);
        wait_for_refresh();
        // Showing the card again after the refresh also puts a redraw that waits for the next
        // showing under the testers.
        app._show_card_section("seo", key);
    }
}

TEST_F(SeoListsTest, HandScoredCellsOfEachList) {
    // Default choices: only the lines below 80, low scores first; the count
    // line counts every record and every one needing attention.
    EXPECT_EQ(shown("product"), (Ids{P2, P3}));
    // The product columns that follow use this same row order: P2 first, then P3. P1 has 100 and
    // is hidden by the default choice.
    EXPECT_EQ(column("product", "score"), (std::vector<std::string>{"0/100", "47/100"}));
    EXPECT_EQ(column("product", "status"), (std::vector<std::string>{ui_text("Kritik"), ui_text("Düşük")}));
    EXPECT_EQ(column("product", "name"), (std::vector<std::string>{"Bot", "Çanta"}));
    // P3 has an SEO title, yet the title is among its issues further down: a field with text in it
    // can still fall short of its criterion.
    EXPECT_EQ(column("product", "seo_title"), (std::vector<std::string>{"—", "Çanta"}));
    EXPECT_EQ(column("product", "meta"), (std::vector<std::string>{"—", "—"}));
    EXPECT_EQ(column("product", "category"), (std::vector<std::string>{"—", "Çantalar"}));
    const std::string dot = " • ";
    // The issues cell joins the criteria in a fixed order: description, title, meta, handle,
    // category. P2 misses all five; P3 has a category, so its cell stops after the handle.
    const std::string all_five = ui_text("product.seo.description") + dot + ui_text("product.seo.title") + dot +
                                 ui_text("product.seo.meta") + dot + ui_text("product.seo.handle") + dot +
                                 ui_text("product.seo.category");
    EXPECT_EQ(column("product", "issues")[0], all_five);
    EXPECT_EQ(column("product", "issues")[1], ui_text("product.seo.description") + dot + ui_text("product.seo.title") +
                                                  dot + ui_text("product.seo.meta") + dot + ui_text("product.seo.handle"));
    // Two of three lines are shown, and the same two, P2 and P3, are the ones below 80.
    EXPECT_EQ(list("product").count_var.get(),
              ui_text("seo.entity.count", {{"shown", "2"}, {"total", "3"}, {"attention", "2"}}));

    // The other lists hold no rows until their card is shown, so this must come before reading
    // them.
    app._show_card_section("seo", "collection");
    EXPECT_EQ(shown("collection"), (Ids{C2, C3}));
    EXPECT_EQ(column("collection", "score"), (std::vector<std::string>{"0/100", "10/100"}));
    EXPECT_EQ(column("collection", "count"), (std::vector<std::string>{"0", "2"}));  // absent counts as 0

    app._show_card_section("seo", "image");
    EXPECT_EQ(shown("image"), (Ids{M2, M3}));
    EXPECT_EQ(column("image", "score"), (std::vector<std::string>{"20/100", "50/100"}));
    EXPECT_EQ(column("image", "product"), (std::vector<std::string>{"Keten Gömlek Beyaz", "Çanta"}));
    EXPECT_EQ(column("image", "filename"), (std::vector<std::string>{"IMG_1234.jpg", "—"}));
    EXPECT_EQ(column("image", "alt"), (std::vector<std::string>{"—", "Deri çanta"}));
    // Row 1 is M3, which has an ALT text but no file name, so the file name criterion stands alone
    // without a separator.
    EXPECT_EQ(column("image", "issues")[1], ui_text("media.seo.filename_fit"));
}

TEST_F(SeoListsTest, StatusChoices) {
    // needs attention, all, critical, low, medium, good
    const std::pair<int, Ids> cases[] = {{0, {P2, P3}}, {1, {P2, P3, P1}}, {2, {P2}}, {3, {P3}}, {4, {}}, {5, {P1}}};
    // Each choice replaces the previous one, so the cases do not build on each other.
    for (const auto& [index, ids] : cases) {
        choose(list("product").status_combo, index);
        EXPECT_EQ(shown("product"), ids) << index;
        // Also asks the filter function directly, with a score from the chosen band: 100 for good,
        // 47 for low, otherwise 0. No fixture product falls in the medium band and 0 does not
        // match it, so the empty id list lets index 4 pass.
        EXPECT_TRUE(_seo_entity_filter_match(list("product").status_combo->currentText().toStdString(),
                                             index == 5 ? 100 : index == 3 ? 47 : 0) || ids.empty())
            << index;
    }
    // The limit is tested on both sides: 79 still needs attention and counts as medium, 80 does
    // neither. The function takes the translated label, as read from the combo box.
    EXPECT_TRUE(_seo_entity_filter_match(ui_text("seo.filter.needs_attention"), 79));
    EXPECT_FALSE(_seo_entity_filter_match(ui_text("seo.filter.needs_attention"), 80));
    EXPECT_TRUE(_seo_entity_filter_match(ui_text("Tümü"), 80));
    EXPECT_TRUE(_seo_entity_filter_match(ui_text("Orta"), 79));
    EXPECT_FALSE(_seo_entity_filter_match(ui_text("Orta"), 80));
}

TEST_F(SeoListsTest, TheIssueChoiceNamesOneCriterionInEveryLanguage) {
    // A product whose description is complete but whose meta description is
    // missing: the description choice must not list it, although the meta
    // criterion's name contains the word for description in the packs.
    app.products.push_back(testing::parsed(R"({"id": "gid://shopify/Product/4", "title": "Şapka", "handle": "sapka",
        "descriptionHtml": "<p>Hasır şapka: güneşli günler için hafif, nefes alan ve katlanabilen bir yaz şapkası modeli; geniş kenarlı.</p>",
        "seo": {"title": "Hasır Şapka, Katlanabilen Yazlık Model"}, "category": {"id": "gid://shopify/TaxonomyCategory/aa-2"}})"));
    // The product list has changed since the first analysis, so the data version is raised before
    // the refresh is started.
    ++app.catalog_data_version;
    _refresh_seo_center(app);
    wait_for_refresh();
    // Without this the default choice would hide P1, and its absence under each criterion would
    // prove nothing.
    choose(list("product").status_combo, 1);  // all
    // "Tümü", "Açıklama", "SEO Başlığı", "SEO Meta Açıklaması", "URL Tanıtıcısı", "Shopify Kategorisi"
    const std::string P4 = "gid://shopify/Product/4";
    // P4 sorts between P3 (47) and P1 (100) and appears under the meta choice only. The category
    // choice leaves just P2, because P3 and P4 both have one. P1 has no issue and is listed only
    // under choice 0.
    const std::pair<int, Ids> cases[] = {{0, {P2, P3, P4, P1}}, {1, {P2, P3}}, {2, {P2, P3}},
                                         {3, {P2, P3, P4}},      {4, {P2, P3}}, {5, {P2}}};
    for (const auto& [index, ids] : cases) {
        choose(list("product").issue_combo, index);
        EXPECT_EQ(shown("product"), ids) << index;
    }
    app._show_card_section("seo", "image");
    choose(list("image").status_combo, 1);
    // M3 has an ALT text and drops out here, but returns under the file name choice, which it
    // fails along with M2. M1 fails neither.
    choose(list("image").issue_combo, 1);  // ALT
    EXPECT_EQ(shown("image"), (Ids{M2}));
    choose(list("image").issue_combo, 2);  // file name
    EXPECT_EQ(shown("image"), (Ids{M2, M3}));
}

TEST_F(SeoListsTest, TheSearchMatchesAcrossCellsIgnoringCaseBlanksAndTurkishLetters) {
    choose(list("product").status_combo, 1);
    const std::pair<const char*, Ids> cases[] = {
        {"CANTA", {P3}},  {"çanta çanta", {P3}},  // name and SEO title side by side
        {"cantalar", {P3}}, {"gomlek-beyaz", {P1}}, {"", {P2, P3, P1}}, {"yok-boyle", {}},
    };
    for (const auto& [query, ids] : cases) {
        // Every query replaces the one before it. "CANTA" must find "Çanta" and "cantalar" the
        // category "Çantalar", while the empty query brings all three products back.
        search("product", query);
        EXPECT_EQ(shown("product"), ids) << query;
    }
    search("product", "yok-boyle");
    // Only the shown number follows the search. The total of 3 and the 2 needing attention are
    // counted over all the products.
    EXPECT_EQ(list("product").count_var.get(),
              ui_text("seo.entity.count", {{"shown", "0"}, {"total", "3"}, {"attention", "2"}}));
    search("product", ui_text("Kritik"));  // the band as shown
    EXPECT_EQ(shown("product"), (Ids{P2}));
}

TEST_F(SeoListsTest, HeadingClicksSortAndFlipTheDirection) {
    choose(list("product").status_combo, 1);
    // The list starts out sorted by score, so the first click on another heading sorts ascending;
    // only a repeated click on the same heading reverses it.
    click_heading("product", "name");
    EXPECT_EQ(shown("product"), (Ids{P2, P3, P1}));  // bot, canta, keten
    click_heading("product", "name");
    EXPECT_EQ(shown("product"), (Ids{P1, P3, P2}));
    click_heading("product", "name");
    EXPECT_EQ(shown("product"), (Ids{P2, P3, P1}));
    // Score order and name order agree for these three products, so the rows look the same as
    // before this click.
    click_heading("product", "score");
    EXPECT_EQ(shown("product"), (Ids{P2, P3, P1}));
    click_heading("product", "score");
    EXPECT_EQ(shown("product"), (Ids{P1, P3, P2}));
    // The order stays through a refresh.
    _refresh_seo_center(app);
    wait_for_refresh();
    EXPECT_EQ(shown("product"), (Ids{P1, P3, P2}));

    app._show_card_section("seo", "collection");
    choose(list("collection").status_combo, 1);
    // The counts must be compared as numbers: as text, "14" would come before "2" and C1 would
    // land in the middle.
    click_heading("collection", "count");
    EXPECT_EQ(shown("collection"), (Ids{C2, C3, C1}));  // 0 (absent), 2, 14
}

TEST_F(SeoListsTest, ASectionIsRedrawnOnceWhenItsCardIsShown) {
    EXPECT_EQ(list("collection").model->rowCount(), 0);  // not drawn until shown
    app._show_card_section("seo", "collection");
    // The model holds all three collections even though the default status choice shows two,
    // because filtering happens in the proxy.
    EXPECT_EQ(list("collection").model->rowCount(), 3);
    // Taken after the first showing and compared after leaving and coming back with no refresh in
    // between.
    const auto rows = list("collection").model->rows();
    app._show_card_section("seo", "product");
    app._show_card_section("seo", "collection");
    EXPECT_EQ(list("collection").model->rows(), rows);  // the same lines, not drawn again
}

// The selection is compared by record id, not by row number, so it has to name the same product
// after the refresh.
TEST_F(SeoListsTest, ARefreshKeepsTheSelectedLine) {
    choose(list("product").status_combo, 1);
    ASSERT_TRUE(select_row_id(list("product").view, P3));
    _refresh_seo_center(app);
    wait_for_refresh();
    EXPECT_EQ(selected_row_id(list("product").view), P3);
}

TEST_F(SeoListsTest, DoubleClickOpensTheRecordInItsCentre) {
    // Nothing selected: nothing happens.
    _seo_open_entity_selected_for_app(app, "product");
    EXPECT_EQ(app._active_nav_target, 7);

    app._show_card_section("seo", "collection");
    ASSERT_TRUE(select_row_id(list("collection").view, C3));
    // The signal carries the view's current index, so select_row_id() has to come first.
    emit list("collection").view->doubleClicked(list("collection").view->currentIndex());
    EXPECT_EQ(app._active_nav_target, 1);
    ASSERT_TRUE(app.current_collection_id);
    EXPECT_EQ(*app.current_collection_id, C3);

    app._select_nav(4);
    ASSERT_TRUE(select_row_id(list("product").view, P3));
    _seo_open_entity_selected_for_app(app, "product");
    EXPECT_EQ(app._active_nav_target, 2);
    // The product page may select its row only after further events, so this waits up to ten
    // seconds, while the collection id above is checked at once.
    ASSERT_TRUE(testing::pump_until([&] { return app.product_page->selection->selected_id() == P3; }, 10000));

    // The Media Center's own opening: its search emptied, the image's row selected.
    app._select_nav(4);
    // A search text left over in the Media Center must not stay behind and hide the image being
    // opened.
    app.media_search_var.set("Çanta yok");
    app._show_card_section("seo", "image");
    ASSERT_TRUE(select_row_id(list("image").view, M3));
    _seo_open_entity_selected_for_app(app, "image");
    EXPECT_EQ(app._active_nav_target, 3);
    EXPECT_EQ(app.media_search_var.get(), "");
    ASSERT_TRUE(testing::pump_until([&] { return app.media_page->selection->selected_id() == M3; }, 10000));
}

TEST_F(SeoListsTest, ADeclinedPageSwitchOpensNothing) {
    // Returning false stands for the user refusing to leave the page.
    app.hooks.pending_nav_warning = [](int, int) { return false; };
    bool image_opened = false;
    // Replaces the real opening of an image with a recorder; the lambda returns the assigned true,
    // so the call would count as a success.
    app.hooks.open_media_record = [&](const std::string&) { return image_opened = true; };
    for (const auto& [key, id] : {std::pair<std::string, std::string>{"collection", C3}, {"image", M3}}) {
        app._show_card_section("seo", key);
        // The selection must succeed, otherwise the target would stay at 7 for lack of a record
        // and not because of the refusal.
        ASSERT_TRUE(select_row_id(list(key).view, id));
        _seo_open_entity_selected_for_app(app, key);
        EXPECT_EQ(app._active_nav_target, 7) << key;
    }
    EXPECT_FALSE(app.current_collection_id);  // no hidden selection staged or opened a form
    EXPECT_FALSE(image_opened);
}

TEST_F(SeoListsTest, Screenshots) {
    app.resize(1440, 900);
    app.show();
    list("product").filter_toggle->click();
    testing::pump();
    testing::save_screenshot(&app, "seo_center_products");
    app._show_card_section("seo", "collection");
    // Shows all records, so the picture also contains lines of 80 and above, which the default
    // choice hides.
    choose(list("collection").status_combo, 1);
    testing::pump();
    testing::save_screenshot(&app, "seo_center_collections");
    app._show_card_section("seo", "image");
    choose(list("image").status_combo, 1);
    testing::pump();
    testing::save_screenshot(&app, "seo_center_images");
}

}  // namespace
}  // namespace tessellor
