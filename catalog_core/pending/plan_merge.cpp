#include "catalog_core/pending/plan_merge.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/pending/merge_keys.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessellor {
namespace {

// The identity of a list element; "" for an element without one.
using IdentityOf = std::function<std::string(const json::value& element)>;

// Metafields: existing ones by id, new ones by namespace and key.
std::string metafield_identity(const json::value& value) {
    const auto* element = value.if_object();
    if (!element) return {};
    if (std::string id = json::get_string(*element, "id"); !id.empty()) return "id:" + id;
    const std::string ns = json::get_string(*element, "namespace");
    const std::string key = json::get_string(*element, "key");
    if (ns.empty() || key.empty()) return {};
    return "field:" + ns + '\n' + key;
}

// Option values of a variant: by the option's name (else its id).
std::string option_value_identity(const json::value& value) {
    const auto* element = value.if_object();
    if (!element) return {};
    if (std::string name = json::get_string(*element, "optionName"); !name.empty()) return "name:" + name;
    if (std::string id = json::get_string(*element, "optionId"); !id.empty()) return "id:" + id;
    return {};
}

// The staged elements, then the new ones, one per identity: an identity keeps
// the place where it first appeared and holds its newest element. Elements
// without an identity are all kept.
json::array united_by_identity(const json::array& staged, const json::array& fresh, const IdentityOf& identity_of) {
    json::array out;
    std::unordered_map<std::string, std::size_t> where;
    for (const auto* list : {&staged, &fresh}) {
        for (const auto& element : *list) {
            const std::string id = identity_of(element);
            const auto found = id.empty() ? where.end() : where.find(id);
            if (found != where.end()) {
                out[found->second] = element;
                continue;
            }
            if (!id.empty()) where.emplace(id, out.size());
            out.push_back(element);
        }
    }
    return out;
}

// Sets payload[key] from the new value: whole, or element by element for a
// list that the identity table names.
void take_payload_value(json::object& payload, std::string_view key, const json::value& value,
                        const std::unordered_map<std::string_view, IdentityOf>& identity_lists) {
    const auto rule = identity_lists.find(key);
    const auto* staged = json::find(payload, key);
    if (rule != identity_lists.end() && value.is_array() && staged && staged->is_array()) {
        payload[key] = united_by_identity(staged->get_array(), value.get_array(), rule->second);
        return;
    }
    payload[key] = value;
}

const std::unordered_map<std::string_view, IdentityOf>& product_identity_lists() {
    static const std::unordered_map<std::string_view, IdentityOf> table = {{"metafields", metafield_identity}};
    return table;
}

const std::unordered_map<std::string_view, IdentityOf>& variant_identity_lists() {
    static const std::unordered_map<std::string_view, IdentityOf> table = {
        {"optionValues", option_value_identity}, {"metafields", metafield_identity}};
    return table;
}

// One diff entry per merge key (excel, else label), the newest in the place where the key first appeared.
json::array united_diff(const json::array& staged, const json::array& fresh) {
    return united_by_identity(staged, fresh, merge_key_of);
}

// Of the new "seo" map, only the fields that the new plan's diff names.
json::object merged_seo(const json::object& staged_payload, const json::value& fresh_seo, const json::array& fresh_diff) {
    json::object seo = json::get_object(staged_payload, "seo");
    const json::object empty;
    const json::object& incoming = fresh_seo.is_object() ? fresh_seo.get_object() : empty;
    bool title = false, description = false;
    for (const auto& entry : fresh_diff) {
        const std::string key = merge_key_of(entry);
        title = title || key == merge_key::PRODUCT_SEO_TITLE;
        description = description || key == merge_key::PRODUCT_SEO_DESCRIPTION;
    }
    if (title) seo["title"] = json::get_string(incoming, "title");
    if (description) seo["description"] = json::get_string(incoming, "description");
    return seo;
}

json::object merged_variant(const json::object& staged, const json::object& fresh) {
    json::object out = staged;
    json::object payload = json::get_object(staged, "payload");
    for (const auto& field : json::get_object(fresh, "payload")) {
        take_payload_value(payload, field.key(), field.value(), variant_identity_lists());
    }
    out["payload"] = std::move(payload);
    out["diff"] = united_diff(json::get_array(staged, "diff"), json::get_array(fresh, "diff"));
    if (std::string title = json::get_string(fresh, "title"); !title.empty()) out["title"] = title;
    return out;
}

json::array merged_variant_updates(const json::array& staged, const json::array& fresh) {
    std::vector<json::object> order;
    std::unordered_map<std::string, std::size_t> where;
    for (const auto* list : {&staged, &fresh}) {
        for (const auto& value : *list) {
            const auto* update = value.if_object();
            const std::string id = update ? json::get_string(*update, "id") : std::string();
            if (id.empty()) continue;
            if (const auto found = where.find(id); found != where.end()) {
                order[found->second] = merged_variant(order[found->second], *update);
                continue;
            }
            where.emplace(id, order.size());
            order.push_back(*update);
        }
    }
    json::array out;
    out.reserve(order.size());
    for (auto& update : order) out.push_back(std::move(update));
    return out;
}

}  // namespace

PendingPlan _merge_pending_plan(const PendingPlan* staged, const PendingPlan& fresh) {
    // Copies live in the default heap, never in the storage of an argument.
    if (!staged || staged->empty()) return PendingPlan(fresh, boost::json::storage_ptr());
    PendingPlan out(*staged, boost::json::storage_ptr());
    if (std::string title = json::get_string(fresh, "title"); !title.empty()) out["title"] = title;

    json::object payload = json::get_object(*staged, "payload");
    const json::array& fresh_diff = json::get_array(fresh, "diff");
    for (const auto& field : json::get_object(fresh, "payload")) {
        if (field.key() == "seo") payload["seo"] = merged_seo(payload, field.value(), fresh_diff);
        else take_payload_value(payload, field.key(), field.value(), product_identity_lists());
    }
    out["payload"] = std::move(payload);
    out["diff"] = united_diff(json::get_array(*staged, "diff"), fresh_diff);
    out["variant_updates"] =
        merged_variant_updates(json::get_array(*staged, "variant_updates"), json::get_array(fresh, "variant_updates"));
    if (const auto* row = json::find(fresh, "source_row"); row && !json::counts_as_empty(*row)) out["source_row"] = *row;
    json::erase_keeping_order(out, "_write_keys");
    return out;
}

}  // namespace tessellor
