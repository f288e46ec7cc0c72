// The product editor's view of a detail: staged variant changes laid over
// it, the manual and automatic collections, the variants' options and the
// category-field picks with what an editor plan stages of them.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/i18n.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/product_editor/category_field_edits.h"
#include "catalog_core/product_editor/editor_detail.h"
#include "catalog_core/product_editor/editor_fields.h"
#include "catalog_core/product_editor/variant_fields.h"
#include "catalog_core/products/variant_media.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// Sets the interface language to Turkish before each test body runs. The expected texts below,
// such as "Taslak" and "Seçenek 2", depend on it, so tests that compare shown text need this
// fixture.
class EditorDetail : public ::testing::Test {
protected:
    EditorDetail() { i18n::configure(app_paths().LOCALES_DIR, "tr"); }
};

// The "alt" key is present even when the text is empty, while "image" is left out when there is no
// URL, so a node without a picture address can be built as well.
json::object image(const std::string& id, const std::string& url, const std::string& alt = {}) {
    json::object node{{"id", id}, {"alt", alt}};
    if (!url.empty()) node["image"] = json::object{{"url", url}};
    return node;
}

// The SKU and title derive from the id ("v1" gives "S-v1" and "V v1"), while barcode and prices
// are the same for each variant. A test can therefore tell a staged value from a stored one by
// comparing with these constants.
json::object variant(const std::string& id, json::array options, json::array media = {}) {
    return json::object{{"id", id},         {"title", "V " + id},        {"sku", "S-" + id},
                        {"barcode", "111"}, {"price", "10.00"},          {"compareAtPrice", "12.00"},
                        {"selectedOptions", std::move(options)}, {"media", json::object{{"nodes", std::move(media)}}}};
}

json::object option(const std::string& name, const std::string& value) {
    return json::object{{"name", name}, {"value", value}};
}

// The data covers the cases the tests tell apart. Variant v1 has an image and v2 has none; m2
// belongs to the product but to no variant. The three collections have a null rule set, a rule set
// with an empty rule list, and no "ruleSet" key at all.
json::object sample_detail() {
    return json::object{
        {"id", "gid://shopify/Product/1"},
        {"variants",
         json::object{{"nodes",
                       json::array{variant("v1", {option("Renk", "Kırmızı"), option("Beden", "M")},
                                           {image("m1", "https://cdn.example.test/a.jpg", "Ön")}),
                                   variant("v2", {option("Renk", "Mavi")})}}}},
        {"media", json::object{{"nodes", json::array{image("m1", "https://cdn.example.test/a.jpg", "Ön"),
                                                     image("m2", "https://cdn.example.test/b%20c.jpg", "")}}}},
        {"collections",
         json::object{{"nodes", json::array{json::object{{"id", "c1"}, {"title", "Yaz"}, {"ruleSet", nullptr}},
                                            json::object{{"id", "c2"},
                                                         {"title", "İndirim"},
                                                         {"ruleSet", json::object{{"rules", json::array{}}}}},
                                            json::object{{"id", "c3"}, {"title", "Kış"}}}}}},
    };
}

// The id goes both on the staged entry and inside its payload. The payload is taken by value, so
// adding the id does not alter the caller's object.
json::object change(const std::string& variant_id, json::object payload) {
    payload["id"] = variant_id;
    return json::object{{"id", variant_id}, {"payload", std::move(payload)}, {"diff", json::array{}}};
}

TEST_F(EditorDetail, StagedVariantChangesAreLaidOverTheirVariants) {
    // The v1 entry replaces a price, clears the barcode with an explicit null, nests the SKU under
    // "inventoryItem", changes one option the variant has and adds one it lacks. The v2 entry
    // names an image that the product does not list, and the last entry matches no variant, which
    // must not disturb the others.
    const json::object plan{
        {"id", "gid://shopify/Product/1"},
        {"payload", {{"id", "gid://shopify/Product/1"}}},
        {"variant_updates",
         json::array{change("v1", {{"price", "8.50"},
                                   {"barcode", nullptr},
                                   {"inventoryItem", {{"sku", "NEW"}}},
                                   {"optionValues", json::array{json::object{{"name", "L"}, {"optionName", "Beden"}},
                                                                json::object{{"name", "Pamuk"}, {"optionName", "Kumaş"}}}},
                                   {"mediaId", "m2"}}),
                     change("v2", {{"mediaId", "m9"}, {"inventoryItem", {{"sku", nullptr}}}}),
                     change("v-unknown", {{"price", "1"}})}}};
    const json::object detail = sample_detail();
    const json::object effective = effective_product_detail(detail, &plan);

    // The lookup result is dereferenced without a check, so the id has to exist in the detail. The
    // overlaid detail is held in a named local because v1 and v2 are used as references into it.
    const json::object& v1 = *find_detail_variant(effective, "v1");
    EXPECT_EQ(json::get_string(v1, "price"), "8.50");
    // A staged null stays in the record as a null value; the key is not erased. Erasing it would
    // leave this lookup with nothing to dereference.
    EXPECT_TRUE(json::find(v1, "barcode")->is_null());
    // A field that the payload does not mention keeps its stored value.
    EXPECT_EQ(json::get_string(v1, "compareAtPrice"), "12.00");
    // The nested SKU of the payload must land on the variant's top-level "sku", where the stored
    // one was "S-v1".
    EXPECT_EQ(json::get_string(v1, "sku"), "NEW");
    // Options are matched by name: "Beden" keeps its second place and goes from M to L, while
    // "Kumaş" is unknown to the variant and is appended at the end.
    EXPECT_EQ(variant_options_text(v1), "Renk: Kırmızı / Beden: L / Kumaş: Pamuk");
    EXPECT_EQ(variant_media_ids(v1), (std::vector<std::string>{"m1", "m2"}));
    // The staged change carries just the id m2, so the file name must come from the product's own
    // media list. The name is the last part of the URL with %20 decoded, and the alt text follows
    // the bullet only when there is one.
    EXPECT_EQ(_variant_media_summary(v1), "a.jpg • Ön | b c.jpg");

    const json::object& v2 = *find_detail_variant(effective, "v2");
    EXPECT_EQ(json::get_string(v2, "sku"), "");
    // With no stored image on v2 the staged id becomes the whole list. Nothing in the product's
    // media describes m9, so the summary below falls back to the id.
    EXPECT_EQ(variant_media_ids(v2), (std::vector<std::string>{"m9"}));
    EXPECT_EQ(_variant_media_summary(v2), "m9");

    // The stored detail itself is untouched, and an image the variant has is not added twice.
    EXPECT_EQ(json::get_string(*find_detail_variant(detail, "v1"), "price"), "10.00");
    // m1 is already on v1, so staging it again must leave a list of one.
    const json::object again{{"variant_updates", json::array{change("v1", {{"mediaId", "m1"}})}}};
    EXPECT_EQ(variant_media_ids(*find_detail_variant(effective_product_detail(detail, &again), "v1")),
              (std::vector<std::string>{"m1"}));
    // Without a plan the result equals the stored detail, so callers can pass a null plan when
    // nothing is staged.
    EXPECT_EQ(effective_product_detail(detail, nullptr), detail);
}

TEST_F(EditorDetail, CollectionsSplitIntoManualAndAutomatic) {
    const json::object detail = sample_detail();
    // Both a null and an absent "ruleSet" count as manual. c2 is left out because its rule set is
    // an object, even though its rule list is empty.
    EXPECT_EQ(stored_manual_collection_ids(detail), (std::vector<std::string>{"c1", "c3"}));
    const json::object payload{{"collectionsToJoin", json::array{"c7", "c1"}}, {"collectionsToLeave", json::array{"c3"}}};
    // The stored c1 and c3 lose c3 through the leave list and gain c7 through the join list. c1 is
    // also in the join list but is not repeated, which gives c1, c7.
    EXPECT_EQ(manual_collection_selection(detail, payload), (std::vector<std::string>{"c1", "c7"}));
    EXPECT_EQ(smart_collection_rows(detail), (std::vector<SmartCollectionRow>{{"smart_1", "İndirim", "c2"}}));

    // The titles are chosen so that plain byte order would fail: it would give Kış, yaz, Çocuk,
    // because the first byte of "Ç" is above the ASCII letters. c2 has a title but is automatic,
    // so the row list below must show it by its id.
    const json::array choices = {json::object{{"id", "c3"}, {"title", "Kış"}},
                                 json::object{{"id", "c1"}, {"title", "yaz"}},
                                 json::object{{"id", "c2"}, {"title", "İndirim"}, {"ruleSet", json::object{{"x", 1}}}},
                                 json::object{{"id", "c4"}, {"title", "Çocuk"}}};
    // Four choices minus c2, which has a rule set.
    EXPECT_EQ(manual_collection_choices(choices).size(), 3u);
    // Ordered by the matching key of the title (Çocuk < Kış < yaz); an id
    // that is none of the manual choices sorts and shows by itself.
    EXPECT_EQ(manual_collection_rows({"c1", "c3", "c4", "b-unknown", "c2"}, choices),
              (std::vector<ManualCollectionRow>{{"b-unknown", "b-unknown"},
                                                {"c2", "c2"},
                                                {"c4", "Çocuk"},
                                                {"c3", "Kış"},
                                                {"c1", "yaz"}}));
    EXPECT_EQ(collection_choice_title(choices, "c4"), "Çocuk");
    // An id missing from the choices is returned as its own title, so there is still something to
    // show.
    EXPECT_EQ(collection_choice_title(choices, "zz"), "zz");
}

TEST_F(EditorDetail, OptionFieldsNameNamelessOptionsByPosition) {
    const json::object v = variant("v", {option("Renk", "Kırmızı"), option("", "XL")});
    // The position counts named options too, so the nameless second option gets number 2, not 1.
    // Its first text stays in English whatever the interface language, while the second is the
    // translated label.
    EXPECT_EQ(variant_option_fields(v), (std::vector<VariantOptionField>{{"Renk", "Renk", "Kırmızı"},
                                                                         {"Option 2", "Seçenek 2", "XL"}}));
}

TEST_F(EditorDetail, EditorFieldsShowTheProduct) {
    const json::object product{{"id", "p"},
                               {"title", "Tişört"},
                               {"tags", json::array{"yaz", "pamuk"}},
                               {"descriptionHtml", "<p>Bir</p><p>İki &amp; üç</p>"},
                               {"seo", {{"title", "S"}, {"description", "D"}}},
                               {"handle", "tisort"},
                               {"status", "DRAFT"},
                               {"category", {{"id", "gid://shopify/TaxonomyCategory/x"}, {"name", "Tops"}}}};
    // The product has no "vendor" key, so that field must come out empty and not fail.
    const ProductEditorFields f = product_editor_fields(product);
    EXPECT_EQ(f.title, "Tişört");
    EXPECT_EQ(f.vendor, "");
    EXPECT_EQ(f.tags, "yaz, pamuk");
    // Paragraphs become lines with no trailing line break, and the entity for the ampersand is
    // decoded.
    EXPECT_EQ(f.description, "Bir\nİki & üç");
    EXPECT_EQ(f.seo_title, "S");
    EXPECT_EQ(f.meta_description, "D");
    EXPECT_EQ(f.status, "Taslak");
    EXPECT_EQ(f.category_id, "gid://shopify/TaxonomyCategory/x");
    EXPECT_EQ(f.category_name, "Tops");
    // A product without a status shows as active, so the editor does not start with a blank
    // status.
    EXPECT_EQ(product_editor_fields(json::object{{"id", "p"}}).status, "Aktif");
}

// An empty metafield stands for a product that has no value stored for this field. The display
// text is decided from the member, not the parameter, because the parameter has already been moved
// from. The third choice has an empty label to exercise the fallback to its id.
CategoryFieldModel field_model(const std::string& type, json::object metafield = {}) {
    CategoryFieldModel m;
    m.definition = json::object{{"namespace", "shopify"}, {"key", "color-pattern"}, {"name", "Renk"}};
    m.type = type;
    m.metafield = std::move(metafield);
    m.display = m.metafield.empty() ? "" : "Kırmızı";
    m.choices = {{"gid://t/1", "Kırmızı"}, {"gid://t/2", "Mavi"}, {"gid://t/3", ""}};
    return m;
}

TEST_F(EditorDetail, CategoryFieldPicksAndTheirPlanItems) {
    const CategoryFieldModel list = field_model("list.metaobject_reference");
    const CategoryFieldEdit two = make_category_field_edit(list, {list.choices[0], list.choices[2]});
    // A list type stores its picks as the text of a JSON array, in pick order. The display text is
    // separate: labels joined with a bar, with the id in place of the blank label.
    EXPECT_EQ(json::get_string(two, "value"), R"(["gid://t/1", "gid://t/3"])");
    EXPECT_EQ(json::get_string(two, "display"), "Kırmızı | gid://t/3");
    // No metafield is stored yet, so the edit has an empty id. That later decides which form the
    // plan item takes.
    EXPECT_EQ(json::get_string(two, "id"), "");
    EXPECT_EQ(json::get_string(two, "label"), "Renk");
    // Clearing a list field still gives a valid JSON list and not an empty text.
    EXPECT_EQ(json::get_string(make_category_field_edit(list, {}), "value"), "[]");

    const CategoryFieldModel single =
        field_model("metaobject_reference", json::object{{"id", "gid://shopify/Metafield/5"}, {"value", "gid://t/1"}});
    // Picking the stored value again makes the new and old values equal, so the edit produces no
    // plan item.
    const CategoryFieldEdit same = make_category_field_edit(single, {single.choices[0]});
    EXPECT_EQ(json::get_string(same, "old_value"), "gid://t/1");
    EXPECT_TRUE(category_field_changes(json::array{same}).metafields.empty());

    const CategoryFieldEdit other = make_category_field_edit(single, {single.choices[1]});
    json::array edits = with_category_field_edit({}, two);
    // This edit has another type but the same namespace and key, so it takes the place of the
    // first one.
    edits = with_category_field_edit(edits, make_category_field_edit(field_model("list.x"), {}));
    ASSERT_EQ(edits.size(), 1u);  // the same field: replaced
    // Copying the edit and changing just its key makes a different field that still carries the
    // stored metafield's id.
    json::object material = other;
    material["key"] = "fabric";
    edits = with_category_field_edit(edits, material);
    edits = with_category_field_edit(edits, two);  // back to the first pick, in its first place
    ASSERT_EQ(edits.size(), 2u);
    // Replacing keeps the position, and the checks on the first and second items below rely on
    // this order.
    EXPECT_EQ(json::get_string(edits[0].as_object(), "key"), "color-pattern");
    EXPECT_NE(find_category_field_edit(edits, "shopify", "fabric"), nullptr);
    EXPECT_EQ(find_category_field_edit(edits, "shopify", "nothing"), nullptr);

    const CategoryFieldChanges changes = category_field_changes(edits);
    ASSERT_EQ(changes.metafields.size(), 2u);
    // With no stored metafield the item must identify the field by namespace, key and type.
    EXPECT_EQ(changes.metafields[0].as_object(),
              (json::object{{"value", R"(["gid://t/1", "gid://t/3"])"},
                            {"namespace", "shopify"},
                            {"key", "color-pattern"},
                            {"type", "list.metaobject_reference"}}));
    // With a stored metafield the id identifies it, so the namespace, key and type are left out.
    EXPECT_EQ(changes.metafields[1].as_object(),
              (json::object{{"value", "gid://t/2"}, {"id", "gid://shopify/Metafield/5"}}));
    ASSERT_EQ(changes.diff.size(), 2u);
    // The diff entries run in the same order as the metafields. A field with no earlier value
    // shows a dash as its old text, and the "excel" key must match what the shared merge key
    // function builds.
    const json::object& entry = changes.diff[0].as_object();
    EXPECT_EQ(json::get_string(entry, "label"), "Kategori bilgisi • Renk");
    EXPECT_EQ(json::get_string(entry, "old"), "—");
    EXPECT_EQ(json::get_string(entry, "new"), "Kırmızı | gid://t/3");
    EXPECT_EQ(json::get_string(entry, "excel"), merge_key::category_metafield("shopify", "color-pattern"));
    // The old text is the display label the model had, not the stored id.
    EXPECT_EQ(json::get_string(changes.diff[1].as_object(), "old"), "Kırmızı");

    // A field without a type is staged as a one-line text.
    json::object untyped = two;
    untyped["type"] = "";
    EXPECT_EQ(json::get_string(category_field_changes(json::array{untyped}).metafields[0].as_object(), "type"),
              "single_line_text_field");
}

}  // namespace
}  // namespace tessellor
