// Staging one variant from the variant editor: only the changed inputs with
// their merge keys, refusals of emptied prices and options, the change put in
// its place inside the product's plan, and withdrawn when nothing differs.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/product_editor/variant_staging.h"
#include "catalog_core/store/shopify_error.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Fixture for one round trip of the variant editor: stored() is the variant as fetched, detail()
// the product's media, and same() the editor values that match stored(). A test copies same(),
// edits the fields it is about and hands the copy to update(), whose result is inspected directly
// or passed on to stage_variant_update().
class VariantStaging : public ::testing::Test {
protected:
    // Labels and refusal messages are compared as literal Turkish text, so the language is fixed
    // before any update is built.
    VariantStaging() { i18n::configure(app_paths().LOCALES_DIR, "tr"); }

    // Prices are strings, not numbers, so "10.00" keeps its zeros when it is compared and shown as
    // the old value. The variant's own media holds m1, and the alt text "Ön" exists only here.
    static json::object stored() {
        return json::object{
            {"id", "v1"},
            {"title", "Kırmızı / M"},
            {"sku", "SKU-1"},
            {"barcode", "8690000000001"},
            {"price", "10.00"},
            {"compareAtPrice", "12.00"},
            {"selectedOptions", json::array{json::object{{"name", "Renk"}, {"value", "Kırmızı"}},
                                            json::object{{"name", "Beden"}, {"value", "M"}}}},
            {"media", json::object{{"nodes", json::array{json::object{
                                                  {"id", "m1"}, {"alt", "Ön"}, {"image", {{"url", "https://x.test/a.jpg"}}}}}}}}};
    }
    // m1 is listed without its alt text and m2 with one. The old image label can therefore get
    // "Ön" only from stored(), and the new one "Arka" only from here.
    static json::object detail() {
        return json::object{
            {"media", json::object{{"nodes", json::array{json::object{{"id", "m1"}, {"image", {{"url", "https://x.test/a.jpg"}}}},
                                                         json::object{{"id", "m2"},
                                                                      {"alt", "Arka"},
                                                                      {"image", {{"url", "https://x.test/b.jpg"}}}}}}}}};
    }
    // Positional initialisation: SKU, barcode, price, compare-at price, options, media id. Adding
    // or reordering members of VariantEditorValues shifts these values. The baseline must yield an
    // empty diff, because the withdrawal tests use it as "back to stored".
    static VariantEditorValues same() {
        return {"SKU-1", "8690000000001", "10.00", "12.00", {{"Renk", "Kırmızı"}, {"Beden", "M"}}, ""};
    }
    // Variant, product id, title and media are fixed, so two results differ only through the
    // editor values. A refused value leaves here as a ShopifyError.
    static VariantUpdate update(const VariantEditorValues& v) {
        return build_variant_update(stored(), v, "p1", "Tişört", detail());
    }
};

TEST_F(VariantStaging, OnlyTheChangedInputsGoIntoThePayload) {
    VariantEditorValues price = same();
    // The blanks around the number are trimmed before it is stored, so the payload and the diff
    // both hold "8.50".
    price.price = " 8.50 ";
    const VariantUpdate u = update(price);
    // The whole object is compared, so an unchanged field that slipped into the payload would fail
    // here. The id is present besides the changes, since it says which variant to write.
    EXPECT_EQ(json::get_object(u, "payload"), (json::object{{"id", "v1"}, {"price", "8.50"}}));
    EXPECT_EQ(json::get_string(u, "title"), "Tişört • Kırmızı / M");
    ASSERT_EQ(json::get_array(u, "diff").size(), 1u);
    const json::object& entry = json::get_array(u, "diff")[0].as_object();
    EXPECT_EQ(json::get_string(entry, "label"), "Fiyat");
    EXPECT_EQ(json::get_string(entry, "old"), "10.00");
    EXPECT_EQ(json::get_string(entry, "new"), "8.50");
    EXPECT_EQ(json::get_string(entry, "excel"), merge_key::variant_field("v1", "price"));

    VariantEditorValues all = same();
    all.sku = "SKU-2";
    all.barcode = "";
    all.compare_at_price = "";
    // Only Beden differs from the stored options, so Renk must not appear in optionValues.
    all.options = {{"Renk", "Kırmızı"}, {"Beden", "L"}};
    all.media_id = "m2";
    const VariantUpdate many = update(all);
    // The SKU is nested under inventoryItem, while the other fields sit at the top level. Cleared
    // fields are sent as an explicit null, because leaving the key out is how an unchanged field
    // looks.
    EXPECT_EQ(json::get_object(many, "payload"),
              (json::object{{"id", "v1"},
                            {"inventoryItem", {{"sku", "SKU-2"}}},
                            {"barcode", nullptr},
                            {"compareAtPrice", nullptr},
                            {"optionValues", json::array{json::object{{"name", "L"}, {"optionName", "Beden"}}}},
                            {"mediaId", "m2"}}));
    std::vector<std::string> keys;
    for (const auto& e : json::get_array(many, "diff")) keys.push_back(json::get_string(e.as_object(), "excel"));
    // The entries keep a fixed field order, and the unchanged price has none. The SKU's key ends
    // in "sku" although its payload sits in inventoryItem, and an option's key carries the option
    // name, so two options of one variant do not collide.
    EXPECT_EQ(keys, (std::vector<std::string>{"variant:v1:sku", "variant:v1:barcode", "variant:v1:compareAtPrice",
                                              "variant:v1:option:Beden", "variant:v1:mediaId"}));
    // Index 4 is the media entry, the last of the five keys checked above. Its texts are the file
    // name from the URL joined to the alt text, not the media ids.
    const json::object& image = json::get_array(many, "diff")[4].as_object();
    EXPECT_EQ(json::get_string(image, "label"), "Görsel Bağla");
    EXPECT_EQ(json::get_string(image, "old"), "a.jpg • Ön");
    EXPECT_EQ(json::get_string(image, "new"), "b.jpg • Arka");

    // An image the variant already has changes nothing.
    VariantEditorValues attached = same();
    attached.media_id = "m1";
    EXPECT_TRUE(json::get_array(update(attached), "diff").empty());
}

TEST_F(VariantStaging, AnEmptiedPriceOrOptionIsRefused) {
    VariantEditorValues price = same();
    // Blanks alone count as emptied after trimming. Unlike the compare-at price, a price is not
    // turned into null but refused.
    price.price = "  ";
    try {
        update(price);
        // FAIL() returns from the test at once, so the option case below runs only if this one was
        // refused.
        FAIL() << "no refusal";
    } catch (const ShopifyError& e) {
        EXPECT_STREQ(e.what(), "Fiyat boş bırakılamaz.");
    }
    VariantEditorValues option = same();
    // One emptied option is enough for a refusal, even though Beden still has its value.
    option.options = {{"Renk", ""}, {"Beden", "M"}};
    try {
        update(option);
        FAIL() << "no refusal";
    } catch (const ShopifyError& e) {
        EXPECT_STREQ(e.what(), "Varyant seçenek değeri boş bırakılamaz.");
    }
}

TEST_F(VariantStaging, TheChangeTakesItsPlaceInThePlanAndLeavesWithItsDifference) {
    VariantEditorValues price = same();
    price.price = "9.00";
    // A null plan stands for a product with nothing staged yet, so the result has to be a newly
    // built plan.
    const VariantStageResult first = stage_variant_update(nullptr, "p1", "Tişört", update(price));
    ASSERT_EQ(first.outcome, VariantStageOutcome::staged);
    ASSERT_TRUE(first.plan);
    EXPECT_EQ(json::get_string(*first.plan, "title"), "Tişört");
    // A payload holding nothing but the id means the product itself is unchanged. The withdrawal
    // cases below depend on that difference.
    EXPECT_EQ(json::get_object(*first.plan, "payload"), (json::object{{"id", "p1"}}));
    ASSERT_EQ(json::get_array(*first.plan, "variant_updates").size(), 1u);

    // Another variant goes after it; restaging the first keeps its place and
    // drops the write keys a failed run left.
    VariantUpdate other = update(price);
    // Only the outer id changes; the payload inside still names v1. That is enough here, since the
    // entries below are told apart by the outer id.
    other["id"] = "v2";
    // The plan is copied out of the temporary result, so it can be modified and passed on by
    // address afterwards.
    PendingPlan with_keys = *stage_variant_update(&*first.plan, "p1", "Tişört", other).plan;
    with_keys["_write_keys"] = json::object{{"variants", "tl54-variants-x"}};
    price.price = "7.00";
    const VariantStageResult again = stage_variant_update(&with_keys, "p1", "Tişört", update(price));
    const json::array& changes = json::get_array(*again.plan, "variant_updates");
    // Two entries rather than three: restaging v1 replaced its entry instead of appending another.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(json::get_string(changes[0].as_object(), "id"), "v1");
    EXPECT_EQ(json::get_string(json::get_object(changes[0].as_object(), "payload"), "price"), "7.00");
    EXPECT_FALSE(json::find(*again.plan, "_write_keys"));

    // Back to the stored values: withdrawn, the other variant's change stays.
    const VariantStageResult back = stage_variant_update(&*again.plan, "p1", "Tişört", update(same()));
    // The outcome speaks of this variant's change, not of the plan: it is withdrawn although a
    // plan remains for v2.
    EXPECT_EQ(back.outcome, VariantStageOutcome::withdrawn);
    ASSERT_TRUE(back.plan);
    EXPECT_EQ(json::get_array(*back.plan, "variant_updates").size(), 1u);
    // The last variant change withdrawn: nothing of the plan is left.
    const VariantStageResult none = stage_variant_update(&*first.plan, "p1", "Tişört", update(same()));
    EXPECT_EQ(none.outcome, VariantStageOutcome::withdrawn);
    EXPECT_FALSE(none.plan);
    // ... unless the plan changes the product itself.
    PendingPlan product_change = *first.plan;
    // A title next to the id makes this a product change, which has to outlive the last variant
    // change.
    product_change["payload"] = json::object{{"id", "p1"}, {"title", "Yeni"}};
    const VariantStageResult kept = stage_variant_update(&product_change, "p1", "Tişört", update(same()));
    ASSERT_TRUE(kept.plan);
    // The emptied list is removed with its key, not left behind as an empty array.
    EXPECT_FALSE(json::find(*kept.plan, "variant_updates"));
    EXPECT_EQ(json::get_string(json::get_object(*kept.plan, "payload"), "title"), "Yeni");

    // Nothing differs and nothing was staged.
    const VariantStageResult nothing = stage_variant_update(nullptr, "p1", "Tişört", update(same()));
    // With no earlier entry to remove the outcome is unchanged, which keeps it apart from
    // withdrawn above.
    EXPECT_EQ(nothing.outcome, VariantStageOutcome::unchanged);
    EXPECT_FALSE(nothing.plan);
}

}  // namespace
}  // namespace tessellor
