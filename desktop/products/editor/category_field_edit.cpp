// Picking the value of one category field from Shopify's official choices:
// the pick is kept for the product until it is staged and written, the
// category changes or the editor is reloaded.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/product_editor/category_field_edits.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/products/editor/choice_dialog.h"
#include "desktop/products/editor/product_editor.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/products/editor/product_editor_staging.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"

#include <QTreeWidget>

#include <algorithm>

namespace tessellor {
void _edit_selected_category_metafield_for_app(ManagerApp& app) {
    ProductEditor* editor = app.product_editor;
    const std::string product_id = _selected_product_id_for_app(app);
    if (!editor || product_id.empty()) return;
    const auto items = editor->product_category_fields_tree->selectedItems();
    if (items.isEmpty()) return;
    // Rows are found by the "cf_n" key the renderer stored in ROW_ID_ROLE. A note row, such as the
    // loading text, carries no key, misses the map and so cannot be edited.
    const auto found = app.product_category_field_row_map.find(ss(items.front()->data(0, ROW_ID_ROLE).toString()));
    if (found == app.product_category_field_row_map.end()) return;
    // A copy, because the dialog below runs its own event loop, in which a finished read may clear
    // and refill the row map; a reference would then dangle.
    const CategoryFieldModel model = found->second;
    if (model.choices.empty()) {
        showinfo(&app, "Kategoriye Özel Bilgi",
                 "Bu alan için Shopify resmi bir seçim listesi vermediği için Tessellor burada değer yazmaz.");
        return;
    }
    // The title falls back from the field's name to its key and then to a general phrase, so the
    // dialog is never untitled.
    std::string title = json::get_string(model.definition, "name");
    if (title.empty()) title = json::get_string(model.definition, "key");
    if (title.empty()) title = "Kategoriye Özel Bilgi";
    std::vector<ChoiceRow> rows;
    for (const auto& choice : model.choices) rows.push_back({choice.id, choice.name.empty() ? choice.id : choice.name, {}});
    ChoiceDialogLook look;
    look.title = title;
    look.width = 620;
    look.height = 500;
    look.prompt = "Shopify'ın resmi seçeneklerinden birini seç.";
    look.accept_text = "Seç";
    look.several = model.takes_several_values();
    // Accepting with nothing marked is allowed just for fields that take several values. picked is
    // then empty, and an edit without choices is still kept for the product.
    look.accept_empty = look.several;
    const auto picked_ids = run_choice_dialog(&app, look, std::move(rows));
    // No value means the dialog was closed without accepting. The editor is checked again because
    // it may have gone while the dialog was open, so the code below uses app.product_editor, not
    // the pointer read at the start.
    if (!picked_ids || !app.product_editor) return;

    std::vector<CategoryFieldChoice> picked;
    // Turns the ids back into full choices in the order the dialog returned them; an id that
    // matches no choice is dropped.
    for (const auto& id : *picked_ids) {
        for (const auto& choice : model.choices) {
            if (choice.id == id) picked.push_back(choice);
        }
    }
    // All edits of a product share one array: it is read, passed through with_category_field_edit
    // and put back, so picks for other fields are carried along. product_id dates from before the
    // dialog, so the pick goes to the product it was opened for.
    json::array edits = app.product_category_field_edits.find(product_id).value_or(json::array{});
    app.product_category_field_edits.put(product_id,
                                         with_category_field_edit(std::move(edits), make_category_field_edit(model, picked)));
    const std::string category_id = normalize_excel_text(app.product_editor->values().category_id);
    // Redraws from the cached definitions without a new read; the renderer prefers the edit just
    // stored over the store's value.
    if (const auto bundle = app.product_category_field_cache.find(category_id)) {
        _render_product_category_fields_for_app(app, product_id, category_id, *bundle);
    }
}

void _after_product_apply_run_for_app(ManagerApp& app, const std::vector<std::string>& product_written_ids,
                                      const std::vector<std::string>& run_ids) {
    // Picks are dropped for written products alone; one that was in the run but not written keeps
    // them for another try.
    for (const auto& id : product_written_ids) app.product_category_field_edits.erase(id);
    const std::string shown = _selected_product_id_for_app(app);
    if (shown.empty() || shown != app.product_editor_pid) return;
    if (std::find(run_ids.begin(), run_ids.end(), shown) == run_ids.end()) return;
    // The shown product was written to: its detail is read again, so its
    // lists and category fields show what the store holds now.
    app.product_collections_ready_pid.clear();
    _ensure_product_editor_detail_async_for_app(app, true);
}

}  // namespace tessellor
