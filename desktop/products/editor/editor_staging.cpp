// The editor plan of the selected product, its preview, and staging it as
// the product's staged change (in place of the one staged before, with the
// staged variant changes and the parts the editor does not show carried over).
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/pending/record_overlay.h"
#include "catalog_core/pending/review_fields.h"
#include "catalog_core/product_editor/editor_detail.h"
#include "catalog_core/product_editor/editor_fields.h"
#include "catalog_core/product_editor/editor_plan.h"
#include "catalog_core/products/product_row_review.h"
#include "catalog_core/store/shopify_error.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/changes/pending_model.h"
#include "desktop/products/editor/plan_preview_window.h"
#include "desktop/products/editor/product_editor.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/products/editor/product_editor_staging.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/store/tenant_guards.h"

namespace tessellor {
namespace {

// After staging, the editor shows what is staged now (the fields and, once
// shown, the manual collections) and takes it as its new starting point.
void show_staged_product(ManagerApp& app, const std::string& product_id) {
    // Quietly does nothing when the editor or the stored record is gone.
    ProductEditor* editor = app.product_editor;
    const auto stored = app.product_by_id.find(product_id);
    if (!editor || stored == app.product_by_id.end() || !stored->second) return;
    // Runs after product_pending was changed, so the overlay already holds the new plan, or no
    // plan when the entry was removed.
    editor->set_values(product_editor_fields(*_product_with_pending(stored->second, app.product_pending)));
    app.product_editor_filled_fields = editor->values();
    const std::optional<ProductEditorDetail> detail = app.product_editor_cache.find(product_id);
    // Collections not shown yet are left alone; they are worked out when the detail is applied.
    if (app.product_collections_ready_pid != product_id || !detail) return;
    const PendingPlan* plan = find_pending_plan(app.product_pending, product_id);
    const std::vector<std::string> selection =
        manual_collection_selection(*detail, plan ? json::get_object(*plan, "payload") : json::object{});
    app.product_manual_collection_selected_ids = {selection.begin(), selection.end()};
    app.product_manual_collection_shown_ids = app.product_manual_collection_selected_ids;
    _render_product_manual_collections_for_app(app);
}

}  // namespace

// Builds the plan from the form, the collections and the category fields, without staging it.
// Throws ShopifyError when there is no editor, selection or stored record, and returns nullopt
// when nothing would change.
std::optional<PendingPlan> _current_product_editor_plan(ManagerApp& app) {
    const ProductEditor* editor = app.product_editor;
    const std::string product_id = _selected_product_id_for_app(app);
    if (!editor || product_id.empty()) throw ShopifyError(ui_text("Önce bir ürün seçin."));
    const auto stored = app.product_by_id.find(product_id);
    if (stored == app.product_by_id.end() || !stored->second) throw ShopifyError(ui_text("Seçili ürün bulunamadı."));

    // The form is turned into a labelled Excel row, so its fields pass through the same review as
    // a product row.
    const LabelledExcelRow row = product_editor_row(product_id, editor->values());
    std::optional<PendingPlan> reviewed = _product_row_to_plan(review_row_of(row), app.product_by_id);
    // No reviewed plan does not end the work: collection or category changes may still follow and
    // need a plan to go into.
    PendingPlan plan = reviewed ? std::move(*reviewed) : empty_editor_plan(*stored->second, row);

    const std::optional<ProductEditorDetail> detail = app.product_editor_cache.find(product_id);
    // Requires both the lists shown for this product and its cached detail. Before that the
    // selected set is still empty, and comparing it would read as taking the product out of its
    // stored manual collections.
    const bool collections_shown = app.product_collections_ready_pid == product_id && detail.has_value();
    if (collections_shown) {
        // Compares the store's membership with the marks. Stored {A, B} against selected {B, C}
        // gives A to leave and C to join.
        add_collection_changes(plan, {stored_manual_collection_ids(*detail), app.product_manual_collection_selected_ids,
                                      app.product_collection_choices.get()});
    }
    // Records what was edited since the form was last filled, which is a different question from
    // what differs from the store. A staged title left untouched differs from the stored one but
    // is not an edit.
    EditorChangedParts changed;
    changed.edited_field_keys = edited_field_keys(app.product_editor_filled_fields, editor->values());
    changed.collections_edited =
        collections_shown && app.product_manual_collection_selected_ids != app.product_manual_collection_shown_ids;
    // A product without category field edits counts as an empty list.
    changed.category_field_edits = app.product_category_field_edits.find(product_id).value_or(json::array{});
    add_category_field_changes(plan, changed.category_field_edits);
    // Comes after the edits are collected, because changed decides which parts of the earlier
    // staged plan are carried into the new one.
    if (const PendingPlan* staged = find_pending_plan(app.product_pending, product_id)) {
        keep_staged_parts_not_edited(plan, *staged, *stored->second, changed);
    }
    // Both tests are needed: a payload can change something even when the diff has no line to show
    // for it.
    if (json::get_array(plan, "diff").empty() && !payload_changes_something(plan)) return std::nullopt;
    return plan;
}

// Shows the plan that staging would build from the same form, without changing product_pending.
void preview_current_product_changes(ManagerApp& app) {
    std::optional<PendingPlan> plan;
    try {
        plan = _current_product_editor_plan(app);
    } catch (const std::exception& e) {
        showerror(&app, "Ürün", e.what());
        return;
    }
    if (!plan) {
        showinfo(&app, "Ürün", "Seçili üründe değişiklik yok.");
        return;
    }
    open_plan_preview_window(&app, *plan);
}

// Replaces the product's staged entry with one of three outcomes: the editor's plan, an entry with
// just the variant changes, or no entry at all.
void stage_current_product(ManagerApp& app) {
    if (!_require_verified_shop_for_change(app, &app)) return;
    const std::string product_id = _selected_product_id_for_app(app);
    const PendingPlan* staged = find_pending_plan(app.product_pending, product_id);
    // Copied out first, because the new plan takes the place of the staged entry that holds these
    // updates.
    const json::array variant_updates = staged ? json::get_array(*staged, "variant_updates") : json::array{};
    std::optional<PendingPlan> plan;
    try {
        plan = _current_product_editor_plan(app);
    } catch (const std::exception& e) {
        showerror(&app, "Ürün", e.what());
        return;
    }
    if (plan) {
        if (!variant_updates.empty()) (*plan)["variant_updates"] = variant_updates;
        _stage_replaced_plan_for_app(app, "product", std::move(*plan));
        app.product_editor_status_var.set(ui_text("✓ Ürün değişikliği hazır"));
    } else if (!variant_updates.empty()) {
        // The lookup finds the product: _current_product_editor_plan() throws for a missing or
        // null record, and that path has returned above.
        const auto stored = app.product_by_id.find(product_id);
        const std::string title = stored->second ? json::get_string(*stored->second, "title") : std::string();
        // The payload has nothing but the id and the diff is empty, so earlier field changes go
        // while the variant updates stay staged. An empty title falls back to the product id.
        _stage_replaced_plan_for_app(app, "product",
                                     PendingPlan{{"id", product_id},
                                                 {"title", title.empty() ? product_id : title},
                                                 {"payload", json::object{{"id", product_id}}},
                                                 {"diff", json::array{}},
                                                 {"variant_updates", variant_updates}});
        app.product_editor_status_var.set(ui_text("✓ Varyant değişiklikleri hazır"));
    } else {
        // Nothing is left to stage, for example after a staged value was set back by hand, so the
        // old entry must not remain.
        remove_pending_entry(app.product_pending, product_id);
        _update_pending_controls(app, "product");
        app.product_editor_status_var.set("");
        showinfo(&app, "Ürün", "Seçili üründe bekleyen değişiklik yok.");
    }
    // Follows each of the three outcomes, so the form's new starting point matches what is staged;
    // the early returns above leave the form as typed.
    show_staged_product(app, product_id);
    if (app.hooks.refresh_product_list) app.hooks.refresh_product_list();
}

}  // namespace tessellor
