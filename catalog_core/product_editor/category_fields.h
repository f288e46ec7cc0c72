#pragma once
// The category fields of a product: the metafield definitions Shopify ties to
// the product's taxonomy category, joined with the category's taxonomy
// attributes (their official choice lists) and the product's own metafields,
// and the display text of a metafield. Pure functions, callable on any thread.

#include "catalog_core/base/json_io.h"

#include <optional>
#include <string>
#include <vector>

namespace tessellor {

// One node of "ManagerCategoryMetafieldDefinitions".
using MetafieldDefinition = json::object;
// One node of "ManagerTaxonomyCategoryAttributes" with its `__typename`.
using TaxonomyAttribute = json::object;

inline constexpr const char* TAXONOMY_ATTRIBUTE_HANDLE_VALIDATION = "product_taxonomy_attribute_handle";
inline constexpr const char* CHOICE_LIST_ATTRIBUTE_TYPE = "TaxonomyChoiceListAttribute";

struct CategoryFieldChoice {
    std::string id;
    std::string name;
    bool operator==(const CategoryFieldChoice&) const = default;
};

// One category field as the product editor shows it.
struct CategoryFieldModel {
    MetafieldDefinition definition;
    json::object metafield;  // the product's metafield, or empty
    std::string type;        // `type.name` of the definition, or empty
    std::optional<TaxonomyAttribute> attribute;
    std::vector<CategoryFieldChoice> choices;  // the attribute's values when it is a choice list
    std::string display;                       // metafield_display_value(metafield)

    // A type beginning with "list." takes several values.
    bool takes_several_values() const;
    // The key-value record: definition, metafield, type, attribute (or null), choices, display.
    json::object to_record() const;
};

// One model per definition, in the order of the definitions.
std::vector<CategoryFieldModel> category_metafield_models(const json::array& definitions, const json::array& attributes,
                                                          const json::array& product_metafields);

// The names of the metafield's reference and references (name, else
// displayName, else id), empty ones dropped.
std::vector<std::string> _metafield_reference_names(const json::object& metafield);

// Reference names joined by " | "; else a list-typed value's JSON elements
// joined by " | "; else the trimmed value.
std::string metafield_display_value(const json::object* metafield);
inline std::string metafield_display_value(const json::object& metafield) {
    return metafield_display_value(&metafield);
}

// The trimmed value of the definition's first "product_taxonomy_attribute_handle"
// validation; empty text when there is none.
std::string _taxonomy_definition_attribute_handle(const MetafieldDefinition& definition);

}  // namespace tessellor
