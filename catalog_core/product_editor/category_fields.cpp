/*
 * Joins three lists into one model per category field: the definitions set the order, while
 * metafields and attributes are first indexed and then looked up for each definition. Metafields
 * are matched by exact namespace and key, attributes more loosely through choice_key on several
 * candidate texts. The indexes hold pointers into the input arrays, but the finished models hold
 * copies and can outlive them. The display text comes from the matched metafield alone, so it does
 * not depend on an attribute being found.
 */
#include "catalog_core/product_editor/category_fields.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <map>

namespace tessellor {
namespace {

constexpr const char* DISPLAY_SEPARATOR = " | ";

// Separators go by position, not by content, so an empty part keeps its place: "a", "" and "b"
// give "a |  | b".
std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += DISPLAY_SEPARATOR;
        out += parts[i];
    }
    return out;
}

const json::object* as_object(const json::value& v) { return v.is_object() ? &v.get_object() : nullptr; }

// The first non-empty of the keys' texts.
std::string first_text(const json::object& o, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (std::string t = json::get_string(o, key); !t.empty()) return t;
    }
    return {};
}

// A list element as display text: strings unchanged, numbers and booleans in
// their JSON form, null as nothing, lists and objects as one-line JSON.
std::string element_text(const json::value& v) {
    if (v.is_null()) return {};
    if (v.is_object() || v.is_array()) return json::dump_line(v);
    return json::text_of(v);
}

using MetafieldIndex = std::map<std::pair<std::string, std::string>, const json::object*>;
using AttributeIndex = std::map<std::string, const json::object*>;

// The pointers refer to elements of the passed array, which must outlive the index. When two
// metafields share namespace and key, the later one wins.
MetafieldIndex index_metafields(const json::array& metafields) {
    MetafieldIndex index;
    for (const auto& node : metafields) {
        if (const auto* mf = as_object(node)) {
            index[{json::get_string(*mf, "namespace"), json::get_string(*mf, "key")}] = mf;
        }
    }
    return index;
}

AttributeIndex index_attributes(const json::array& attributes) {
    AttributeIndex index;
    for (const auto& node : attributes) {
        const auto* attribute = as_object(node);
        if (!attribute) continue;
        // Names and ids share one map, so a lookup can hit either. A later attribute with the same
        // key replaces an earlier one, and empty keys are left out so that a nameless attribute
        // cannot match a blank text.
        for (const char* field : {"name", "id"}) {
            const std::string key = choice_key(json::get_string(*attribute, field));
            if (!key.empty()) index[key] = attribute;
        }
    }
    return index;
}

const json::object* lookup(const AttributeIndex& index, const std::string& text) {
    // The text goes through the same choice_key as the index entries; a raw comparison would miss
    // them.
    const std::string key = choice_key(text);
    if (key.empty()) return nullptr;
    const auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

// By the handle, the key or the name, in this order; then the handle with
// its "-" and "_" read as spaces.
const json::object* matching_attribute(const AttributeIndex& index, const MetafieldDefinition& definition) {
    const std::string handle = _taxonomy_definition_attribute_handle(definition);
    for (const std::string& candidate :
         {handle, json::get_string(definition, "key"), json::get_string(definition, "name")}) {
        if (const auto* found = lookup(index, candidate)) return found;
    }
    // Without a handle there is nothing left to respell, as the key and the name have already been
    // tried.
    if (handle.empty()) return nullptr;
    // The last attempt reads a handle such as "shoe-size" as "shoe size", which can meet an
    // attribute indexed by its name.
    std::string spaced = handle;
    for (char& c : spaced) {
        if (c == '-' || c == '_') c = ' ';
    }
    return lookup(index, spaced);
}

std::vector<CategoryFieldChoice> choices_of(const json::object* attribute) {
    std::vector<CategoryFieldChoice> out;
    // An unmatched attribute and one of another type both end as an empty choice list, so callers
    // need no separate test for them.
    if (!attribute || json::get_string(*attribute, "__typename") != CHOICE_LIST_ATTRIBUTE_TYPE) return out;
    for (const auto& node : json::get_array(json::get_object(*attribute, "values"), "nodes")) {
        if (const auto* value = as_object(node)) {
            out.push_back({json::get_string(*value, "id"), json::get_string(*value, "name")});
        }
    }
    return out;
}

}  // namespace

bool CategoryFieldModel::takes_several_values() const { return type.starts_with("list."); }

json::object CategoryFieldModel::to_record() const {
    json::array choice_records;
    for (const auto& c : choices) choice_records.push_back(json::object{{"id", c.id}, {"name", c.name}});
    json::object record;
    record["definition"] = definition;
    record["metafield"] = metafield;
    record["type"] = type;
    // A missing attribute is written as null, not left out, so the record has the same keys either
    // way.
    record["attribute"] = attribute ? json::value(*attribute) : json::value(nullptr);
    record["choices"] = std::move(choice_records);
    record["display"] = display;
    return record;
}

std::vector<CategoryFieldModel> category_metafield_models(const json::array& definitions,
                                                          const json::array& attributes,
                                                          const json::array& product_metafields) {
    // Both indexes are built once before the loop and borrow from the parameters, which stay in
    // place for the whole call.
    const MetafieldIndex metafields = index_metafields(product_metafields);
    const AttributeIndex attribute_index = index_attributes(attributes);
    std::vector<CategoryFieldModel> models;
    for (const auto& node : definitions) {
        const auto* definition = as_object(node);
        if (!definition) continue;
        CategoryFieldModel model;
        model.definition = *definition;
        model.type = json::get_string(json::get_object(*definition, "type"), "name");
        const json::object* attribute = matching_attribute(attribute_index, *definition);
        if (attribute) model.attribute = *attribute;
        model.choices = choices_of(attribute);
        const auto it =
            metafields.find({json::get_string(*definition, "namespace"), json::get_string(*definition, "key")});
        // When the product has no such metafield, the model's one stays empty; its display text
        // and the id read from it later are then empty too.
        if (it != metafields.end()) model.metafield = *it->second;
        model.display = metafield_display_value(model.metafield);
        models.push_back(std::move(model));
    }
    return models;
}

std::vector<std::string> _metafield_reference_names(const json::object& metafield) {
    std::vector<std::string> names;
    // A reference with neither name, displayName nor id adds nothing, so join never gets an empty
    // name from here.
    const auto add = [&](const json::object& reference) {
        if (std::string name = first_text(reference, {"name", "displayName", "id"}); !name.empty()) {
            names.push_back(std::move(name));
        }
    };
    // The single reference comes before the listed ones, which fixes the order of the names in the
    // display text.
    if (const auto& reference = json::get_object(metafield, "reference"); !reference.empty()) add(reference);
    for (const auto& node : json::get_array(json::get_object(metafield, "references"), "nodes")) {
        if (const auto* reference = as_object(node)) add(*reference);
    }
    return names;
}

std::string metafield_display_value(const json::object* metafield) {
    // A shared empty object stands in for null, so the reads below need no null checks and end in
    // empty text.
    static const json::object none;
    const json::object& mf = metafield ? *metafield : none;
    if (const auto names = _metafield_reference_names(mf); !names.empty()) return join(names);
    const std::string value = text::trim_space(json::get_string(mf, "value"));
    if (!value.empty() && text::trim_space(json::get_string(mf, "type")).starts_with("list.")) {
        // A value that does not parse, or parses to something other than an array, falls through
        // and is shown as text. With a list type, ["Red","Blue"] becomes "Red | Blue", and []
        // becomes empty text.
        if (const auto parsed = json::parse(value); parsed && parsed->is_array()) {
            std::vector<std::string> parts;
            for (const auto& element : parsed->get_array()) parts.push_back(element_text(element));
            return join(parts);
        }
    }
    return value;
}

std::string _taxonomy_definition_attribute_handle(const MetafieldDefinition& definition) {
    for (const auto& node : json::get_array(definition, "validations")) {
        const auto* validation = as_object(node);
        if (!validation) continue;
        if (text::trim_space(json::get_string(*validation, "name")) == TAXONOMY_ATTRIBUTE_HANDLE_VALIDATION) {
            // The first validation with this name decides, even when its value is empty; later
            // ones are not consulted.
            return text::trim_space(json::get_string(*validation, "value"));
        }
    }
    return {};
}

}  // namespace tessellor
