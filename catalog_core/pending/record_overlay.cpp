/*
 * Lays a staged plan's payload over a stored record for display. The two entry points that take a
 * pending map find the plan by the record's "id" and hand back the same pointer when there is
 * none. Otherwise a builder copies the record and overwrites the listed fields, with "seo" and
 * "category" handled apart for products. The copy leaves as a pointer to const, and neither the
 * stored record nor the map is changed.
 */
#include "catalog_core/pending/record_overlay.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/taxonomy/shopify_taxonomy.h"

#include <array>
#include <memory>

namespace tessellor {
namespace {

// "seo" and "category" are left out because copying them whole would drop stored seo fields the
// plan does not mention and leave the category without its name.
constexpr std::array<std::string_view, 7> PRODUCT_OVERLAY_FIELDS = {
    "title", "vendor", "productType", "tags", "descriptionHtml", "handle", "status"};
constexpr std::array<std::string_view, 2> MEDIA_OVERLAY_FIELDS = {"filename", "alt"};

template <std::size_t N>
void lay_over(json::object& record, const json::object& payload, const std::array<std::string_view, N>& fields) {
    for (std::string_view field : fields) {
        // Presence decides, not content: a null or "" in the payload replaces the stored value,
        // and an absent key leaves it.
        if (const auto* value = json::find(payload, field)) record[field] = *value;
    }
}

json::value category_value(const json::value& category, const CategoryNamer& name_category) {
    if (json::counts_as_empty(category)) return nullptr;
    const std::string id = json::text_of(category);
    // Calling an empty std::function throws, so without a namer the id serves as the name.
    const std::string name = name_category ? name_category(id) : id;
    return json::object{{"id", id}, {"name", name}, {"fullName", name}};
}

// The result points into the pending map, so it must be used before the map changes.
const PendingPlan* plan_for(const RecordPtr& stored, const PendingMap& pending) {
    if (!stored || pending.empty()) return nullptr;
    const std::string id = json::get_string(*stored, "id");
    return id.empty() ? nullptr : find_pending_plan(pending, id);
}

}  // namespace

std::string category_path_or_id(std::string_view category_id) { return taxonomy_name_for_id(category_id, category_id); }

json::object product_record_with_plan(const json::object& stored, const PendingPlan& plan,
                                      const CategoryNamer& name_category) {
    json::object record(stored, boost::json::storage_ptr());  // the default heap, never the stored record's
    const json::object& payload = json::get_object(plan, "payload");
    lay_over(record, payload, PRODUCT_OVERLAY_FIELDS);
    if (const auto* seo = json::find(payload, "seo"); seo && seo->is_object()) {
        // Stored {title "A", description "B"} under a payload seo of {title "C"} shows title "C"
        // and still description "B".
        json::object shown = json::get_object(stored, "seo");
        for (const auto& field : seo->get_object()) shown[field.key()] = field.value();
        record["seo"] = std::move(shown);
    }
    // An absent category keeps the stored one, while a present but empty one shows null.
    if (const auto* category = json::find(payload, "category")) record["category"] = category_value(*category, name_category);
    return record;
}

json::object media_record_with_plan(const json::object& stored, const PendingPlan& plan) {
    json::object record(stored, boost::json::storage_ptr());
    lay_over(record, json::get_object(plan, "payload"), MEDIA_OVERLAY_FIELDS);
    return record;
}

RecordPtr _product_with_pending(const RecordPtr& stored, const PendingMap& pending, const CategoryNamer& name_category) {
    const PendingPlan* plan = plan_for(stored, pending);
    // A null record also ends here and comes back as null, so the dereference below has a record
    // to work on.
    if (!plan) return stored;
    return std::make_shared<const json::object>(product_record_with_plan(*stored, *plan, name_category));
}

RecordPtr _media_with_pending(const RecordPtr& stored, const PendingMap& pending) {
    const PendingPlan* plan = plan_for(stored, pending);
    if (!plan) return stored;
    return std::make_shared<const json::object>(media_record_with_plan(*stored, *plan));
}

}  // namespace tessellor
