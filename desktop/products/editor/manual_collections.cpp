// The editor page "catalog": choosing the product's Shopify category, the
// manual collections the product is to be in (added from the store's manual
// collections, removed from the list), and opening an automatic collection
// in the collections centre. Nothing here is staged: the editor plan turns
// these choices into a staged change.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/product_editor/editor_detail.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/products/category_chooser.h"
#include "desktop/products/editor/choice_dialog.h"
#include "desktop/products/editor/product_editor.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"

#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

namespace tessellor {
namespace {

// The same page goes by two numbers: _select_nav takes the sidebar id 3, while _active_nav_target
// is compared with page 1. They can't be swapped for each other.
constexpr int COLLECTIONS_PAGE = 1;
constexpr int COLLECTIONS_SIDEBAR_ID = 3;
constexpr int OPEN_COLLECTION_DELAY_MS = 70;

// Shared last step of adding and removing. Both edit only the set of selected ids, so the list has
// to be redrawn from that set, and the note tells the merchant that the choice still has to be
// staged.
void collection_choice_changed(ManagerApp& app) {
    _render_product_manual_collections_for_app(app);
    app.product_editor_status_var.set(ui_text("Koleksiyon seçimi değişti • Değişikliği Hazırla ile kaydet."));
}

}  // namespace

void _choose_product_category_for_app(ManagerApp& app) {
    ProductEditor* editor = app.product_editor;
    const std::string product_id = _selected_product_id_for_app(app);
    if (!editor || product_id.empty()) return;
    // Taken before the dialog opens, so the chosen id can later be compared with the category the
    // product showed at the start.
    const ProductEditorFields before = editor->values();
    // The dash stands for no category in the name field, so the dialog gets empty text instead of
    // a dash.
    const std::string shown = before.category_name == "—" ? std::string() : before.category_name;
    const std::optional<TaxonomyCategory> chosen = _choose_shopify_category_for_app(app, shown);
    // The editor is looked up again through app because it may be gone once the dialog returns;
    // the local pointer from above is not used past this point.
    if (!chosen || !app.product_editor) return;
    // set_values writes all fields at once, so the fields are read afresh and only the category
    // pair is replaced. Writing back the earlier copy would undo anything that changed in between.
    ProductEditorFields now = app.product_editor->values();
    now.category_id = chosen->id;
    now.category_name = chosen->name;
    app.product_editor->set_values(now);
    // Picking the same category again stops here, which keeps the field edits already made and
    // avoids a reload.
    if (chosen->id == before.category_id) return;
    // The edits were made against the fields of the previous category, so they are dropped before
    // the new category's fields load. The load is forced, so it does not settle for cached fields.
    app.product_category_field_edits.erase(product_id);
    app.product_detail_status_var.set(ui_text("Kategori değişti • kategori alanları yeniden yükleniyor."));
    _load_product_category_fields_async_for_app(app, product_id, chosen->id, true);
}

void _render_product_manual_collections_for_app(ManagerApp& app) {
    ProductEditor* editor = app.product_editor;
    if (!editor) return;
    QListWidget* list = editor->product_manual_collections_list;
    // The list and product_manual_collection_row_ids are cleared and filled together: the id at
    // index n belongs to list row n. Removal relies on this match, so any row added here needs an
    // id pushed as well.
    list->clear();
    app.product_manual_collection_row_ids.clear();
    const std::vector<std::string> selected(app.product_manual_collection_selected_ids.begin(),
                                            app.product_manual_collection_selected_ids.end());
    for (const auto& row : manual_collection_rows(selected, app.product_collection_choices.get())) {
        list->addItem(qs(row.title));
        app.product_manual_collection_row_ids.push_back(row.collection_id);
    }
    if (app.product_manual_collection_row_ids.empty()) {
        list->addItem(qs(ui_text("Bu ürün henüz manuel bir koleksiyonda değil.")));
        // The empty id keeps the placeholder row in step with the id list, and removal skips empty
        // ids, so selecting the placeholder removes nothing.
        app.product_manual_collection_row_ids.push_back("");
    }
}

void _choose_manual_collections_for_app(ManagerApp& app) {
    if (_selected_product_id_for_app(app).empty()) return;
    // Without the store's collections there is nothing to offer. The load is started and the
    // method returns; the dialog does not open by itself afterwards.
    if (!app.product_collection_choices_loaded) {
        _ensure_product_editor_detail_async_for_app(app);
        showinfo(&app, "Koleksiyonlar", "Koleksiyonlar yükleniyor. Birkaç saniye sonra tekrar deneyin.");
        return;
    }
    std::vector<ChoiceRow> offered;
    for (const auto& c : manual_collection_choices(app.product_collection_choices.get())) {
        const std::string id = json::get_string(c.get_object(), "id");
        // Collections the product already has are left out, so the dialog can only add. With A and
        // B selected out of A, B and C, only C is offered.
        if (app.product_manual_collection_selected_ids.count(id)) continue;
        const std::string title = json::get_string(c.get_object(), "title");
        offered.push_back({id, title.empty() ? id : title, {}});
    }
    if (offered.empty()) {
        showinfo(&app, "Koleksiyonlar", "Eklenebilecek başka manuel koleksiyon yok.");
        return;
    }
    ChoiceDialogLook look;
    look.title = "Koleksiyon Ekle";
    look.width = 620;
    look.height = 560;
    look.prompt = "Ürünün ekleneceği koleksiyonları seç.";
    look.note = "Birden fazla koleksiyon seçebilirsin. Otomatik koleksiyonlar burada gösterilmez.";
    look.accept_text = "Seçimi Uygula";
    look.several = true;
    look.accept_empty = true;
    const auto marked = run_choice_dialog(&app, look, std::move(offered));
    if (!marked) return;
    // The marked ids join the existing selection instead of replacing it. A cancelled dialog has
    // already returned above and leaves the set untouched.
    for (const auto& id : *marked) app.product_manual_collection_selected_ids.insert(id);
    collection_choice_changed(app);
}

void _remove_selected_manual_collections_for_app(ManagerApp& app) {
    ProductEditor* editor = app.product_editor;
    if (!editor || _selected_product_id_for_app(app).empty()) return;
    // The ids are gathered before anything changes, because the redraw at the end clears both the
    // list items and the row ids that this loop reads.
    std::vector<std::string> ids;
    for (const QListWidgetItem* item : editor->product_manual_collections_list->selectedItems()) {
        const int row = editor->product_manual_collections_list->row(item);
        if (row < 0 || row >= static_cast<int>(app.product_manual_collection_row_ids.size())) continue;
        const std::string& id = app.product_manual_collection_row_ids[static_cast<std::size_t>(row)];
        if (!id.empty()) ids.push_back(id);
    }
    if (ids.empty()) return;
    for (const auto& id : ids) app.product_manual_collection_selected_ids.erase(id);
    collection_choice_changed(app);
}

void _open_selected_smart_collection_for_app(ManagerApp& app) {
    ProductEditor* editor = app.product_editor;
    if (!editor) return;
    const auto items = editor->product_smart_collections_tree->selectedItems();
    if (items.isEmpty()) {
        showinfo(&app, "Otomatik Koleksiyon", "Önce bir otomatik koleksiyon seçin.");
        return;
    }
    const std::string key = ss(items.front()->data(0, Qt::UserRole).toString());
    const auto mapped = app.product_smart_collection_row_map.find(key);
    // A row without an entry in the map uses its own key as the collection id.
    const std::string collection_id = mapped != app.product_smart_collection_row_map.end() ? mapped->second : key;
    app._select_nav(COLLECTIONS_SIDEBAR_ID);
    // The question about leaving a page with pending changes may keep the
    // products page; then the collections centre is left as it is.
    if (app._active_nav_target != COLLECTIONS_PAGE) return;
    // The id is captured by value because this function has returned by the time the timer fires.
    // Passing app as the context object cancels the call if the app is destroyed first.
    QTimer::singleShot(OPEN_COLLECTION_DELAY_MS, &app, [&app, collection_id] {
        open_collection_in_centre(app, collection_id);
    });
}

}  // namespace tessellor
