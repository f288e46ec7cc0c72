// The product editor against the fake service: the selected product's
// fields with its staged change laid over, the detail read on a worker and
// shown with the staged variant and collection changes, page switches,
// reload, a product the store no longer has, a failed read, products
// selected one after the other and a change of shop while a read is in flight.
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "desktop/store/store_connection.h"
#include "tests/desktop/product_editor_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace tessellor {
namespace {

using namespace testing;

// Drives the product editor in a real window against a fake shop, from selecting a product to the
// lists its detail fills. A selection shows the stored record with the staged change laid over it
// at once, then a worker reads the detail, which is cached by product id and drawn only if that
// product is still the shown one. Tests hold chosen reads to look at the window in between,
// release them, and wait with pump_until for the cache and the loading set to change. Holds and
// faults have to be set before the selection that sends the read.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new ShippedPacksEnvironment);

// The operation name of the detail read. The same text is used to hold the read, to make it fail
// and to count it in the log, so it must match what the client sends.
constexpr const char* DETAIL_READ = "ManagerProductEditorDetail";

// Sets up a fake shop with two products of different sizes. The windows are locals of the tests,
// so they are gone before the fake backend they talk to is destroyed.
class ProductEditorTest : public ::testing::Test {
protected:
    // The catalog is changed under the fake's lock, held until the constructor ends. Product 1 has
    // three variants and two collections and product 2 one of each, so a list left over from the
    // other product shows by its length.
    ProductEditorTest() {
        auto guard = backend.fake.lock();
        FakeCatalog& catalog = backend.fake.catalog(FAKE_SHOP);
        add_editor_product(catalog, 1, {.variants = 3, .media = 2, .collections = 2});
        add_editor_product(catalog, 2, {.variants = 1, .media = 1, .collections = 1});
        add_choice_collections(catalog, 6);
        add_category_fields(catalog, EDITOR_CATEGORY_ID);
        stored = {catalog.products[0].as_object(), catalog.products[1].as_object()};
    }

    // A window on the fake shop holding both products.
    std::unique_ptr<EditorWindow> open_window() {
        // The log is cleared last, after the window has been built and given its products, so that
        // a test counts only the reads that follow from its own steps.
        auto window = std::make_unique<EditorWindow>(backend);
        window->store(stored);
        backend.fake.clear_log();
        return window;
    }

    TempDataDir data;
    FakeBackendFixture backend;
    // Copies of the two catalog records, which play the part of the window's synced products. A
    // test may add one here that the fake shop does not have.
    std::vector<json::object> stored;
    const std::string p1 = editor_product_gid(1);
    const std::string p2 = editor_product_gid(2);
};

TEST_F(ProductEditorTest, SelectingAProductFillsTheFieldsAndLoadsItsDetailOnAWorker) {
    auto w = open_window();
    HeldReads held(backend.fake);
    held.hold(DETAIL_READ);
    // With the detail read held, whatever the fields show next can only come from the stored
    // record. This is why the texts are checked before any waiting.
    w->select(p1);
    // The window goes on while the read waits.
    EXPECT_EQ(ss(w->editor().title_entry->text()), "Editor product 1");
    EXPECT_EQ(ss(w->editor().vendor_entry->text()), "Anadolu Tekstil");
    EXPECT_EQ(ss(w->editor().tags_entry->text()), "yeni");
    EXPECT_EQ(ss(w->editor().product_desc_text->toPlainText()), "Soft cotton.");
    EXPECT_EQ(ss(w->editor().status_combo->currentText()), "Aktif");
    EXPECT_EQ(ss(w->editor().category_entry->text()), "Apparel & Accessories > Clothing > Clothing Tops > T-Shirts");
    EXPECT_EQ(ss(w->editor().handle_entry->text()), "editor-product-1");
    EXPECT_TRUE(w->editor().save_current_product_btn->isEnabled());
    EXPECT_EQ(w->app->product_detail_status_var.get(), "Varyantlar ve koleksiyonlar Shopify'dan yükleniyor…");
    ASSERT_TRUE(pump_until([&] { return held.waiting() == 1; }, 5000));
    // The id stays in this set for as long as its read is under way, and the set must be empty
    // again once the detail has arrived.
    EXPECT_EQ(w->app->_product_detail_loading, (std::set<std::string>{p1}));
    held.release_all();

    ASSERT_TRUE(pump_until([&] { return w->detail_ready(); }, 10000));
    EXPECT_TRUE(w->app->_product_detail_loading.empty());
    // Three marks of a finished load: the detail is kept for the product, the list of collections
    // to choose from is there, and the collection list is known to belong to this product.
    EXPECT_TRUE(w->app->product_editor_cache.contains(p1));
    EXPECT_TRUE(w->app->product_collection_choices_loaded);
    EXPECT_EQ(w->app->product_collections_ready_pid, p1);
    EXPECT_EQ(list_texts(w->editor().product_manual_collections_list),
              (std::vector<std::string>{"Holding 1", "Holding 2"}));
    EXPECT_EQ(tree_texts(w->editor().product_variant_tree), (std::vector<std::string>{"Size 1", "Size 2", "Size 3"}));
    EXPECT_EQ(ss(w->editor().variant_count_label->text()), "3 varyant");
    // The first variant is in the variant editor.
    EXPECT_EQ(ss(w->editor().variant_sku_entry->text()), "SKU-1-1");
    ASSERT_EQ(w->editor().product_variant_option_entries.size(), 1u);
    EXPECT_EQ(w->editor().product_variant_option_entries[0].first, "Size");
    EXPECT_EQ(ss(w->editor().variant_media_display->text()), "9100000001001.jpg • Alt 9100000001001");
    // The category's fields with a choice list: Color and Material, the stored values shown.
    ASSERT_TRUE(pump_until([&] { return tree_texts(w->editor().product_category_fields_tree).size() == 2; }, 10000));
    EXPECT_EQ(tree_texts(w->editor().product_category_fields_tree), (std::vector<std::string>{"Color", "Material"}));
    // The second argument picks the tree column, here the one with the values. Several stored
    // values of a field are joined in one cell, as in the two colours of the first row.
    EXPECT_EQ(tree_texts(w->editor().product_category_fields_tree, 1), (std::vector<std::string>{"Red | Blue", "Cotton"}));
}

TEST_F(ProductEditorTest, StagedChangesShowInTheFieldsAndOverTheDetail) {
    auto w = open_window();
    const std::string joined = "gid://shopify/Collection/500001";
    // Works out to collection 910000000101, the first of product 1's two collections. The joined
    // one comes from the extra choice collections of the fixture.
    const std::string left = "gid://shopify/Collection/" + std::to_string(9100000001LL * 100 + 1);
    const std::string variant = editor_variant_gids(1, 3)[1];
    // The diff lists are left empty on purpose of the display: what the editor shows is taken from
    // the payloads. The variant update touches the second of three variants, so the rows around it
    // can be checked for staying as they were.
    PendingPlan plan{{"id", p1},
                     {"title", "Editor product 1"},
                     {"payload",
                      {{"id", p1},
                       {"title", "Yeni ad"},
                       {"status", "ARCHIVED"},
                       {"seo", {{"title", "Yeni SEO"}, {"description", "Yeni meta"}}},
                       {"collectionsToJoin", json::array{joined}},
                       {"collectionsToLeave", json::array{left}}}},
                     {"diff", json::array{}},
                     {"variant_updates",
                      json::array{json::object{{"id", variant},
                                               {"payload", {{"id", variant}, {"price", "7.25"}, {"inventoryItem", {{"sku", "NEW-SKU"}}}}},
                                               {"diff", json::array{}}}}}};
    // Put straight into the pending map and before the selection, since the fields are laid out
    // from it when the product is selected.
    replace_in_pending(w->app->product_pending, plan);
    w->select(p1);
    EXPECT_EQ(ss(w->editor().title_entry->text()), "Yeni ad");
    EXPECT_EQ(ss(w->editor().status_combo->currentText()), "Arşivlenmiş");
    EXPECT_EQ(ss(w->editor().seo_title_entry->text()), "Yeni SEO");
    EXPECT_EQ(ss(w->editor().product_meta_text->toPlainText()), "Yeni meta");
    ASSERT_TRUE(pump_until([&] { return w->detail_ready(); }, 10000));

    // Joined in, the left one out, ordered by title.
    const std::string choice_title = json::get_string(
        backend.fake.catalog(FAKE_SHOP).find_collection(joined) ? *backend.fake.catalog(FAKE_SHOP).find_collection(joined)
                                                                : json::object{},
        "title");
    // Product 1 started with Holding 1 and Holding 2; the first is staged to leave and the chosen
    // one to join, which leaves these two.
    EXPECT_EQ(list_texts(w->editor().product_manual_collections_list),
              (std::vector<std::string>{choice_title, "Holding 2"}));
    // The staged variant shows its staged values and its row is marked.
    QTreeWidget* tree = w->editor().product_variant_tree;
    // Column 4 holds the price and column 2 the SKU. Only the middle row takes the staged 7.25, so
    // an update matched to the wrong variant would show here.
    EXPECT_EQ(tree_texts(tree, 4), (std::vector<std::string>{"19.90", "7.25", "19.90"}));
    EXPECT_EQ(tree_texts(tree, 2)[1], "NEW-SKU");
    EXPECT_EQ(tree->topLevelItem(1)->background(0).color(), QColor("#FFF2CC"));
    // A row without a staged change has no brush at all, which keeps it apart from one painted in
    // some other colour.
    EXPECT_EQ(tree->topLevelItem(0)->background(0).style(), Qt::NoBrush);
}

TEST_F(ProductEditorTest, OnlyTheCatalogAndVariantPagesLoadTheDetailAndACachedOneIsShownAgain) {
    auto w = open_window();
    w->select(p1);
    // Also waits for the category's fields. Their read would otherwise be sent after the log is
    // cleared and spoil the check that nothing was read.
    ASSERT_TRUE(pump_until([&] { return w->detail_ready() && w->app->product_category_field_cache.size() == 1; }, 10000));
    const auto first = reads_sent(backend.fake);
    EXPECT_EQ(std::count(first.begin(), first.end(), DETAIL_READ), 1);

    // Without the detail in the cache, only "catalog" and "variants" read it.
    backend.fake.clear_log();
    // Only the detail is forgotten. The collection choices and the category's fields stay cached,
    // so the later page switch may send one read and no more.
    w->app->product_editor_cache.erase(p1);
    for (const char* page : {"seo", "product"}) {
        _show_product_editor_page_for_app(*w->app, page);
        EXPECT_EQ(w->editor().shown_page(), page);
    }
    // Gives a read that was wrongly started by one of the two pages a chance to be sent before the
    // log is checked.
    pump();
    EXPECT_TRUE(reads_sent(backend.fake).empty());
    // An unknown page name falls back to the product page.
    _show_product_editor_page_for_app(*w->app, "nothing");
    EXPECT_EQ(w->editor().shown_page(), "product");
    _show_product_editor_page_for_app(*w->app, "catalog");
    ASSERT_TRUE(pump_until([&] { return w->app->product_editor_cache.contains(p1) && w->detail_ready(); }, 10000));
    EXPECT_EQ(reads_sent(backend.fake), std::vector<std::string>{DETAIL_READ});

    // With the detail and the choices there, the page shows it again without a read.
    backend.fake.clear_log();
    // The tree is emptied by hand, so the three rows expected next can only come from drawing the
    // cached detail again. They are counted before any pumping: the drawing happens within the
    // call.
    w->editor().product_variant_tree->clear();
    _show_product_editor_page_for_app(*w->app, "variants");
    EXPECT_EQ(w->editor().product_variant_tree->topLevelItemCount(), 3);
    pump();
    EXPECT_TRUE(reads_sent(backend.fake).empty());
}

TEST_F(ProductEditorTest, ADetailThatArrivesForAnotherProductIsCachedButNotShown) {
    auto w = open_window();
    HeldReads held(backend.fake);
    held.hold(DETAIL_READ);
    w->select(p1);
    ASSERT_TRUE(pump_until([&] { return held.waiting() == 1; }, 5000));
    w->select(p2);
    // Two waiting reads show that the second selection neither waits for the first read nor
    // replaces it; both will deliver a result.
    ASSERT_TRUE(pump_until([&] { return held.waiting() == 2; }, 5000));
    // Nothing of the first product stays in the lists while the second loads.
    EXPECT_EQ(list_texts(w->editor().product_manual_collections_list),
              (std::vector<std::string>{"Bu ürün henüz manuel bir koleksiyonda değil."}));
    EXPECT_EQ(w->editor().product_variant_tree->topLevelItemCount(), 0);
    held.release_all();
    // The cache must hold both products, so the late detail of the first is kept for the next time
    // it is selected.
    ASSERT_TRUE(pump_until([&] { return w->app->product_editor_cache.size() == 2 && w->detail_ready(); }, 10000));
    pump();
    // The released reads may finish in either order, so the final state is checked in full: each
    // field and list must be that of product 2.
    EXPECT_EQ(ss(w->editor().title_entry->text()), "Editor product 2");
    EXPECT_EQ(tree_texts(w->editor().product_variant_tree), (std::vector<std::string>{"Size 1"}));
    EXPECT_EQ(ss(w->editor().variant_sku_entry->text()), "SKU-2-1");
    EXPECT_EQ(list_texts(w->editor().product_manual_collections_list), (std::vector<std::string>{"Holding 1"}));
    EXPECT_EQ(w->app->product_collections_ready_pid, p2);
}

TEST_F(ProductEditorTest, AnotherProductEmptiesEveryListAtOnce) {
    auto w = open_window();
    w->select(p1);
    ASSERT_TRUE(pump_until([&] { return w->detail_ready() && w->app->product_category_field_cache.size() == 1; }, 10000));
    pump();
    // A selected collection is added by hand, so that the change of product has something to
    // clear.
    w->app->product_manual_collection_selected_ids.insert("gid://shopify/Collection/500001");
    // Without rows here, the zero expected after the change would be true for the wrong reason.
    ASSERT_GT(w->editor().product_category_fields_tree->topLevelItemCount(), 0);
    HeldReads held(backend.fake);
    held.hold(DETAIL_READ);
    // The second detail is held, so the lists can't be filled again before the checks. No pump
    // comes in between either: emptying them is part of the selection itself.
    w->select(p2);
    EXPECT_TRUE(w->app->product_manual_collection_selected_ids.empty());
    EXPECT_TRUE(w->app->product_collections_ready_pid.empty());
    EXPECT_EQ(w->editor().product_smart_collections_tree->topLevelItemCount(), 0);
    // Empty even though the fields of this category are already cached: the rows of the first
    // product carry its values and must not stand under the second.
    EXPECT_EQ(w->editor().product_category_fields_tree->topLevelItemCount(), 0);
    EXPECT_EQ(w->editor().product_variant_tree->topLevelItemCount(), 0);
    EXPECT_EQ(ss(w->editor().variant_sku_entry->text()), "");
}

TEST_F(ProductEditorTest, AProductTheStoreNoLongerHasSaysSo) {
    auto w = open_window();
    // Added to the window's products but not to the fake catalog, as if the product had been
    // deleted in the shop since the last sync.
    stored.push_back(json::object{{"id", "gid://shopify/Product/404"}, {"title", "Gone"}, {"handle", "gone"}});
    w->store(stored);
    backend.fake.clear_log();
    w->select("gid://shopify/Product/404");
    ASSERT_TRUE(pump_until([&] { return w->app->_product_detail_loading.empty(); }, 10000));
    pump();
    EXPECT_EQ(w->app->product_detail_status_var.get(), ui_text(PRODUCT_DETAIL_NOT_FOUND));
    // A missing product leaves no cache entry, while the collection choices that came with the
    // same load are kept, since they belong to the store and not to the product.
    EXPECT_FALSE(w->app->product_editor_cache.contains("gid://shopify/Product/404"));
    EXPECT_TRUE(w->app->product_collection_choices_loaded);
}

TEST_F(ProductEditorTest, AFailedReadSaysWhyAndTheNextPageSwitchTriesAgain) {
    auto w = open_window();
    // The rule is narrowed to one operation, so other reads on the same path are still answered.
    // It is not cleared later, and yet the second try succeeds: the fault is used up by the first
    // read.
    FaultRule fault;
    fault.path = GRAPHQL_READ_PATH;
    fault.operation = DETAIL_READ;
    fault.status = 500;
    fault.body = R"({"error":"boom"})";
    backend.fake.add_fault(fault);
    w->select(p1);
    ASSERT_TRUE(pump_until([&] { return w->app->_product_detail_loading.empty(); }, 10000));
    pump();
    const std::string note = w->app->product_detail_status_var.get();
    // rfind with position 0 tests for a prefix. The words after it give the reason and are left
    // open, but they are printed when the check fails.
    EXPECT_EQ(note.rfind("Ayrıntılar yüklenemedi: ", 0), 0u) << note;
    EXPECT_FALSE(w->app->product_editor_cache.contains(p1));
    // The failed read left nothing in the cache, and the variants page needs the detail, so
    // switching to it is enough to send the read again.
    _show_product_editor_page_for_app(*w->app, "variants");
    ASSERT_TRUE(pump_until([&] { return w->detail_ready(); }, 10000));
    EXPECT_EQ(w->editor().product_variant_tree->topLevelItemCount(), 3);
}

TEST_F(ProductEditorTest, ReloadDropsUnstagedEditsAndCategoryPicksKeepsTheStagedChangeAndReadsAgain) {
    auto w = open_window();
    // The staged vendor is the counterpart to the typed title below: reload must drop the one and
    // keep the other.
    replace_in_pending(w->app->product_pending,
                       PendingPlan{{"id", p1}, {"payload", {{"id", p1}, {"vendor", "Staged"}}}, {"diff", json::array{}}});
    w->select(p1);
    ASSERT_TRUE(pump_until([&] { return w->detail_ready(); }, 10000));
    w->editor().title_entry->setText("typed but not staged");
    // Unstaged category picks are stored by product id. Both products get one, so the checks can
    // tell dropping the picks of the shown product from emptying the whole store.
    w->app->product_category_field_edits.put(p1, json::array{json::object{{"key", "x"}}});
    w->app->product_category_field_edits.put(p2, json::array{json::object{{"key", "y"}}});
    backend.fake.clear_log();
    QTest::mouseClick(w->editor().reload_btn, Qt::LeftButton);
    // Checked right after the click, before the new detail can arrive: the fields are filled again
    // from the stored record and the staged change.
    EXPECT_EQ(ss(w->editor().title_entry->text()), "Editor product 1");
    EXPECT_EQ(ss(w->editor().vendor_entry->text()), "Staged");
    EXPECT_FALSE(w->app->product_category_field_edits.contains(p1));
    EXPECT_TRUE(w->app->product_category_field_edits.contains(p2));
    ASSERT_TRUE(pump_until([&] { return w->detail_ready(); }, 10000));
    const auto reads = reads_sent(backend.fake);
    // The detail was already cached when the button was clicked, so this read shows that reload
    // does not settle for the cached one.
    EXPECT_EQ(std::count(reads.begin(), reads.end(), DETAIL_READ), 1);
}

// Two products of one category selected one after the other while the
// category's fields are read for the first: the read in flight draws them for
// the second, which is shown when it arrives.
TEST_F(ProductEditorTest, CategoryFieldsReadForOneProductAreDrawnForTheNextOfTheSameCategory) {
    auto w = open_window();
    HeldReads held(backend.fake);
    // Holds only the read of the category's fields; the details of both products pass, which lets
    // the second product become ready while its fields are still missing.
    held.hold("ManagerCategoryMetafieldDefinitions");
    w->select(p1);
    ASSERT_TRUE(pump_until([&] { return held.waiting() == 1; }, 10000));
    w->select(p2);
    // The id is part of the condition because the first product's detail could be ready too; the
    // test must go on only when the lists belong to the second.
    ASSERT_TRUE(pump_until([&] { return w->detail_ready() && w->app->product_collections_ready_pid == p2; }, 10000));
    pump();
    EXPECT_EQ(tree_texts(w->editor().product_category_fields_tree),
              (std::vector<std::string>{"Kategori alanları yükleniyor…"}));
    held.release_all();
    // One entry serves both products, as they share a category. The first product's read fills it,
    // and the two rows then appear under the second without its being selected again.
    ASSERT_TRUE(pump_until([&] { return w->app->product_category_field_cache.size() == 1; }, 10000));
    pump();
    EXPECT_EQ(w->editor().product_category_fields_tree->topLevelItemCount(), 2);
    EXPECT_EQ(w->app->product_category_field_row_map.size(), 2u);
}

// A change of shop while a read is in flight: the read's result belongs to
// the first shop and reaches nothing of the window.
TEST_F(ProductEditorTest, AShopSwitchDuringADetailLoadLeavesNothingOfTheFirstShop) {
    auto w = open_window();
    // The read brings the collection choices too, as the first read of a store does.
    w->app->product_collection_choices_loaded = false;
    HeldReads held(backend.fake);
    held.hold(DETAIL_READ);
    w->select(p1);
    ASSERT_TRUE(pump_until([&] { return held.waiting() == 1; }, 5000));

    // The second shop gets a session and a client of its own that point to another backend, so the
    // reads logged by the fake still come from the first shop.
    KestrovaAuthSession session;
    session.access_token = "access";
    session.expires_at = 4102444800.0;
    auto other = std::make_shared<SecureBackendShopifyClient>(
        "beta.myshopify.com", KestrovaBackend("https://127.0.0.1:9", "publishable"), session);
    ASSERT_TRUE(_activate_secure_connection_for_app(*w->app, "beta.myshopify.com", {"shop-b", "gid://shopify/Shop/2"},
                                                    nullptr, other,
                                                    json::object{{"myshopifyDomain", "beta.myshopify.com"}, {"id", "gid://shopify/Shop/2"}}, true,
                                                    false));
    // The old read is still held at this point, so the fields are emptied by the switch itself and
    // not by a result that arrives later.
    EXPECT_TRUE(ss(w->editor().title_entry->text()).empty());
    EXPECT_FALSE(w->editor().save_current_product_btn->isEnabled());
    held.release_all();
    // At least two reads must have reached the fake, so more than the held one was sent before the
    // test looks for traces of the first shop.
    ASSERT_TRUE(pump_until([&] { return reads_sent(backend.fake).size() >= 2; }, 10000));
    // A dropped result changes nothing that could be waited for, so a fixed pause gives it time to
    // arrive, and the pump after it handles what is queued.
    QTest::qWait(200);
    pump();

    EXPECT_TRUE(w->app->product_editor_cache.empty());
    // The read did bring the first shop's choices. Had they been taken over, this flag would be
    // set and the new shop would offer collections it does not have.
    EXPECT_FALSE(w->app->product_collection_choices_loaded);
    EXPECT_TRUE(w->app->product_collection_choices.get().empty());
    EXPECT_TRUE(w->app->product_category_field_cache.empty());
    EXPECT_TRUE(w->app->_product_detail_loading.empty());
    EXPECT_TRUE(w->app->product_collections_ready_pid.empty());
    EXPECT_TRUE(w->app->product_editor_pid.empty());
    EXPECT_TRUE(ss(w->editor().title_entry->text()).empty());
    EXPECT_EQ(w->editor().product_variant_tree->topLevelItemCount(), 0);
    EXPECT_EQ(list_texts(w->editor().product_manual_collections_list),
              (std::vector<std::string>{"Bu ürün henüz manuel bir koleksiyonda değil."}));
    // The status line is back at the hint for no selected product, and not left at the loading
    // text of the first shop's read.
    EXPECT_EQ(w->app->product_detail_status_var.get(), "Ürün seçildiğinde varyantlar ve koleksiyonlar yüklenir.");
}

}  // namespace
}  // namespace tessellor
