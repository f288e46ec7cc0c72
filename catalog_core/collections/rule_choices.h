#pragma once
// The smart-rule choices Shopify allows (the rule schema: rule type ->
// {ruleType, allowedRelations, defaultRelation}) as the label -> key choices
// of the rule editor and of quick add.

#include "catalog_core/base/json_io.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

struct RuleChoice {
    std::string label;  // shown (translated)
    std::string key;    // Shopify's value
};
using RuleChoices = std::vector<RuleChoice>;

// The rule types of the schema in ascending key order; two types that share a
// label are offered once, under the later key, at the place of the first.
RuleChoices rule_column_choices(const json::object& schema);
// The allowed relations of a rule type, in the schema's order.
RuleChoices rule_relation_choices(const json::object& schema, std::string_view rule_type);
// The type's default relation, else its first allowed one, else "".
std::string default_rule_relation(const json::object& schema, std::string_view rule_type);

// The key of a shown label; a text that is no listed label is given back unchanged.
std::string choice_key_for_label(const RuleChoices& choices, std::string_view label);
// The label of a key, or "" when the key is not listed.
std::string choice_label_for_key(const RuleChoices& choices, std::string_view key);
bool choices_hold_key(const RuleChoices& choices, std::string_view key);

}  // namespace tessellor
