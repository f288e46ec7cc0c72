// The product's detail: read on a worker (with the store's collection
// choices when they were not read yet), kept per product, and shown with the
// staged variant and collection changes laid over it. A result that arrives
// after a change of shop or account belongs to the previous store and is
// dropped whole.
#include "catalog_core/account/auth_generation.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/product_editor/editor_detail.h"
#include "desktop/products/editor/product_editor.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"

#include <QTreeWidget>

#include <exception>
#include <memory>
#include <optional>

namespace tessellor {
namespace {

// When error is set, detail_arrived() uses neither detail nor choices, even if one of them was
// read before the failure.
struct DetailResult {
    ProductEditorDetail detail;
    std::optional<json::array> choices;  // read with the detail when they were missing
    std::optional<std::string> error;
};

// Runs on the worker, so it touches no app state and turns each exception into text in the result.
// A cached detail is reused as it is; with read_choices set, the call then reads just the
// collection choices.
DetailResult read_detail(SecureBackendShopifyClient& client, const std::string& product_id,
                         const std::optional<ProductEditorDetail>& cached, bool read_choices) {
    DetailResult result;
    try {
        const ShopifyRead read = read_channel(client);
        result.detail = cached ? *cached : get_product_editor_detail(read, product_id);
        if (read_choices) result.choices = get_product_collection_choices(read);
    } catch (const std::exception& e) {
        result.error = e.what();
    } catch (...) {
        result.error = ui_text("Bilinmeyen hata");
    }
    return result;
}

// Takes the worker's result back in the window and is the one place here that writes it to the
// caches.
void detail_arrived(ManagerApp& app, const std::string& product_id, const TenantContext& tenant, DetailResult result) {
    // The store-session reset of the new store emptied the in-flight set and
    // the caches; nothing of this read may reach them.
    if (!_tenant_context_is_current_for_app(app, tenant)) return;
    // Unmarked before the outcome is looked at, so a failed or empty read can be asked for again.
    app._product_detail_loading.erase(product_id);
    // The selection may have moved on while the read ran. The caches are still updated then, but
    // the status text and the editor belong to another product and stay as they are.
    const bool still_selected = _selected_product_id_for_app(app) == product_id;
    if (result.error) {
        if (still_selected) {
            app.product_detail_status_var.set(
                ui_text("Ayrıntılar yüklenemedi: {error}", {{"error", readable_failure_text(*result.error)}}));
        }
        return;
    }
    // The choices belong to the store, not to this product, so they are kept even when the detail
    // turns out to be empty.
    if (result.choices) {
        app.product_collection_choices.set(std::move(*result.choices));
        app.product_collection_choices_loaded = true;
    }
    // An empty detail means the product was not found; an entry cached earlier goes too, so it is
    // not shown again.
    if (result.detail.empty()) {
        app.product_editor_cache.erase(product_id);
        if (still_selected) app.product_detail_status_var.set(ui_text(PRODUCT_DETAIL_NOT_FOUND));
        return;
    }
    // Cached before the selection check, so coming back to this product needs no second read.
    app.product_editor_cache.put(product_id, result.detail);
    if (!still_selected) return;
    _apply_product_editor_detail_for_app(app, product_id, result.detail);
    app.product_detail_status_var.set(ui_text("Ürün ayrıntıları hazır."));
}

}  // namespace

// Shows the selected product's detail from the cache, or starts a worker read that ends in
// detail_arrived(). With force the cache is passed over and the detail is read again.
void _ensure_product_editor_detail_async_for_app(ManagerApp& app, bool force) {
    const std::string product_id = _selected_product_id_for_app(app);
    if (product_id.empty()) return;
    std::optional<ProductEditorDetail> cached = app.product_editor_cache.find(product_id);
    // A cached detail is not enough by itself: the collection choices must have been loaded too.
    if (!force && cached && app.product_collection_choices_loaded) {
        _apply_product_editor_detail_for_app(app, product_id, *cached);
        app.product_detail_status_var.set(ui_text("Ürün ayrıntıları hazır."));
        return;
    }
    // One read per product at a time, forced or not; the result of the running read will be shown
    // when it arrives.
    if (app._product_detail_loading.count(product_id)) return;
    app._product_detail_loading.insert(product_id);
    app.product_detail_status_var.set(ui_text("Varyantlar ve koleksiyonlar Shopify'dan yükleniyor…"));
    std::shared_ptr<SecureBackendShopifyClient> client;
    try {
        client = app.ensure_client();
    } catch (const std::exception& e) {
        // No worker will start, so the mark is taken back here; left in place, it would block
        // later loads of this product.
        app._product_detail_loading.erase(product_id);
        app.product_detail_status_var.set(e.what());
        return;
    }
    // Taken before the worker starts, so detail_arrived() can compare the store of the request
    // with the store current on arrival.
    const TenantContext tenant = _tenant_context_for_app(app, client.get());
    // Without a cached copy read_detail() must fetch. Unforced, a product cached while the choices
    // are missing keeps its copy, and just the choices are read.
    if (force) cached.reset();
    const bool read_choices = !app.product_collection_choices_loaded;
    // The shared pointer is captured by value and keeps the client alive until the read ends, even
    // if the app lets go of it meanwhile.
    run_worker([&app, client, tenant, product_id, cached = std::move(cached), read_choices] {
        DetailResult result = read_detail(*client, product_id, cached, read_choices);
        post_to_window(app, [&app, tenant, product_id, result = std::move(result)]() mutable {
            detail_arrived(app, product_id, tenant, std::move(result));
        });
    });
}

ProductEditorDetail _effective_product_detail_with_pending_for_app(const ManagerApp& app, const std::string& product_id,
                                                                  const ProductEditorDetail& detail) {
    return effective_product_detail(detail, find_pending_plan(app.product_pending, product_id));
}

// Shows a detail in the collection, variant and category lists. It does nothing when the detail is
// empty or another product is selected by now.
void _apply_product_editor_detail_for_app(ManagerApp& app, const std::string& product_id,
                                          const ProductEditorDetail& detail) {
    ProductEditor* editor = app.product_editor;
    if (!editor || detail.empty() || _selected_product_id_for_app(app) != product_id) return;
    const ProductEditorDetail effective = _effective_product_detail_with_pending_for_app(app, product_id, detail);
    const PendingPlan* plan = find_pending_plan(app.product_pending, product_id);
    const json::object payload = plan ? json::get_object(*plan, "payload") : json::object{};
    // A detail shown again (a page switch) keeps the collections edited and
    // not yet staged.
    const bool edited = app.product_collections_ready_pid == product_id &&
                        app.product_manual_collection_selected_ids != app.product_manual_collection_shown_ids;
    // Set after edited is worked out, because that test needs the id shown before. For the same
    // product with {A} shown and {A, B} selected, edited is true and B stays marked.
    app.product_collections_ready_pid = product_id;
    if (!edited) {
        // Starts from the detail as read, with the staged payload passed beside it; the variants
        // further down take the effective detail instead.
        const std::vector<std::string> selection = manual_collection_selection(detail, payload);
        app.product_manual_collection_selected_ids = {selection.begin(), selection.end()};
        // Equal sets mean no unstaged edit; a later difference between the two is what marks the
        // collections as edited.
        app.product_manual_collection_shown_ids = app.product_manual_collection_selected_ids;
    }
    _render_product_manual_collections_for_app(app);

    QTreeWidget* smart = editor->product_smart_collections_tree;
    smart->clear();
    // Emptied together with the tree, since its keys are those of the tree's rows.
    app.product_smart_collection_row_map.clear();
    for (const auto& row : smart_collection_rows(detail)) {
        auto* item = new QTreeWidgetItem(smart, QStringList{qs(row.title)});
        item->setData(0, Qt::UserRole, qs(row.key));
        app.product_smart_collection_row_map[row.key] = row.collection_id;
    }

    _render_product_variants_for_app(app, product_id, effective);

    // A category in the editor's own field wins over the one in the detail, so the category fields
    // follow what the form shows.
    std::string category_id = editor->values().category_id;
    if (category_id.empty()) category_id = json::get_string(json::get_object(detail, "category"), "id");
    _load_product_category_fields_async_for_app(app, product_id, category_id);
}

}  // namespace tessellor
