// The variant list of the editor and the variant editor below it: drawn from
// the product's effective detail (staged variant changes laid over), the
// staged variants marked, and the selected variant shown in the editor.
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/catalog_records.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/product_editor/variant_fields.h"
#include "catalog_core/products/variant_media.h"
#include "desktop/products/editor/product_editor.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/shell/form_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/tree_roles.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <unordered_set>

namespace tessellor {
namespace {

// The row colour of a variant that has a staged change; the other rows keep the tree's own
// background.
constexpr const char* PENDING_BACKGROUND = "#FFF2CC";

// Collects the ids found in the product plan's "variant_updates", so the drawing loop can test
// each row with one lookup instead of searching the plan again. Without a plan the set is empty
// and no row is marked.
std::unordered_set<std::string> staged_variant_ids(const ManagerApp& app, const std::string& product_id) {
    std::unordered_set<std::string> ids;
    const PendingPlan* plan = find_pending_plan(app.product_pending, product_id);
    if (!plan) return ids;
    for (const auto& change : json::get_array(*plan, "variant_updates")) {
        if (change.is_object()) ids.insert(json::get_string(change.get_object(), "id"));
    }
    return ids;
}

// The image id of the variant's staged change; "" when none is staged.
std::string staged_variant_media_id(const ManagerApp& app, const std::string& product_id, const std::string& variant_id) {
    const PendingPlan* plan = find_pending_plan(app.product_pending, product_id);
    if (!plan) return {};
    for (const auto& change : json::get_array(*plan, "variant_updates")) {
        // An entry for another variant is passed over; the first one with this id decides the
        // result.
        if (!change.is_object() || json::get_string(change.get_object(), "id") != variant_id) continue;
        return json::get_string(json::get_object(change.get_object(), "payload"), "mediaId");
    }
    return {};
}

// Reads the id that the drawing loop stored in column 0 of the row, not a visible text, since
// titles may repeat. "" means that nothing is selected.
std::string selected_variant_id(const QTreeWidget* tree) {
    const auto items = tree->selectedItems();
    return items.isEmpty() ? std::string() : ss(items.front()->data(0, ROW_ID_ROLE).toString());
}

// Puts the number into the text's {count} place, so 3 variants read "3 varyant" in the source
// wording.
void set_count(ProductEditor& editor, std::size_t count) {
    editor.variant_count_label->setText(qs(ui_text("{count} varyant", {{"count", std::to_string(count)}})));
}

}  // namespace

// Redraws the whole list and then refills the variant editor from the row that ends up selected.
// The caller passes the effective detail, while the row colours come from the pending plan itself,
// so both must reflect the same staging when this is called.
void _render_product_variants_for_app(ManagerApp& app, const std::string& product_id,
                                      const ProductEditorDetail& effective) {
    ProductEditor* editor = app.product_editor;
    if (!editor) return;
    QTreeWidget* tree = editor->product_variant_tree;
    // Must be read before the clear below, which drops the selection. The row is kept only when
    // the list already shows this product: with the second variant of A selected, redrawing A
    // returns to that variant, while drawing B starts at its first row.
    const std::string keep = app.product_variants_pid == product_id ? selected_variant_id(tree) : std::string();
    const std::unordered_set<std::string> staged = staged_variant_ids(app, product_id);
    QTreeWidgetItem* first = nullptr;
    QTreeWidgetItem* kept = nullptr;
    {
        // Clearing the tree and setting the current row would send selection signals while the
        // list is half built. They stay blocked to the end of this scope, and the editor is filled
        // once by the explicit call after it.
        const QSignalBlocker block(tree);
        tree->clear();
        // Set together with the rows, because the selection handler accepts a selected variant
        // only when this id equals the selected product.
        app.product_variants_pid = product_id;
        const json::array& variants = nested_nodes(effective, "variants");
        set_count(*editor, variants.size());
        for (const auto& node : variants) {
            if (!node.is_object()) continue;
            const json::object& v = node.get_object();
            const std::string id = json::get_string(v, "id");
            const std::string title = json::get_string(v, "title");
            auto* item = new QTreeWidgetItem(tree, QStringList{qs(title.empty() ? "—" : title),
                                                               qs(variant_options_text(v)),
                                                               qs(json::get_string(v, "sku")),
                                                               qs(json::get_string(v, "barcode")),
                                                               qs(json::get_string(v, "price")),
                                                               qs(json::get_string(v, "compareAtPrice"))});
            // Later lookups of the variant depend on this id; the visible cells are never used to
            // find it.
            item->setData(0, ROW_ID_ROLE, qs(id));
            if (staged.count(id)) {
                // A tree item holds its background per column, so the whole row is marked cell by
                // cell.
                for (int c = 0; c < tree->columnCount(); ++c) item->setBackground(c, tl_color(PENDING_BACKGROUND));
            }
            // The fallback selection when the earlier variant is gone or another product is drawn.
            if (!first) first = item;
            if (!keep.empty() && id == keep) kept = item;
        }
        // With no rows this is null, nothing is selected and the handler below empties the editor.
        if (QTreeWidgetItem* chosen = kept ? kept : first) {
            tree->setCurrentItem(chosen);
            tree->scrollToItem(chosen);
        }
    }
    // Runs after the blocker's scope, with the rows, the product id and the selection all in
    // place.
    _on_product_variant_select_for_app(app);
}

// The product id is emptied even when there is no editor widget, so the state never names a
// product whose variants are not shown.
void _clear_product_variants_for_app(ManagerApp& app) {
    app.product_variants_pid.clear();
    ProductEditor* editor = app.product_editor;
    if (!editor) return;
    {
        const QSignalBlocker block(editor->product_variant_tree);
        editor->product_variant_tree->clear();
    }
    set_count(*editor, 0);
    _clear_product_variant_editor_for_app(app);
}

// Does nothing when the widget is absent, so callers need no check of their own.
void _clear_product_variant_editor_for_app(ManagerApp& app) {
    if (ProductEditor* editor = app.product_editor) editor->clear_variant_editor();
}

// Finds the selected variant with its staged changes laid over the cached detail. Nothing is
// returned without an editor, a selected product, a selected row or a cached detail, or when the
// list still shows another product than the selected one.
std::optional<json::object> _current_variant_from_detail_for_app(const ManagerApp& app) {
    const ProductEditor* editor = app.product_editor;
    const std::string product_id = _selected_product_id_for_app(app);
    if (!editor || product_id.empty() || app.product_variants_pid != product_id) return std::nullopt;
    const std::string variant_id = selected_variant_id(editor->product_variant_tree);
    const std::optional<ProductEditorDetail> detail = app.product_editor_cache.find(product_id);
    if (variant_id.empty() || !detail) return std::nullopt;
    const ProductEditorDetail effective = _effective_product_detail_with_pending_for_app(app, product_id, *detail);
    const json::object* variant = find_detail_variant(effective, variant_id);
    if (!variant) return std::nullopt;
    // Returned as a copy: the pointer leads into the local effective detail, which ends with this
    // function.
    return *variant;
}

// Fills the editor's fields from the effective variant, so a staged price appears here instead of
// the stored one. Text typed but not staged is replaced.
void _on_product_variant_select_for_app(ManagerApp& app) {
    ProductEditor* editor = app.product_editor;
    if (!editor) return;
    const std::optional<json::object> variant = _current_variant_from_detail_for_app(app);
    if (!variant) {
        editor->clear_variant_editor();
        return;
    }
    const auto put = set_entry_text;
    put(editor->variant_sku_entry, json::get_string(*variant, "sku"));
    put(editor->variant_barcode_entry, json::get_string(*variant, "barcode"));
    put(editor->variant_price_entry, json::get_string(*variant, "price"));
    put(editor->variant_compare_entry, json::get_string(*variant, "compareAtPrice"));
    // Holds just the image waiting to be attached, not the images the variant already has; those
    // appear in the display text. Staging sends this id along with the fields.
    editor->variant_media_id = staged_variant_media_id(app, _selected_product_id_for_app(app),
                                                       json::get_string(*variant, "id"));
    put(editor->variant_media_display, _variant_media_summary(*variant));
    std::vector<ProductEditor::VariantOption> options;
    for (const auto& field : variant_option_fields(*variant)) options.push_back({field.key, field.label, field.value});
    editor->set_variant_options(options);
}

}  // namespace tessellor
