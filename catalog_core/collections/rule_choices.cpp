/*
 * Turns the rule schema into label and key lists for choosing a rule, and translates between the
 * two. The column and relation lists are built from the schema; the lookups then work on such a
 * list alone and scan it from the front, so the first hit counts. Nothing built is cached, so each
 * call reflects the schema it is given.
 */
#include "catalog_core/collections/rule_choices.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_labels.h"

#include <algorithm>

namespace tessellor {

RuleChoices rule_column_choices(const json::object& schema) {
    std::vector<std::string> keys;
    for (const auto& member : schema) keys.emplace_back(member.key());
    std::sort(keys.begin(), keys.end());
    RuleChoices choices;
    for (const auto& key : keys) {
        const std::string label = collection_rule_type_label(key);
        auto same = std::find_if(choices.begin(), choices.end(), [&](const RuleChoice& c) { return c.label == label; });
        // Keys arrive in ascending order, so overwriting leaves the later key at the earlier
        // place: if A and B both have the label X, the list holds {X, B} where A stood.
        if (same != choices.end()) same->key = key;
        else choices.push_back({label, key});
    }
    return choices;
}

namespace {

const json::object& schema_entry(const json::object& schema, std::string_view rule_type) {
    const auto* entry = json::find(schema, rule_type);
    // Static, because the function returns a reference and needs an object that outlives the call
    // when the type is missing or its entry is no object.
    static const json::object empty;
    return entry && entry->is_object() ? entry->get_object() : empty;
}

}  // namespace

RuleChoices rule_relation_choices(const json::object& schema, std::string_view rule_type) {
    RuleChoices choices;
    for (const auto& relation : json::get_array(schema_entry(schema, rule_type), "allowedRelations")) {
        const std::string key = json::text_of(relation);
        if (key.empty()) continue;
        // Relations are not merged by label as columns are; if two share one, choice_key_for_label
        // finds only the first.
        choices.push_back({collection_rule_relation_label(key), key});
    }
    return choices;
}

std::string default_rule_relation(const json::object& schema, std::string_view rule_type) {
    const json::object& entry = schema_entry(schema, rule_type);
    const std::string relation = json::get_string(entry, "defaultRelation");
    if (!relation.empty()) return relation;
    for (const auto& allowed : json::get_array(entry, "allowedRelations")) {
        const std::string key = json::text_of(allowed);
        if (!key.empty()) return key;
    }
    return {};
}

std::string choice_key_for_label(const RuleChoices& choices, std::string_view label) {
    for (const auto& c : choices) {
        if (c.label == label) return c.key;
    }
    return std::string(label);
}

std::string choice_label_for_key(const RuleChoices& choices, std::string_view key) {
    for (const auto& c : choices) {
        if (c.key == key) return c.label;
    }
    return {};
}

bool choices_hold_key(const RuleChoices& choices, std::string_view key) {
    return std::any_of(choices.begin(), choices.end(), [&](const RuleChoice& c) { return c.key == key; });
}

}  // namespace tessellor
