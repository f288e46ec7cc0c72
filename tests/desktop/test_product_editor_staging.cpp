// Staging from the product editor against the fake service: the editor plan
// of fields, category fields and manual collections, its preview, staging
// it with the staged variant changes, the apply run that writes it (inputs
// read from the request log), and the staged parts the editor did not change
// (a workbook's metafields, a plan staged after the editor was filled, a
// collection change) kept by an editor staging.
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/pending/pending_map.h"
#include "desktop/changes/pending_model.h"
#include "desktop/products/editor/choice_dialog.h"
#include "desktop/products/editor/plan_preview_window.h"
#include "desktop/products/editor/product_editor_staging.h"
#include "desktop/shell/busy_operation.h"
#include "tests/desktop/product_editor_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tessellor {
namespace {

using namespace testing;

// Drives the editor through its widgets and checks what lands in the app's product_pending map,
// which staged() looks up by product id. A test first calls open_loaded(), which fills the window
// and waits for the product's detail and category fields, then types, clicks and picks. Product
// fields reach the plan through save_current_product_btn and variant fields through
// stage_variant_btn, and both end up in one plan per product: "payload" and "diff" for the
// product, "variant_updates" for its variants. Dialogs run modally inside a click, so their
// handling must be queued before it. This constant exists for its initializer, which registers the
// language packs before the tests run.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new ShippedPacksEnvironment);

constexpr const char* WRITES = "/functions/v1/shopify-graphql-write";
constexpr const char* DETAIL_READ = "ManagerProductEditorDetail";

// Must be called before the click that opens the dialog: the click blocks until the dialog closes,
// and the zero timer fires inside that nested event loop. Pumping events between this call and the
// click would fire the timer too early, with no modal widget to find. A failed ASSERT here leaves
// the lambda and not the test.
void on_next_choice_dialog(std::function<void(ChoiceDialog&)> fn) {
    QTimer::singleShot(0, [fn = std::move(fn)] {
        auto* dialog = dynamic_cast<ChoiceDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        fn(*dialog);
    });
}

// Gives the merge keys in the order of the diff entries, so a comparison with an expected array
// checks order as well as content.
json::array diff_keys(const PendingPlan& plan) {
    json::array keys;
    for (const auto& e : json::get_array(plan, "diff")) keys.push_back(json::value(merge_key_of(e)));
    return keys;
}

// Finds the preview among the application's top-level widgets, since the test holds no pointer to
// it. The visibility check skips a window that was closed but not yet destroyed. Null means no
// preview is showing.
PlanPreviewWindow* open_preview() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<PlanPreviewWindow*>(top); window && window->isVisible()) return window;
    }
    return nullptr;
}

// Members are destroyed in reverse order of declaration: the window goes first, then the backend
// it talks to, then the data directory. Keep w below backend and data.
class EditorStagingTest : public ::testing::Test {
protected:
    EditorStagingTest() {
        // The guard is held to the end of the constructor, so the catalog is filled and copied
        // under the fake's lock.
        auto guard = backend.fake.lock();
        FakeCatalog& catalog = backend.fake.catalog(FAKE_SHOP);
        add_editor_product(catalog, 1, {.variants = 2, .media = 2, .collections = 1});
        add_editor_product(catalog, 2, {.variants = 1, .media = 1, .collections = 1});
        add_choice_collections(catalog, 2);
        add_category_fields(catalog, EDITOR_CATEGORY_ID);
        // Copies of the product objects as they were before any write. They are what the window is
        // given as its stored products, so a later change to the fake catalog does not reach them.
        stored = {catalog.products[0].as_object(), catalog.products[1].as_object()};
    }
    // Runs before the members are destroyed, so a preview left open by a failed assertion is
    // closed while the editor window still exists and cannot be found by the next test.
    ~EditorStagingTest() override {
        if (PlanPreviewWindow* window = open_preview()) window->close();
    }

    // Waits for two separate loads, the product detail and the category field definitions, because
    // the tests need rows in the category list as well as filled entries. The ASSERT ends just
    // this method on a timeout; the test body goes on.
    void open_loaded() {
        w = std::make_unique<EditorWindow>(backend);
        w->store(stored);
        w->select(p1);
        ASSERT_TRUE(pump_until([&] { return w->detail_ready() && !w->app->product_category_field_cache.empty(); }, 10000));
        pump();
    }

    ProductEditor& editor() { return w->editor(); }
    // Looks the plan up afresh at each call and gives null when nothing is staged for the product.
    // Staging can replace the plan, so do not keep the pointer across a click.
    const PendingPlan* staged() { return find_pending_plan(w->app->product_pending, p1); }

    // Picks the n-th choice of the category-field list's row.
    void pick_category_value(int row, int choice) {
        // The row must be current before the click, as the button edits the current field. Both
        // indexes count from zero: row 1 with choice 1 is Material with its second fabric type.
        QTreeWidget* fields = editor().product_category_fields_tree;
        fields->setCurrentItem(fields->topLevelItem(row));
        on_next_choice_dialog([choice](ChoiceDialog& d) {
            d.choice_list->item(choice)->setSelected(true);
            d.choose();
        });
        QTest::mouseClick(editor().edit_category_field_btn, Qt::LeftButton);
    }

    // Works on whichever variant is current. After open_loaded() that is the first one, so the
    // change is staged for v1[0].
    void stage_price(const char* price) {
        editor().variant_price_entry->setText(price);
        QTest::mouseClick(editor().stage_variant_btn, Qt::LeftButton);
    }

    TempDataDir data;
    FakeBackendFixture backend;
    std::vector<json::object> stored;
    std::unique_ptr<EditorWindow> w;
    const std::string p1 = editor_product_gid(1);
    const std::string p2 = editor_product_gid(2);
    const std::vector<std::string> v1 = editor_variant_gids(1, 2);
    const std::string own_collection = "gid://shopify/Collection/" + std::to_string(9100000001LL * 100 + 1);
    const std::string other_collection = "gid://shopify/Collection/500001";  // "Choice 919"
};

TEST_F(EditorStagingTest, FieldsCategoryFieldsAndVariantsArePreviewedStagedAndWrittenByTheApplyRun) {
    open_loaded();
    BoxRecorder boxes;
    editor().title_entry->setText("Yeni başlık");
    pick_category_value(1, 1);  // Material: the second fabric type
    // Staged before the preview on purpose: the plan then exists already, and the preview must
    // list just the two product changes and leave that plan alone.
    stage_price("24.50");

    QTest::mouseClick(editor().preview_btn, Qt::LeftButton);
    PlanPreviewWindow* preview = open_preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(ss(preview->windowTitle()), "Seçili Ürün • Değişiklik Önizleme");
    EXPECT_EQ(tree_texts(preview->change_list), (std::vector<std::string>{"Ürün adı", "Kategori bilgisi • Material"}));
    EXPECT_EQ(tree_texts(preview->change_list, 1), (std::vector<std::string>{"Editor product 1", "Cotton"}));
    EXPECT_EQ(tree_texts(preview->change_list, 2), (std::vector<std::string>{"Yeni başlık", "Fabric type 2"}));
    preview->close();
    // The preview stages nothing: only the variant's change is staged.
    EXPECT_EQ(json::get_object(*staged(), "payload"), (json::object{{"id", p1}}));

    QTest::mouseClick(editor().save_current_product_btn, Qt::LeftButton);
    EXPECT_EQ(w->app->product_editor_status_var.get(), "✓ Ürün değişikliği hazır");
    ASSERT_NE(staged(), nullptr);
    // Merge keys are not the shown labels: the title's label is "Ürün adı" but its key is "Ürün
    // Adı". The variant's price is missing here because its diff lives inside the variant_updates
    // entry.
    EXPECT_EQ(diff_keys(*staged()), (json::array{"Ürün Adı", "category_metafield:shopify:fabric"}));
    EXPECT_EQ(json::get_array(*staged(), "variant_updates").size(), 1u);
    EXPECT_TRUE(boxes.boxes().empty());

    // Empties the request log so that the writes counted below, and the detail read looked for at
    // the end, can have come only from the apply run or what followed it.
    backend.fake.clear_log();
    w->app->apply_product_pending_btn->click();
    // A box count alone is not enough: the run must also have ended, or the pending map could be
    // checked while it is still being updated. The last box carries the outcome.
    ASSERT_TRUE(pump_until([&] { return boxes.boxes().size() >= 2 && !_busy_operation_running_for_app(*w->app); }, 20000));
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::info) << boxes.boxes().back().message;
    const auto writes = backend.fake.requests_to(WRITES);
    // One request for the product and one for its variants, in that order.
    ASSERT_EQ(writes.size(), 2u);
    const json::object product = writes[0].json_body();
    EXPECT_EQ(json::get_string(product, "operation"), "product_update");
    // Compared as text, so the order of the keys counts too. The metafield exists already and is
    // addressed by its id, and its list value is a JSON array encoded as a string, hence the
    // escaped quotes.
    EXPECT_EQ(json::dump_line(json::get_object(product, "variables")),
              R"({"product": {"id": ")" + p1 + R"(", "title": "Yeni başlık", "metafields": [{"value": "[\"gid://shopify/TaxonomyValue/fabric-2\"]", "id": "gid://shopify/Metafield/12"}]}})");
    const json::object variants = writes[1].json_body();
    EXPECT_EQ(json::get_string(variants, "operation"), "product_variants_bulk_update");
    // Carries the one changed variant with its one changed field; the second variant and the
    // unchanged fields are not sent.
    EXPECT_EQ(json::dump_line(json::get_object(variants, "variables")),
              R"({"productId": ")" + p1 + R"(", "variants": [{"id": ")" + v1[0] + R"(", "price": "24.50"}]})");
    EXPECT_TRUE(w->app->product_pending.empty());

    // The write took the pick: it is dropped, and the shown product's detail
    // is read again.
    EXPECT_FALSE(w->app->product_category_field_edits.contains(p1));
    // detail_ready() alone could still be true from before the write, so the cache entry is
    // awaited as well.
    ASSERT_TRUE(pump_until([&] { return w->detail_ready() && w->app->product_editor_cache.contains(p1); }, 10000));
    const auto reads = reads_sent(backend.fake);
    EXPECT_NE(std::find(reads.begin(), reads.end(), DETAIL_READ), reads.end());
}

TEST_F(EditorStagingTest, AFailedProductWriteKeepsThePicksForTheRetry) {
    open_loaded();
    BoxRecorder boxes;
    pick_category_value(1, 1);
    // Staged before the fault is added; the fault concerns the write, which is sent later by the
    // apply button.
    QTest::mouseClick(editor().save_current_product_btn, Qt::LeftButton);
    FaultRule fault;
    fault.path = WRITES;
    // Path and operation together aim the fault at the product write, so the reads the window
    // makes are left to the fake as usual.
    fault.operation = "product_update";
    fault.status = 409;
    fault.body = R"({"error": "conflict", "message": "write_state_ambiguous"})";
    backend.fake.add_fault(fault);
    w->app->apply_product_pending_btn->click();
    ASSERT_TRUE(pump_until([&] { return boxes.boxes().size() >= 2 && !_busy_operation_running_for_app(*w->app); }, 20000));
    EXPECT_EQ(boxes.boxes().back().kind, MessageBoxKind::warning);
    // Both halves must survive a failed write: the plan, so it can be applied again, and the
    // picks, so the editor still shows what the plan holds.
    EXPECT_NE(staged(), nullptr);
    EXPECT_TRUE(w->app->product_category_field_edits.contains(p1));
}

TEST_F(EditorStagingTest, StagedPartsTheEditorDidNotChangeSurviveAnEditorStaging) {
    open_loaded();
    // Staged after the editor was filled (as a workbook would): a product
    // metafield, a category field, a new title and a collection to join.
    PendingPlan workbook{
        {"id", p1},
        {"title", "Editor product 1"},
        {"payload",
         {{"id", p1},
          {"title", "Temizlenmiş"},
          {"collectionsToJoin", json::array{other_collection}},
          {"metafields", json::array{json::object{{"id", "gid://shopify/Metafield/11"}, {"value", "[]"}},
                                     json::object{{"namespace", "custom"}, {"key", "care"}, {"type", "single_line_text_field"},
                                                  {"value", "30°"}}}}}},
        {"diff", json::array{make_diff_entry("Ürün adı", "Editor product 1", "Temizlenmiş", merge_key::PRODUCT_TITLE),
                             make_diff_entry("Manuel Koleksiyonlar", "Holding 1", "Choice 919 | Holding 1",
                                             merge_key::PRODUCT_COLLECTIONS),
                             make_diff_entry("Kategori bilgisi • Color", "Red | Blue", "—",
                                             merge_key::category_metafield("shopify", "color-pattern")),
                             make_diff_entry("care", "—", "30°", merge_key::product_metafield("custom.care"))}}};
    // Goes straight into the pending map without passing through the editor's entries. That
    // creates the case under test: the plan holds a newer title than the one the editor was filled
    // with.
    ASSERT_TRUE(_stage_merged_plan_for_app(*w->app, "product", workbook));
    EXPECT_EQ(ss(editor().title_entry->text()), "Editor product 1");  // the editor still shows its fill

    // Vendor is the one field that differs from the editor's fill. The title entry still reads
    // "Editor product 1", but as it equals the fill it counts as unchanged and must not undo the
    // staged title.
    editor().vendor_entry->setText("Ege Tekstil");
    QTest::mouseClick(editor().save_current_product_btn, Qt::LeftButton);
    ASSERT_NE(staged(), nullptr);
    // Refers into the staged plan, so it is used only until the next staging; the later checks
    // fetch the payload again.
    const json::object& payload = json::get_object(*staged(), "payload");
    EXPECT_EQ(json::get_string(payload, "vendor"), "Ege Tekstil");
    EXPECT_EQ(json::get_string(payload, "title"), "Temizlenmiş");
    EXPECT_EQ(json::get_array(payload, "collectionsToJoin"), (json::array{json::value(other_collection)}));
    EXPECT_EQ(json::get_array(payload, "metafields"), json::get_array(json::get_object(workbook, "payload"), "metafields"));
    // The editor's new entry comes first and the kept ones follow in the workbook's order.
    EXPECT_EQ(diff_keys(*staged()), (json::array{"Marka", "Ürün Adı", "Manuel Koleksiyonlar",
                                                 "category_metafield:shopify:color-pattern", "product_metafield:custom.care"}));
    // The editor now shows what is staged.
    EXPECT_EQ(ss(editor().title_entry->text()), "Temizlenmiş");
    // The staged join is laid over the stored membership: {own} plus other gives both ids.
    EXPECT_EQ(w->app->product_manual_collection_selected_ids, (std::set<std::string>{own_collection, other_collection}));

    // A field set back to its stored value in the editor leaves the staged
    // change; what the editor did not change stays.
    editor().title_entry->setText("Editor product 1");
    // The same title text as in the first save now has the opposite effect. The editor was
    // refilled with "Temizlenmiş", so "Editor product 1" differs from the fill and, being the
    // stored value, withdraws the staged title.
    QTest::mouseClick(editor().save_current_product_btn, Qt::LeftButton);
    // The key must be gone altogether. A title left in the payload with its old text would still
    // be written by an apply run.
    EXPECT_FALSE(json::find(json::get_object(*staged(), "payload"), "title"));
    EXPECT_EQ(diff_keys(*staged()), (json::array{"Marka", "Manuel Koleksiyonlar", "category_metafield:shopify:color-pattern",
                                                 "product_metafield:custom.care"}));

    // Picking the workbook's category field in the editor makes it the editor's.
    pick_category_value(0, 0);
    QTest::mouseClick(editor().save_current_product_btn, Qt::LeftButton);
    // Still two items: the pick shares the merge key category_metafield:shopify:color-pattern with
    // the workbook's entry, so its value takes the place of "[]" and no second Color item appears.
    // The care metafield has another key and stays.
    const json::array& items = json::get_array(json::get_object(*staged(), "payload"), "metafields");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(json::get_string(items[0].as_object(), "value"), R"(["gid://shopify/TaxonomyValue/color-1"])");
    EXPECT_EQ(json::get_string(items[1].as_object(), "key"), "care");
}

TEST_F(EditorStagingTest, NoChangeKeepsOnlyTheStagedVariantsAndInvalidInputIsRefused) {
    open_loaded();
    BoxRecorder boxes;
    QTest::mouseClick(editor().preview_btn, Qt::LeftButton);
    QTest::mouseClick(editor().save_current_product_btn, Qt::LeftButton);
    // One box per click. Preview and save word the empty case differently, so the order of the two
    // clicks matters for the checks below.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].message, "Seçili üründe değişiklik yok.");
    EXPECT_EQ(boxes.boxes()[1].message, "Seçili üründe bekleyen değişiklik yok.");
    for (const auto& box : boxes.boxes()) EXPECT_EQ(box.title, "Ürün");
    EXPECT_TRUE(w->app->product_pending.empty());

    // Blanks alone count as an empty title. The error names the product by its stored title, since
    // the typed one has nothing to show.
    editor().title_entry->setText("  ");
    QTest::mouseClick(editor().save_current_product_btn, Qt::LeftButton);
    QTest::mouseClick(editor().preview_btn, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 4u);
    for (std::size_t i : {2u, 3u}) {
        EXPECT_EQ(boxes.boxes()[i].kind, MessageBoxKind::error);
        EXPECT_EQ(boxes.boxes()[i].title, "Ürün");
        EXPECT_EQ(boxes.boxes()[i].message, "Editor product 1: ürün adı boş bırakılamaz.");
    }
    EXPECT_TRUE(w->app->product_pending.empty());
    // A refused preview must open no window, just as the refused save stages nothing.
    EXPECT_EQ(open_preview(), nullptr);

    // A staged title, then a staged variant; the title set back leaves
    // exactly the variant's change under an empty diff.
    editor().title_entry->setText("Geçici");
    QTest::mouseClick(editor().save_current_product_btn, Qt::LeftButton);
    stage_price("21.00");
    // A copy and not a reference, because the save below replaces the plan and the old entries are
    // compared with the new ones.
    const json::array variants = json::get_array(*staged(), "variant_updates");
    ASSERT_EQ(variants.size(), 1u);
    editor().title_entry->setText("Editor product 1");
    QTest::mouseClick(editor().save_current_product_btn, Qt::LeftButton);
    // With the title withdrawn the product part is empty, yet the plan must stay, because removing
    // it would lose the staged price. The status text accordingly speaks of variant changes.
    ASSERT_NE(staged(), nullptr);
    EXPECT_EQ(json::get_object(*staged(), "payload"), (json::object{{"id", p1}}));
    EXPECT_TRUE(json::get_array(*staged(), "diff").empty());
    EXPECT_EQ(json::get_array(*staged(), "variant_updates"), variants);
    EXPECT_EQ(w->app->product_editor_status_var.get(), "✓ Varyant değişiklikleri hazır");
}

TEST_F(EditorStagingTest, CollectionsJoinedAndLeftAreStagedAndUnstagedOnesSurviveAPageSwitch) {
    open_loaded();
    // The captures by reference hold because the callback runs within the click on
    // add_collections_btn, before this scope ends.
    on_next_choice_dialog([&](ChoiceDialog& d) {
        const auto ids = d.shown_ids();
        // shown_ids() runs parallel to the list rows, so the position of the id is the row to
        // select. The row is looked up by id to avoid relying on the dialog's sorting.
        const auto at = std::find(ids.begin(), ids.end(), other_collection);
        ASSERT_NE(at, ids.end());
        d.choice_list->item(static_cast<int>(at - ids.begin()))->setSelected(true);
        d.choose();
    });
    QTest::mouseClick(editor().add_collections_btn, Qt::LeftButton);
    EXPECT_EQ(w->app->product_manual_collection_selected_ids, (std::set<std::string>{own_collection, other_collection}));

    // Showing the catalog page again shows the cached detail: the edit stays.
    _show_product_editor_page_for_app(*w->app, "variants");
    _show_product_editor_page_for_app(*w->app, "catalog");
    EXPECT_EQ(w->app->product_manual_collection_selected_ids, (std::set<std::string>{own_collection, other_collection}));

    QListWidget* list = editor().product_manual_collections_list;
    // The row ids run parallel to the rows of the manual list; the copy stays valid when a click
    // redraws that list.
    const auto rows = w->app->product_manual_collection_row_ids;
    const auto own_row = std::find(rows.begin(), rows.end(), own_collection);
    ASSERT_NE(own_row, rows.end());
    list->item(static_cast<int>(own_row - rows.begin()))->setSelected(true);
    QTest::mouseClick(editor().remove_collections_btn, Qt::LeftButton);
    QTest::mouseClick(editor().save_current_product_btn, Qt::LeftButton);

    ASSERT_NE(staged(), nullptr);
    const json::object& payload = json::get_object(*staged(), "payload");
    // The payload holds the difference from the stored membership and not the resulting set: {own}
    // became {other}, so other is joined and own is left.
    EXPECT_EQ(json::get_array(payload, "collectionsToJoin"), (json::array{json::value(other_collection)}));
    EXPECT_EQ(json::get_array(payload, "collectionsToLeave"), (json::array{json::value(own_collection)}));
    // Joining and leaving share one diff entry, whose old and new texts list the titles of the
    // whole membership before and after.
    ASSERT_EQ(json::get_array(*staged(), "diff").size(), 1u);
    const json::object& entry = json::get_array(*staged(), "diff")[0].as_object();
    EXPECT_EQ(json::get_string(entry, "label"), "Manuel Koleksiyonlar");
    EXPECT_EQ(json::get_string(entry, "old"), "Holding 1");
    EXPECT_EQ(json::get_string(entry, "new"), "Choice 919");

    // Another product and back: the staged change shows in the manual list.
    w->select(p2);
    ASSERT_TRUE(pump_until([&] { return w->detail_ready(); }, 10000));
    w->select(p1);
    ASSERT_TRUE(pump_until([&] { return w->detail_ready(); }, 10000));
    // Rebuilt from the stored membership and the staged plan: {own} without own, plus other, gives
    // {other}.
    EXPECT_EQ(w->app->product_manual_collection_selected_ids, (std::set<std::string>{other_collection}));
}

}  // namespace
}  // namespace tessellor
