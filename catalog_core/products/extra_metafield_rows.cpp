// Rows of the category-field and product-field sheets: values of the
// product's metafields, compared with what the product holds.
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/merge_keys.h"
#include "catalog_core/product_editor/category_fields.h"
#include "catalog_core/product_editor/product_editor_reads.h"
#include "catalog_core/products/excel_cell_parts.h"
#include "catalog_core/products/extra_plan_builder.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor::extra_plans {
namespace {

constexpr const char* COL_NAMESPACE = "Namespace";
constexpr const char* COL_KEY = "Key";
constexpr const char* COL_CHOSEN = "Seçili Değer";
constexpr const char* COL_VALUE = "Değer";
constexpr const char* COL_METAFIELD_ID = "Metafield ID";

std::string or_dash(const std::string& text) { return text.empty() ? std::string("—") : text; }

// Puts the item into the payload's metafields, replacing an item for the same
// metafield (by id, else by namespace and key).
void put_metafield(json::object& payload, json::object item) {
    // The index operator creates the key when it is absent, and the next line turns whatever is
    // not an array into an empty one.
    json::value& list = payload["metafields"];
    if (!list.is_array()) list.emplace_array();
    const std::string id = json::get_string(item, "id");
    for (auto& existing : list.get_array()) {
        const json::object& e = existing.as_object();
        // An item without an id is matched only against entries that have no id either; an entry
        // with an id is passed over even when its namespace and key are equal.
        const bool same = !id.empty() ? json::get_string(e, "id") == id
                                      : json::get_string(e, "id").empty() &&
                                            json::get_string(e, "namespace") == json::get_string(item, "namespace") &&
                                            json::get_string(e, "key") == json::get_string(item, "key");
        if (same) {
            existing = std::move(item);
            return;
        }
    }
    list.get_array().emplace_back(std::move(item));
}

std::string field_name(const json::object& definition, const json::object& metafield) {
    std::string name = json::get_string(definition, "name");
    if (name.empty()) name = json::get_string(metafield, "key");
    return name;
}

}  // namespace

// Looks in three places, nearest first: the builder's own map, the cache given in sources_, then
// Shopify. Whatever is found ends up in the map, so later rows of the same category need no
// further lookup.
const json::object& Builder::category_fields(const std::string& category_id) {
    if (const auto it = category_fields_.find(category_id); it != category_fields_.end()) return it->second;
    std::optional<json::object> fields =
        sources_.category_field_cache ? sources_.category_field_cache->find(category_id) : std::nullopt;
    if (!fields) {
        if (!sources_.read) throw ShopifyError(ui_text("Varyant Excel'i için önce Shopify mağazasına bağlanın."));
        // Both reads have to succeed before anything is recorded; an exception from either leaves
        // reads_ and the map without an entry for the category.
        fields = json::object{{"definitions", get_category_metafield_definitions(sources_.read, category_id)},
                              {"attributes", get_taxonomy_category_attributes(sources_.read, category_id)}};
        reads_.category_fields.emplace_back(category_id, *fields);
    }
    return category_fields_.emplace(category_id, std::move(*fields)).first->second;
}

// Finds the field by namespace and key among the models of the product's category, turns the shown
// choice names into the value to store, and stages it as a metafield item with a diff entry. Rows
// that do not apply return before the plan is touched.
void Builder::category_field_row(const ExtraSheetRow& row) {
    const std::string product_id = row_product_id(row);
    const json::object& product_detail = detail(product_id);
    const std::string category_id = normalize_excel_text(json::get_string(json::get_object(product_detail, "category"), "id"));
    if (category_id.empty()) return;
    std::string shown = row.text(COL_CHOSEN);
    // The chosen value has priority; the value column counts only when the chosen one is empty or
    // absent.
    if (shown.empty()) shown = row.text(COL_VALUE);

    const json::object& fields = category_fields(category_id);
    // Built anew for each row, because the definitions belong to the category but the current
    // values come from this product's metafields.
    const auto models = category_metafield_models(json::get_array(fields, "definitions"), json::get_array(fields, "attributes"),
                                                  nested_nodes(product_detail, "metafields"));
    const std::string ns = row.text(COL_NAMESPACE);
    const std::string key = row.text(COL_KEY);
    const CategoryFieldModel* model = nullptr;
    for (const auto& m : models) {
        if (json::get_string(m.definition, "namespace") == ns && json::get_string(m.definition, "key") == key) {
            model = &m;
            break;
        }
    }
    // An emptied cell is a change when the field shows a value: it is stored as "[]" for a list
    // type and as the empty text otherwise.
    if (!model || model->choices.empty() || shown == normalize_excel_text(model->display)) return;

    std::string raw;
    try {
        raw = _category_excel_value_to_raw(*model, shown);
    } catch (const ShopifyError& e) {
        // The choice error knows only the value, so it goes through refuse together with the row.
        refuse(row, e.what());
    }
    json::object item{{"value", raw}};
    // An existing metafield is addressed by its id alone. A new one has none yet and needs
    // namespace, key and type.
    if (const std::string id = json::get_string(model->metafield, "id"); !id.empty()) {
        item["id"] = id;
    } else {
        item["namespace"] = ns;
        item["key"] = key;
        item["type"] = model->type.empty() ? std::string("single_line_text_field") : model->type;
    }
    PendingPlan& p = plan(product_id);
    put_metafield(p["payload"].as_object(), std::move(item));
    std::string name = json::get_string(model->definition, "name");
    if (name.empty()) name = key;
    // The diff shows choice names while the payload carries their ids. The merge key uses
    // namespace and key even when the item has an id.
    put_diff(p, make_diff_entry(ui_text("Kategori alanı • {name}", {{"name", name}}), or_dash(model->display),
                                or_dash(shown), merge_key::category_metafield(ns, key)));
}

// Compares the typed text with the display value of the metafield whose id the row gives, and
// stages the text when they differ. A row whose id is empty or not among the product's metafields
// is skipped without an error.
void Builder::product_field_row(const ExtraSheetRow& row) {
    if (!has_column(row, COL_VALUE)) return;
    const std::string product_id = row_product_id(row);
    const std::string metafield_id = row.text(COL_METAFIELD_ID);
    const json::object* metafield = nullptr;
    for (const auto& node : nested_nodes(detail(product_id), "metafields")) {
        if (node.is_object() && json::get_string(node.get_object(), "id") == metafield_id) metafield = &node.get_object();
    }
    if (metafield_id.empty() || !metafield) return;
    const std::string old_value = metafield_display_value(*metafield);
    const std::string typed = xlsx::cell_text(row[COL_VALUE]);
    // Normalizing serves the comparison only: differences it evens out are no change, but a text
    // that does differ is stored exactly as typed.
    if (normalize_excel_text(typed) == normalize_excel_text(old_value)) return;
    const std::string field = field_name(json::get_object(*metafield, "definition"), *metafield);
    // Matches single and list types alike, such as product_reference and list.product_reference.
    // The test comes after the comparison, so reference rows left unchanged pass and only edited
    // ones are refused.
    if (json::get_string(*metafield, "type").find("reference") != std::string::npos) {
        refuse(row, ui_text("Referans tipindeki ürün özel alanı Excel'den değiştirilemez: {field}", {{"field", field}}));
    }
    PendingPlan& p = plan(product_id);
    // The id makes put_metafield replace what an earlier row staged for the same metafield.
    put_metafield(p["payload"].as_object(), json::object{{"id", metafield_id}, {"value", typed}});
    put_diff(p, make_diff_entry(ui_text("Ürün özel alanı • {field}", {{"field", field}}), old_value, typed,
                                merge_key::product_metafield(metafield_id)));
}

}  // namespace tessellor::extra_plans
