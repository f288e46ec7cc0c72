// The editor's variant page and category-field picks against the fake
// service: staging a variant's change into the product's plan and
// withdrawing it, refusals, attaching an image, the variant list that keeps
// its selection by id and never shows two products, and picking category
// field values from their official choices.
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "desktop/products/editor/choice_dialog.h"
#include "desktop/products/editor/product_editor_staging.h"
#include "tests/desktop/product_editor_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tessellor {
namespace {

using namespace testing;

// Exercises variant staging and category picks by working the editor's widgets and then reading
// the app's state: product_pending for plans, product_category_field_edits for picks and the
// status text for feedback. Each variant change is an entry of its product plan's
// "variant_updates" with a payload and diff of its own, and a plan left with no change at all is
// removed. A test opens its own window through open_loaded(), selects a row, edits entries and
// clicks; stage_variant_btn then compares the entries with the stored variant. Category picks skip
// the plan and wait per product in their own store. The constant itself registers the language
// packs before the tests run.
const auto* const packs = ::testing::AddGlobalTestEnvironment(new ShippedPacksEnvironment);

// Queue this right before the click. The dialog blocks the click in its own event loop, where the
// zero timer then fires, so results captured by reference are ready once the click returns.
void on_next_choice_dialog(std::function<void(ChoiceDialog&)> fn) {
    QTimer::singleShot(0, [fn = std::move(fn)] {
        auto* dialog = dynamic_cast<ChoiceDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        fn(*dialog);
    });
}

class VariantPageTest : public ::testing::Test {
protected:
    VariantPageTest() {
        auto guard = backend.fake.lock();
        FakeCatalog& catalog = backend.fake.catalog(FAKE_SHOP);
        // The counts matter to the tests: the fifth medium is a video, which the image dialog must
        // leave out, and the second product has fewer variants, so a list left over from the first
        // would be noticed.
        add_editor_product(catalog, 1, {.variants = 3, .media = 5, .collections = 1});
        add_editor_product(catalog, 2, {.variants = 2, .media = 1, .collections = 1});
        add_category_fields(catalog, EDITOR_CATEGORY_ID);
        stored = {catalog.products[0].as_object(), catalog.products[1].as_object()};
    }

    // The window belongs to the test body and is therefore destroyed before the fixture's backend.
    // EXPECT is used since ASSERT cannot stand in a function that returns a value; after a timeout
    // the test goes on with a window that is not fully loaded.
    std::unique_ptr<EditorWindow> open_loaded(const std::string& id) {
        auto w = std::make_unique<EditorWindow>(backend);
        w->store(stored);
        w->select(id);
        EXPECT_TRUE(pump_until([&] { return w->detail_ready() && !w->app->product_category_field_cache.empty(); }, 10000));
        pump();
        return w;
    }

    static void select_variant(EditorWindow& w, int row) {
        w.editor().product_variant_tree->setCurrentItem(w.editor().product_variant_tree->topLevelItem(row));
    }

    // Needs a staged plan for the product, as the looked-up pointer is dereferenced unchecked. The
    // result refers into that plan, so fetch it again after another staging.
    static const json::array& changes(EditorWindow& w, const std::string& id) {
        return json::get_array(*find_pending_plan(w.app->product_pending, id), "variant_updates");
    }

    TempDataDir data;
    FakeBackendFixture backend;
    std::vector<json::object> stored;
    const std::string p1 = editor_product_gid(1);
    const std::string p2 = editor_product_gid(2);
    const std::vector<std::string> v1 = editor_variant_gids(1, 3);
};

TEST_F(VariantPageTest, APriceChangeIsStagedTheRowTurnsYellowAndTheVariantStaysSelected) {
    auto w = open_loaded(p1);
    // Row 1 is the second variant, v1[1] with SKU-1-2. Using a row other than the default one
    // shows that the selection is really kept when the list is redrawn.
    select_variant(*w, 1);
    EXPECT_EQ(ss(w->editor().variant_sku_entry->text()), "SKU-1-2");
    w->editor().variant_price_entry->setText("24.50");
    QTest::mouseClick(w->editor().stage_variant_btn, Qt::LeftButton);

    ASSERT_EQ(changes(*w, p1).size(), 1u);
    const json::object& change = changes(*w, p1)[0].as_object();
    // Just the id and the field that differs are staged. The product's own payload stays at its
    // bare id, as a variant change does not count as a product change.
    EXPECT_EQ(json::get_object(change, "payload"), (json::object{{"id", v1[1]}, {"price", "24.50"}}));
    ASSERT_EQ(json::get_array(change, "diff").size(), 1u);
    EXPECT_EQ(json::get_string(json::get_array(change, "diff")[0].as_object(), "label"), "Fiyat");
    EXPECT_EQ(json::get_object(*find_pending_plan(w->app->product_pending, p1), "payload"), (json::object{{"id", p1}}));
    EXPECT_EQ(w->app->product_editor_status_var.get(), "✓ Varyant değişikliği hazır");
    QTreeWidget* tree = w->editor().product_variant_tree;
    EXPECT_EQ(tree->topLevelItem(1)->background(0).color(), QColor("#FFF2CC"));
    EXPECT_EQ(ss(tree->topLevelItem(1)->text(4)), "24.50");
    // The list was drawn again: the staged variant is still the selected one.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
    EXPECT_EQ(ss(w->editor().variant_price_entry->text()), "24.50");

    // Back to the stored price: the change and the whole plan go.
    w->editor().variant_price_entry->setText("19.90");
    QTest::mouseClick(w->editor().stage_variant_btn, Qt::LeftButton);
    EXPECT_EQ(find_pending_plan(w->app->product_pending, p1), nullptr);
    EXPECT_EQ(w->app->product_editor_status_var.get(), "✓ Varyant bekleyen değişikliği kaldırıldı");
    EXPECT_EQ(tree->topLevelItem(1)->background(0).style(), Qt::NoBrush);
}

TEST_F(VariantPageTest, RefusalsAndNoChangeLeaveThePlanAsItWas) {
    auto w = open_loaded(p1);
    // The boxes are checked together at the end, so the order of the four clicks has to match the
    // indexes below.
    BoxRecorder boxes;
    QTest::mouseClick(w->editor().stage_variant_btn, Qt::LeftButton);  // nothing differs
    w->editor().variant_price_entry->setText("  ");
    QTest::mouseClick(w->editor().stage_variant_btn, Qt::LeftButton);
    // Puts the stored price back so that the empty option value is the one thing wrong at the next
    // click.
    w->editor().variant_price_entry->setText("19.90");
    w->editor().product_variant_option_entries[0].second->setText("");
    QTest::mouseClick(w->editor().stage_variant_btn, Qt::LeftButton);
    w->editor().product_variant_tree->clearSelection();
    QTest::mouseClick(w->editor().stage_variant_btn, Qt::LeftButton);

    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].message, "Seçili varyantta değişiklik yok.");
    EXPECT_EQ(shown[1].message, "Fiyat boş bırakılamaz.");
    EXPECT_EQ(shown[2].message, "Varyant seçenek değeri boş bırakılamaz.");
    EXPECT_EQ(shown[3].message, "Önce bir varyant seçin.");
    for (const auto& box : shown) EXPECT_EQ(box.title, "Varyant");
    EXPECT_TRUE(w->app->product_pending.empty());
}

TEST_F(VariantPageTest, AnAttachedImageIsAddedToTheVariantsImagesAndStaged) {
    auto w = open_loaded(p1);
    std::vector<std::string> offered;
    on_next_choice_dialog([&](ChoiceDialog& d) {
        EXPECT_EQ(ss(d.windowTitle()), "Varyanta Görsel Bağla");
        // Taken before the filter is typed, so it holds the full offer and not the single match.
        offered = d.shown_ids();
        // Matches the image numbered 9100000001003 and no other, which makes row 0 the right one
        // to pick.
        d.filter_entry->setText("1003");
        ASSERT_EQ(d.choice_list->count(), 1);
        d.choice_list->item(0)->setSelected(true);
        d.choose();
    });
    QTest::mouseClick(w->editor().attach_media_btn, Qt::LeftButton);
    // Every image with an address; the fifth medium is a video.
    EXPECT_EQ(offered.size(), 4u);
    const std::string image = "gid://shopify/MediaImage/9100000001003";
    EXPECT_EQ(w->editor().variant_media_id, image);
    // The variant's own image comes first. The "Eklenecek" prefix marks the picked one as not
    // staged yet; it is gone from the text after staging.
    EXPECT_EQ(ss(w->editor().variant_media_display->text()),
              "9100000001001.jpg • Alt 9100000001001 | Eklenecek: 9100000001003.jpg • Alt 9100000001003");
    QTest::mouseClick(w->editor().stage_variant_btn, Qt::LeftButton);
    ASSERT_EQ(changes(*w, p1).size(), 1u);
    // The payload names just the image to add. The image the variant already has is not repeated.
    EXPECT_EQ(json::get_object(changes(*w, p1)[0].as_object(), "payload"),
              (json::object{{"id", v1[0]}, {"mediaId", image}}));
    // The variant editor shows the staged image among the variant's images.
    EXPECT_EQ(w->editor().variant_media_id, image);
    EXPECT_EQ(ss(w->editor().variant_media_display->text()),
              "9100000001001.jpg • Alt 9100000001001 | 9100000001003.jpg • Alt 9100000001003");

    // Clearing the new link stages the withdrawal on the next staging.
    on_next_choice_dialog([](ChoiceDialog& d) { d.clear_button->click(); });
    QTest::mouseClick(w->editor().attach_media_btn, Qt::LeftButton);
    EXPECT_TRUE(w->editor().variant_media_id.empty());
    EXPECT_EQ(ss(w->editor().variant_media_display->text()), "9100000001001.jpg • Alt 9100000001001");
    // With the link cleared the variant equals its stored state again, so this click withdraws the
    // change and with it the plan.
    QTest::mouseClick(w->editor().stage_variant_btn, Qt::LeftButton);
    EXPECT_TRUE(w->app->product_pending.empty());
}

TEST_F(VariantPageTest, TheVariantListNeverShowsTwoProducts) {
    auto w = open_loaded(p1);
    select_variant(*w, 2);
    w->select(p2);
    // Checked straight after the switch with no pumping in between: the old rows must go at once
    // and not when the new detail arrives. Otherwise a variant of the first product could be
    // edited under the second.
    EXPECT_EQ(w->editor().product_variant_tree->topLevelItemCount(), 0);
    EXPECT_FALSE(_current_variant_from_detail_for_app(*w->app));
    ASSERT_TRUE(pump_until([&] { return w->detail_ready(); }, 10000));
    EXPECT_EQ(tree_texts(w->editor().product_variant_tree), (std::vector<std::string>{"Size 1", "Size 2"}));
    // The selection is kept by variant id. Row 2 of the first product has no counterpart here, so
    // the first row becomes current.
    EXPECT_EQ(w->editor().product_variant_tree->currentItem(), w->editor().product_variant_tree->topLevelItem(0));
    const auto current = _current_variant_from_detail_for_app(*w->app);
    ASSERT_TRUE(current);
    EXPECT_EQ(json::get_string(*current, "id"), editor_variant_gids(2, 2)[0]);
}

TEST_F(VariantPageTest, PickingTwoValuesOfAListFieldKeepsThemForTheProduct) {
    auto w = open_loaded(p1);
    QTreeWidget* fields = w->editor().product_category_fields_tree;
    ASSERT_EQ(tree_texts(fields), (std::vector<std::string>{"Color", "Material"}));
    fields->setCurrentItem(fields->topLevelItem(0));
    int choices = 0;
    on_next_choice_dialog([&](ChoiceDialog& d) {
        EXPECT_EQ(ss(d.windowTitle()), "Color");
        choices = d.choice_list->count();
        // Selected in reverse on purpose: the stored value lists color-1 before color-3, so it
        // follows the order of the choices and not that of the picks.
        d.choice_list->item(2)->setSelected(true);
        d.choice_list->item(0)->setSelected(true);
        d.choose();
    });
    QTest::mouseClick(w->editor().edit_category_field_btn, Qt::LeftButton);
    EXPECT_EQ(choices, 250);  // the attribute's first 250 values
    // A copy, with an empty array when the product has no picks, so the size check below fails
    // cleanly instead of dereferencing nothing.
    const json::array edits = w->app->product_category_field_edits.find(p1).value_or(json::array{});
    ASSERT_EQ(edits.size(), 1u);
    // The picks replace the field's values and are not added to them: "Red | Blue" becomes Color 1
    // and Color 3, while old_display keeps the former text.
    EXPECT_EQ(json::get_string(edits[0].as_object(), "value"),
              R"(["gid://shopify/TaxonomyValue/color-1", "gid://shopify/TaxonomyValue/color-3"])");
    EXPECT_EQ(json::get_string(edits[0].as_object(), "old_display"), "Red | Blue");
    EXPECT_EQ(tree_texts(fields, 1), (std::vector<std::string>{"Color 1 | Color 3", "Cotton"}));

    // Cancelling changes nothing; the picks stay when another product is shown.
    fields->setCurrentItem(fields->topLevelItem(1));
    on_next_choice_dialog([](ChoiceDialog& d) { d.reject(); });
    QTest::mouseClick(w->editor().edit_category_field_btn, Qt::LeftButton);
    // Still the Color pick alone; the cancelled dialog left no entry for Material.
    EXPECT_EQ(w->app->product_category_field_edits.find(p1)->size(), 1u);
    w->select(p2);
    // The category rows are filled separately from the detail, so the row count is awaited too.
    ASSERT_TRUE(pump_until([&] { return w->detail_ready() && fields->topLevelItemCount() == 2; }, 10000));
    // Both products have the same fields, so the stored values here show that picks are kept by
    // product id.
    EXPECT_EQ(tree_texts(fields, 1), (std::vector<std::string>{"Red | Blue", "Cotton"}));
    w->select(p1);
    ASSERT_TRUE(pump_until([&] { return w->detail_ready() && fields->topLevelItemCount() == 2; }, 10000));
    EXPECT_EQ(tree_texts(fields, 1), (std::vector<std::string>{"Color 1 | Color 3", "Cotton"}));
}

TEST_F(VariantPageTest, DiscardingAsksOnceWithTheCountAndClearsEveryProduct) {
    auto w = open_loaded(p1);
    for (const auto& id : {p1, p2, std::string("gid://shopify/Product/3")}) {
        // Put straight into the pending map, which needs no loaded detail; the third product is
        // not even in the catalog. The question must count plans and not products shown.
        replace_in_pending(w->app->product_pending, PendingPlan{{"id", id}, {"payload", {{"id", id}, {"title", "x"}}}});
    }
    w->app->product_category_field_edits.put(p1, json::array{json::object{{"key", "k"}}});
    w->app->product_category_field_edits.put(p2, json::array{json::object{{"key", "k"}}});
    // Answers no at first, so the first call shows that a refusal keeps the three plans; the
    // answer is switched before the second call.
    BoxRecorder boxes(MessageBoxAnswer::no);
    discard_product_changes(*w->app);
    EXPECT_EQ(w->app->product_pending.size(), 3u);
    boxes.answer(MessageBoxAnswer::yes);
    discard_product_changes(*w->app);
    // One question per call, although three products are affected.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].title, "Değişikliklerden Vazgeç");
    EXPECT_EQ(boxes.boxes()[1].message,
              "3 üründeki bekleyen değişiklikler silinsin mi?\n\nShopify'da hiçbir şey değişmeyecek.");
    EXPECT_TRUE(w->app->product_pending.empty());
    // The plans go for all three products, but the picks are dropped just for p1, the product on
    // show; those of p2 stay.
    EXPECT_FALSE(w->app->product_category_field_edits.contains(p1));
    EXPECT_TRUE(w->app->product_category_field_edits.contains(p2));
    discard_product_changes(*w->app);  // nothing staged: nothing asked
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

}  // namespace
}  // namespace tessellor
