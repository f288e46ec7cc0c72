// The variant editor's commands: attaching one of the product's images to
// the selected variant, and staging the selected variant's change inside
// the product's staged plan.
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/product_editor/variant_fields.h"
#include "catalog_core/products/variant_media.h"
#include "catalog_core/product_editor/variant_staging.h"
#include "catalog_core/store/shopify_error.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/changes/pending_model.h"
#include "desktop/products/editor/choice_dialog.h"
#include "desktop/products/editor/product_editor.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/products/editor/product_editor_staging.h"
#include "desktop/shell/form_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace tessellor {
namespace {

// The selected product, its stored detail and the selected variant's id;
// nothing without all three.
struct SelectedVariant {
    // Equal to both the selected product and the product whose variants are listed.
    std::string product_id;
    // The detail as cached, without staged changes laid over. It is held by value, so pointers to
    // its variants and images stay good as long as this struct lives.
    ProductEditorDetail detail;
    // Taken from the selected row; it may name a variant that the stored detail lacks, so users
    // look it up and check the result.
    std::string variant_id;
};

// Gathers the selection once for both commands below. The list must belong to the selected
// product; otherwise a row of product A could be combined with the detail of product B.
std::optional<SelectedVariant> selected_variant(const ManagerApp& app) {
    const ProductEditor* editor = app.product_editor;
    const std::string product_id = _selected_product_id_for_app(app);
    if (!editor || product_id.empty() || app.product_variants_pid != product_id) return std::nullopt;
    const auto items = editor->product_variant_tree->selectedItems();
    if (items.isEmpty()) return std::nullopt;
    auto detail = app.product_editor_cache.find(product_id);
    if (!detail) return std::nullopt;
    return SelectedVariant{product_id, std::move(*detail), ss(items.front()->data(0, ROW_ID_ROLE).toString())};
}

// Gives "" when the product is not in the index or its record pointer is null, so staging can go
// on without a title.
std::string stored_title(const ManagerApp& app, const std::string& product_id) {
    const auto stored = app.product_by_id.find(product_id);
    return stored != app.product_by_id.end() && stored->second ? json::get_string(*stored->second, "title") : "";
}

// Takes the texts as they stand in the fields, without checking them; build_variant_update works
// on them and may refuse them with a ShopifyError.
VariantEditorValues editor_values(const ProductEditor& editor) {
    VariantEditorValues v;
    v.sku = ss(editor.variant_sku_entry->text());
    v.barcode = ss(editor.variant_barcode_entry->text());
    v.price = ss(editor.variant_price_entry->text());
    v.compare_at_price = ss(editor.variant_compare_entry->text());
    // Each option keeps the key it was shown under, in the order of the fields on the page.
    for (const auto& [key, entry] : editor.product_variant_option_entries) v.options.emplace_back(key, ss(entry->text()));
    // Comes from the stored id, not from the display field, whose text is only for reading.
    v.media_id = editor.variant_media_id;
    return v;
}

}  // namespace

// Changes only the editor: the chosen id and the display text wait there until the variant is
// staged, and selecting another variant replaces them.
void _choose_variant_media_for_app(ManagerApp& app) {
    const std::optional<SelectedVariant> selected = selected_variant(app);
    ProductEditor* editor = app.product_editor;
    if (!selected || !editor) return;
    std::vector<ChoiceRow> offer;
    for (const auto& node : nested_nodes(selected->detail, "media")) {
        if (!node.is_object()) continue;
        const json::object& image = node.get_object();
        const std::string id = json::get_string(image, "id");
        const std::string address = json::get_string(json::get_object(image, "image"), "url");
        // An image is offered only with both an id, which is what gets attached, and an address,
        // which is passed on in the choice row.
        if (id.empty() || address.empty()) continue;
        offer.push_back({id, _product_media_label(image), address});
    }
    if (offer.empty()) {
        showinfo(&app, "Varyant Görseli", "Bu üründe bağlanabilecek Shopify görseli bulunamadı.");
        return;
    }
    ChoiceDialogLook look;
    look.title = "Varyanta Görsel Bağla";
    look.width = 720;
    look.height = 520;
    look.prompt = "Ürünün mevcut Shopify görsellerinden birini bu varyanta bağla.";
    look.note = "Bu işlem mevcut varyant görsellerini silmez; seçilen görseli bağlar.";
    look.accept_text = "Görseli Bağla";
    look.clear_text = "Yeni Bağlantıyı Temizle";
    look.double_click_chooses = true;
    const auto chosen = run_choice_dialog(&app, look, offer);
    // No value leaves the editor as it was. The QPointer is tested again because the widget may
    // have gone while the dialog was open, and the raw pointer taken earlier would not show that.
    if (!chosen || !app.product_editor) return;

    // The variant as stored is the base; the effective one when the stored detail lacks it.
    const json::object* stored = find_detail_variant(selected->detail, selected->variant_id);
    // Kept in a local for the rest of the function, since base may point into it.
    const ProductEditorDetail effective =
        _effective_product_detail_with_pending_for_app(app, selected->product_id, selected->detail);
    // Starting from the stored variant keeps an earlier staged image out of the summary, so the
    // display names the existing images plus the one chosen now.
    const json::object* base = stored ? stored : find_detail_variant(effective, selected->variant_id);
    const std::string summary = base ? _variant_media_summary(*base) : "—";
    // An empty choice is the dialog's clear command: the waiting id is dropped and the display
    // goes back to the existing images.
    if (chosen->empty()) {
        editor->variant_media_id.clear();
        set_entry_text(editor->variant_media_display, summary);
        return;
    }
    const std::string& id = chosen->front();
    const json::object* image = find_detail_media(selected->detail, id);
    const std::string attach = ui_text("Eklenecek: {media}", {{"media", _product_media_label(image ? *image : json::object{{"id", id}})}});
    editor->variant_media_id = id;
    // "—" is the summary without images and is replaced; with a summary "A" and a new image "B"
    // the field reads "A | Eklenecek: B".
    set_entry_text(editor->variant_media_display, summary == "—" ? attach : summary + " | " + attach);
}

// Builds a change from the editor's texts, merges it into the product's plan and redraws the list.
// Nothing is sent to the store here.
void _stage_selected_variant_for_app(ManagerApp& app) {
    ProductEditor* editor = app.product_editor;
    const std::optional<SelectedVariant> selected = selected_variant(app);
    // The base is the stored variant, not the effective one, so the update is built against the
    // values last read rather than an earlier staging. The pointer leads into selected, which
    // lives to the end of the function.
    const json::object* base = selected ? find_detail_variant(selected->detail, selected->variant_id) : nullptr;
    if (!editor || !base) {
        showwarning(&app, "Varyant", "Önce bir varyant seçin.");
        return;
    }
    const std::string& product_id = selected->product_id;
    const std::string title = stored_title(app, product_id);
    VariantUpdate update;
    // A refused value is reported and ends the command before the pending plans are touched.
    try {
        update = build_variant_update(*base, editor_values(*editor), product_id, title, selected->detail);
    } catch (const ShopifyError& e) {
        showwarning(&app, "Varyant", e.what());
        return;
    }
    // The existing plan goes in so that the variant's change is merged with what is already
    // staged; without one the pointer is null. The result says what happened and carries the new
    // plan, if any is left.
    VariantStageResult result =
        stage_variant_update(find_pending_plan(app.product_pending, product_id), product_id, title, update);
    if (result.outcome == VariantStageOutcome::unchanged) {
        showinfo(&app, "Varyant", "Seçili varyantta değişiklik yok.");
        return;
    }
    // A plan replaces the product's earlier one. No plan means nothing remains to be staged for
    // the product, so its entry is removed and the controls are updated here.
    if (result.plan) {
        _stage_replaced_plan_for_app(app, "product", std::move(*result.plan));
    } else {
        remove_pending_entry(app.product_pending, product_id);
        _update_pending_controls(app, "product");
    }
    // The note follows the outcome, not the presence of a plan: a variant's change can be
    // withdrawn while the product's plan remains.
    app.product_editor_status_var.set(ui_text(result.outcome == VariantStageOutcome::staged
                                                  ? "✓ Varyant değişikliği hazır"
                                                  : "✓ Varyant bekleyen değişikliği kaldırıldı"));
    // The hook may be unset, in which case the product list is not redrawn from here.
    if (app.hooks.refresh_product_list) app.hooks.refresh_product_list();
    // The effective detail is computed afresh from the changed plan. As the product is the same,
    // the redraw keeps the selected variant, updates its colour and refills the editor.
    _render_product_variants_for_app(
        app, product_id, _effective_product_detail_with_pending_for_app(app, product_id, selected->detail));
}

}  // namespace tessellor
