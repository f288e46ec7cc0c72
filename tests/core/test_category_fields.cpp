// Joining category metafield definitions, taxonomy attributes and a product's
// metafields, and the display text of a metafield.
#include "catalog_core/product_editor/category_fields.h"
#include "catalog_core/base/json_access.h"

#include <gtest/gtest.h>

namespace tessellor {
namespace {

// The text must be valid JSON with an object at its top level, because the parse result is
// dereferenced and converted directly. parse_array has the same precondition for an array.
json::object parse_object(const char* text) {
    return json::parse(text)->as_object();
}
json::array parse_array(const char* text) {
    return json::parse(text)->as_array();
}

// An empty handle leaves validations as an empty array, so such a definition can only be matched
// through its key or name. The default type is a list type; pass another one to get a single-value
// field.
json::object definition(const std::string& key, const std::string& name, const std::string& handle = "",
                        const std::string& type = "list.metaobject_reference") {
    json::array validations;
    if (!handle.empty()) {
        // This unrelated entry comes first so that a lookup taking the first validation, instead
        // of searching by name, would return "ignored" and fail the tests.
        validations.push_back(json::object{{"name", "other"}, {"value", "ignored"}});
        // The spaces around both the name and the value are deliberate: the tests expect "color"
        // back from " color ", so both have to be trimmed.
        validations.push_back(
            json::object{{"name", " product_taxonomy_attribute_handle "}, {"value", " " + handle + " "}});
    }
    return json::object{{"id", "gid://shopify/MetafieldDefinition/" + key},
                        {"namespace", "shopify"},
                        {"key", key},
                        {"name", name},
                        {"type", {{"name", type}}},
                        {"validations", std::move(validations)}};
}

// Values are numbered from 1 and derived from the attribute: an id ending in /1 with the name
// "Color" and three values gives ids ending in /1-v1 to /1-v3, named "Color 1" to "Color 3". The
// expected choices further down spell out this pattern.
json::object choice_list(const std::string& id, const std::string& name, int values) {
    json::array nodes;
    for (int i = 1; i <= values; ++i) {
        nodes.push_back(json::object{{"id", id + "-v" + std::to_string(i)}, {"name", name + " " + std::to_string(i)}});
    }
    return json::object{{"__typename", "TaxonomyChoiceListAttribute"},
                        {"id", id},
                        {"name", name},
                        {"values", {{"nodes", std::move(nodes)}}}};
}

// The entries differ on purpose. The second name has Turkish letters and a double space, the
// fourth carries options instead of values, and the fifth has no name, so only its id can identify
// it.
const json::array ATTRIBUTES = {
    choice_list("gid://shopify/TaxonomyAttribute/1", "Color", 3),
    choice_list("gid://shopify/TaxonomyAttribute/2", "Kumaş  Türü", 2),
    choice_list("gid://shopify/TaxonomyAttribute/3", "Age group", 1),
    json::object{{"__typename", "TaxonomyMeasurementAttribute"},
                 {"id", "gid://shopify/TaxonomyAttribute/4"},
                 {"name", "Capacity"},
                 {"options", json::array{json::object{{"key", "unit"}, {"value", "ml"}}}}},
    json::object{{"__typename", "TaxonomyAttribute"}, {"id", "gid://shopify/TaxonomyAttribute/5"}},
};

TEST(CategoryFields, MatchesEachDefinitionToItsAttribute) {
    // Most rows leave one route to a match. In the first, neither "color-pattern" nor "Colour"
    // equals an attribute name, so the handle must decide. In the last, key and name are both
    // empty, which must not pair with the fifth attribute although that one has no name either.
    const struct {
        json::object definition;
        const char* attribute_id;  // empty: none
    } cases[] = {
        {definition("color-pattern", "Colour", "color"), "gid://shopify/TaxonomyAttribute/1"},  // by handle
        {definition("COLOR", "Renk"), "gid://shopify/TaxonomyAttribute/1"},                     // key, case
        {definition("fabric", "kumas turu"), "gid://shopify/TaxonomyAttribute/2"},  // name: Turkish letters, spaces
        {definition("x", "y", "age_group"), "gid://shopify/TaxonomyAttribute/3"},   // handle words joined
        {definition("x", "y", "age-group"), "gid://shopify/TaxonomyAttribute/3"},
        {definition("capacity", "Capacity"), "gid://shopify/TaxonomyAttribute/4"},                    // measurement
        {definition("gid://shopify/TaxonomyAttribute/5", "z"), "gid://shopify/TaxonomyAttribute/5"},  // by id
        {definition("size", "Size", "size"), ""},
        {definition("", ""), ""},
    };
    for (const auto& c : cases) {
        // Each definition is joined alone, so the single model at index 0 belongs to it and no
        // other row can affect the result.
        const auto models = category_metafield_models(json::array{c.definition}, ATTRIBUTES, {});
        ASSERT_EQ(models.size(), 1u);
        const std::string got = models[0].attribute ? json::get_string(*models[0].attribute, "id") : "";
        EXPECT_EQ(got, c.attribute_id) << json::dump_line(c.definition);
    }
}

TEST(CategoryFields, OffersChoicesOnlyForChoiceLists) {
    const json::array definitions = {definition("color", "Color"), definition("capacity", "Capacity"),
                                     definition("size", "Size", "", "single_line_text_field")};
    const auto models = category_metafield_models(definitions, ATTRIBUTES, {});
    ASSERT_EQ(models.size(), 3u);
    // The order matters here: choices are compared as a vector and must follow the order of the
    // attribute's value nodes.
    const std::vector<CategoryFieldChoice> colors = {{"gid://shopify/TaxonomyAttribute/1-v1", "Color 1"},
                                                     {"gid://shopify/TaxonomyAttribute/1-v2", "Color 2"},
                                                     {"gid://shopify/TaxonomyAttribute/1-v3", "Color 3"}};
    EXPECT_EQ(models[0].choices, colors);
    EXPECT_TRUE(models[0].takes_several_values());
    // Capacity does find its attribute, so the empty choices below come from the attribute's kind
    // and not from a failed match.
    EXPECT_TRUE(models[1].attribute.has_value());
    EXPECT_TRUE(models[1].choices.empty());
    EXPECT_FALSE(models[2].attribute.has_value());
    EXPECT_EQ(models[2].type, "single_line_text_field");
    EXPECT_FALSE(models[2].takes_several_values());

    // The record keeps the attribute key even when nothing matched, holding null, as the last
    // check of this test shows.
    const json::object record = models[0].to_record();
    EXPECT_EQ(json::get_string(record, "type"), "list.metaobject_reference");
    EXPECT_EQ(json::get_array(record, "choices").size(), 3u);
    EXPECT_TRUE(models[2].to_record().at("attribute").is_null());
}

TEST(CategoryFields, JoinsTheProductsMetafieldByNamespaceAndKey) {
    // The first and third entries share the pair shopify and color, while the second differs only
    // in namespace. A join by key alone could let "other namespace" through, and one keeping the
    // first hit would show "old".
    const json::array metafields = parse_array(R"([
        {"namespace": "shopify", "key": "color", "type": "list.single_line_text_field", "value": "[\"old\"]"},
        {"namespace": "custom", "key": "color", "value": "other namespace"},
        {"namespace": "shopify", "key": "color", "type": "list.single_line_text_field", "value": "[\"Red\", \"Blue\"]"}
    ])");
    const json::array definitions = {definition("color", "Color"), definition("fabric", "Fabric")};
    const auto models = category_metafield_models(definitions, ATTRIBUTES, metafields);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].display, "Red | Blue");  // the later metafield of a pair wins
    EXPECT_TRUE(models[1].metafield.empty());
    EXPECT_EQ(models[1].display, "");
}

TEST(CategoryFields, DisplayValueOfAMetafield) {
    // A reference beats the value, and its text is the name, displayName or id, whichever it has.
    // References beat a list value: four nodes give three parts because the empty one is dropped.
    // A null inside a decoded list keeps its place, hence the two adjacent separators. List text
    // that isn't a JSON array is shown unchanged, and a type without the list prefix is only
    // trimmed, so ["kept"] keeps its brackets.
    const struct {
        const char* metafield;
        const char* display;
    } cases[] = {
        {R"({"reference": {"id": "gid://shopify/TaxonomyValue/1", "name": "Red"}, "value": "gid://x"})", "Red"},
        {R"({"reference": {"id": "gid://shopify/Metaobject/1", "displayName": "Cotton"}})", "Cotton"},
        {R"({"reference": {"id": "gid://shopify/Metaobject/9"}})", "gid://shopify/Metaobject/9"},
        {R"({"type": "list.metaobject_reference", "value": "[\"a\",\"b\",\"c\"]", "references": {"nodes": [
             {"name": "Red"}, {"displayName": "Green"}, {}, {"id": "gid://shopify/Metaobject/3"}]}})",
         "Red | Green | gid://shopify/Metaobject/3"},
        {R"({"type": " list.single_line_text_field ", "value": " [\"Small\", \"Large\"] "})", "Small | Large"},
        {R"({"type": "list.number_integer", "value": "[1, 2.5, true, null, {\"a\": 1}]"})",
         "1 | 2.5 | true |  | {\"a\": 1}"},
        {R"({"type": "list.single_line_text_field", "value": "Small, Large"})", "Small, Large"},
        {R"({"type": "list.single_line_text_field", "value": "{\"a\": 1}"})", "{\"a\": 1}"},
        {R"({"type": "single_line_text_field", "value": "  [\"kept\"]  "})", "[\"kept\"]"},
        {R"({"type": "number_integer", "value": 42})", "42"},
        {R"({"reference": null, "references": null, "value": null})", ""},
        {R"({})", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(metafield_display_value(parse_object(c.metafield)), c.display) << c.metafield;
    }
    // A null argument gives the same empty text as an object with no fields.
    EXPECT_EQ(metafield_display_value(nullptr), "");
}

TEST(CategoryFields, AttributeHandleOfADefinition) {
    EXPECT_EQ(_taxonomy_definition_attribute_handle(definition("k", "n", "color")), "color");
    EXPECT_EQ(_taxonomy_definition_attribute_handle(definition("k", "n")), "");
    // The number 7 is skipped because it is not an object. The first entry with the right name
    // then settles the result: its null value gives an empty handle, and "second" is not used as a
    // fallback.
    EXPECT_EQ(_taxonomy_definition_attribute_handle(parse_object(
                  R"({"validations": [7, {"name": "product_taxonomy_attribute_handle", "value": null},
                                       {"name": "product_taxonomy_attribute_handle", "value": "second"}]})")),
              "");
    // Validations of the wrong JSON type count as having none.
    EXPECT_EQ(_taxonomy_definition_attribute_handle(parse_object(R"({"validations": "broken"})")), "");
}

}  // namespace
}  // namespace tessellor
