// The category-field list of the editor: the fields of the product's
// category that Shopify gives an official choice list, with the picked or
// stored value of each. The category's definitions and attributes are read
// on a worker and kept per category for the run (the product workbook reads
// the same cache); a result for another shop or account is dropped.
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/product_editor/category_field_edits.h"
#include "catalog_core/product_editor/product_editor_reads.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/products/editor/product_editor.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"
#include "desktop/shell/threading.h"

#include <QTreeWidget>

#include <exception>

namespace tessellor {
namespace {

// One row without a field behind it (a note in place of the fields).
void show_note_row(ManagerApp& app, const std::string& field_text, const std::string& value_text = {}) {
    ProductEditor* editor = app.product_editor;
    if (!editor) return;
    QTreeWidget* tree = editor->product_category_fields_tree;
    tree->clear();
    app.product_category_field_row_map.clear();
    new QTreeWidgetItem(tree, QStringList{qs(field_text), qs(value_text)});
}

std::string editor_category_id(const ManagerApp& app) {
    return app.product_editor ? normalize_excel_text(app.product_editor->values().category_id) : std::string();
}

}  // namespace

void _clear_product_category_fields_for_app(ManagerApp& app) {
    ProductEditor* editor = app.product_editor;
    app.product_category_field_row_map.clear();
    if (editor) editor->product_category_fields_tree->clear();
}

void _load_product_category_fields_async_for_app(ManagerApp& app, const std::string& product_id,
                                                 const std::string& category, bool force) {
    const std::string category_id = normalize_excel_text(category);
    _clear_product_category_fields_for_app(app);
    if (category_id.empty()) {
        show_note_row(app, ui_text("Önce Shopify kategorisi seçin."));
        return;
    }
    if (!force) {
        if (const auto bundle = app.product_category_field_cache.find(category_id)) {
            _render_product_category_fields_for_app(app, product_id, category_id, *bundle);
            return;
        }
    }
    std::shared_ptr<SecureBackendShopifyClient> client;
    try {
        client = app.ensure_client();
    } catch (const std::exception& e) {
        app.product_detail_status_var.set(e.what());
        return;
    }
    show_note_row(app, ui_text("Kategori alanları yükleniyor…"));
    // One read per category at a time: the one in flight draws what it reads.
    if (!app._category_fields_loading.insert(category_id).second) return;
    const TenantContext tenant = _tenant_context_for_app(app, client.get());
    run_worker([&app, client, tenant, product_id, category_id] {
        json::object bundle;
        std::optional<std::string> error;
        try {
            const ShopifyRead read = read_channel(*client);
            bundle["definitions"] = get_category_metafield_definitions(read, category_id);
            bundle["attributes"] = get_taxonomy_category_attributes(read, category_id);
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = ui_text("Bilinmeyen hata");
        }
        post_to_window(app, [&app, tenant, product_id, category_id, bundle = std::move(bundle), error] {
            if (!_tenant_context_is_current_for_app(app, tenant)) return;
            app._category_fields_loading.erase(category_id);
            // The product shown now, when the fields of this category are
            // its own: the one the read began for, or another product of the
            // same category whose detail was shown while the read ran.
            const std::string shown_id = _selected_product_id_for_app(app);
            const bool shown = !shown_id.empty() && editor_category_id(app) == category_id &&
                               (shown_id == product_id || app.product_collections_ready_pid == shown_id);
            if (error) {
                if (shown) {
                    app.product_detail_status_var.set(
                        ui_text("Kategori alanları yüklenemedi: {error}", {{"error", readable_failure_text(*error)}}));
                }
                return;
            }
            app.product_category_field_cache.put(category_id, bundle);
            if (shown) _render_product_category_fields_for_app(app, shown_id, category_id, bundle);
        });
    });
}

void _render_product_category_fields_for_app(ManagerApp& app, const std::string& product_id,
                                             const std::string& category_id, const json::object& bundle) {
    ProductEditor* editor = app.product_editor;
    if (!editor) return;
    const std::optional<ProductEditorDetail> detail = app.product_editor_cache.find(product_id);
    const json::array metafields = detail ? nested_nodes(*detail, "metafields") : json::array{};
    std::vector<CategoryFieldModel> models;
    for (auto& model : category_metafield_models(json::get_array(bundle, "definitions"),
                                                 json::get_array(bundle, "attributes"), metafields)) {
        if (!model.choices.empty()) models.push_back(std::move(model));
    }
    if (models.empty()) {
        show_note_row(app, ui_text("Bu kategori için seçilebilir ek bilgi yok."),
                      ui_text("Tessellor teknik veya serbest alanları burada göstermez."));
        return;
    }
    QTreeWidget* tree = editor->product_category_fields_tree;
    tree->clear();
    app.product_category_field_row_map.clear();
    const json::array edits = app.product_category_field_edits.find(product_id).value_or(json::array{});
    for (std::size_t i = 0; i < models.size(); ++i) {
        const CategoryFieldModel& model = models[i];
        const std::string ns = json::get_string(model.definition, "namespace");
        const std::string key = json::get_string(model.definition, "key");
        std::string name = json::get_string(model.definition, "name");
        if (name.empty()) name = key;
        std::string shown = model.display;
        if (const CategoryFieldEdit* edit = find_category_field_edit(edits, ns, key)) {
            shown = json::get_string(*edit, "display");
        }
        const std::string row_key = "cf_" + std::to_string(i);
        auto* item = new QTreeWidgetItem(tree, QStringList{qs(name), qs(shown.empty() ? "—" : shown)});
        item->setData(0, ROW_ID_ROLE, qs(row_key));
        app.product_category_field_row_map[row_key] = model;
    }
}

}  // namespace tessellor
