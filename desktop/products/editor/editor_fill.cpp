// Building the product editor into the Product Center, filling it with the
// selected product, switching its pages, reloading it, and emptying it.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/record_overlay.h"
#include "catalog_core/product_editor/editor_fields.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/products/editor/product_editor.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/products/editor/product_editor_staging.h"
#include "desktop/products/product_center_page.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"

#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessellor {
namespace {

// The lists of the previous product go: collections, variants, category fields.
void clear_product_lists(ManagerApp& app) {
    // Both sets are emptied together, so they stay equal and no collection edit is seen. The
    // rendering below follows, as it draws from this state.
    app.product_manual_collection_selected_ids.clear();
    app.product_manual_collection_shown_ids.clear();
    app.product_smart_collection_row_map.clear();
    app.product_collections_ready_pid.clear();
    _render_product_manual_collections_for_app(app);
    if (ProductEditor* editor = app.product_editor) editor->product_smart_collections_tree->clear();
    _clear_product_variants_for_app(app);
    _clear_product_category_fields_for_app(app);
}

}  // namespace

// Creates the editor in the frame and registers the callbacks through which the rest of the app
// fills, resets and refreshes it. The callbacks hold app by reference, so app must outlive them.
void _build_product_editor_ui_for_app(ManagerApp& app, QWidget* frame) {
    QLayout* layout = frame->layout();
    if (!layout) layout = new QVBoxLayout(frame);
    auto* editor = new ProductEditor(app, frame);
    layout->addWidget(editor);
    // Set before the connecting and rendering calls, which find the editor through app.
    app.product_editor = editor;
    _connect_product_editor_lists_for_app(app);
    app.fill_product_editor = [&app](const RecordPtr& product, bool load_details) {
        _show_selected_product_in_editor_for_app(app, product, load_details);
    };
    app.discard_product_changes = [&app] { discard_product_changes(app); };
    app.after_product_apply_run = [&app](const std::vector<std::string>& written, const std::vector<std::string>& run) {
        _after_product_apply_run_for_app(app, written, run);
    };
    // The editor shows one store's product: a change of shop or account empties it.
    app.page_session_resets["product_editor"] = [&app] { _clear_product_editor_for_app(app); };
    // Brings the three lists to their empty state before a product is selected.
    _render_product_manual_collections_for_app(app);
    _clear_product_category_fields_for_app(app);
    _clear_product_variants_for_app(app);
}

// Wires the editor's widgets to their commands. The editor is the context object of each
// connection, so the connections end with it.
void _connect_product_editor_lists_for_app(ManagerApp& app) {
    ProductEditor* editor = app.product_editor;
    QObject::connect(editor->product_variant_tree, &QTreeWidget::itemSelectionChanged, editor,
                     guard_command(app, "Varyant", [&app] { _on_product_variant_select_for_app(app); }));
    // Shared by the double click on a field row and the edit button, so both take the same path.
    const auto edit_field = guard_command(app, "Kategoriye Özel Bilgi", [&app] { _edit_selected_category_metafield_for_app(app); });
    QObject::connect(editor->product_category_fields_tree, &QTreeWidget::itemDoubleClicked, editor, edit_field);
    QObject::connect(editor->edit_category_field_btn, &QPushButton::clicked, editor, edit_field);
    QObject::connect(editor->stage_variant_btn, &QPushButton::clicked, editor,
                     guard_command(app, "Varyant", [&app] { _stage_selected_variant_for_app(app); }));
    QObject::connect(editor->save_current_product_btn, &QPushButton::clicked, editor,
                     guard_command(app, "Ürün", [&app] { stage_current_product(app); }));
    QObject::connect(editor->preview_btn, &QPushButton::clicked, editor,
                     guard_command(app, "Ürün", [&app] { preview_current_product_changes(app); }));
    QObject::connect(editor->attach_media_btn, &QPushButton::clicked, editor,
                     guard_command(app, "Varyant Görseli", [&app] { _choose_variant_media_for_app(app); }));
}

// Fills the form at once from the record at hand; variants and collections follow from the cache
// or a worker when load_details is set.
void _show_selected_product_in_editor_for_app(ManagerApp& app, const RecordPtr& product, bool load_details) {
    if (!product || !app.product_editor) return;
    _fill_product_editor(app, *product);
    app.product_editor->save_current_product_btn->setEnabled(true);
    if (load_details) _ensure_product_editor_detail_async_for_app(app);
}

void _show_product_editor_page_for_app(ManagerApp& app, const std::string& key) {
    ProductEditor* editor = app.product_editor;
    // A key that raise_page() turns down starts no load.
    if (!editor || !editor->raise_page(key)) return;
    // These two pages need the detail. Once it is cached along with the choices, a page switch
    // shows it without another read.
    if (key == "catalog" || key == "variants") _ensure_product_editor_detail_async_for_app(app);
}

// Gives an empty id while there is no page, no selection keeper or no selected product; callers
// take that as nothing selected.
std::string _selected_product_id_for_app(const ManagerApp& app) {
    const ProductCenterPage* page = app.product_page;
    return page && page->selection ? page->selection->selected_id() : std::string();
}

void _fill_product_editor(ManagerApp& app, const json::object& product) {
    ProductEditor* editor = app.product_editor;
    if (!editor) return;
    const std::string id = json::get_string(product, "id");
    // The lists are emptied just when the product changes. Filling the same product again keeps
    // its rows and the collection marks not yet staged.
    if (id != app.product_editor_pid) {
        app.product_editor_pid = id;
        clear_product_lists(app);
    }
    editor->set_values(product_editor_fields(product));
    // Read back from the widgets, not taken from the record: edited_field_keys() later compares
    // this with another values() call, so a widget that alters a value does not look like an edit.
    app.product_editor_filled_fields = editor->values();
    app.product_editor_status_var.set("");
    app.product_detail_status_var.set(ui_text("Ürün ayrıntıları hazırlanıyor…"));
}

// Starts the selected product over from its stored record and staged changes. The cached detail
// and unstaged category field edits are dropped, and the detail is read again.
void reload_product_editor(ManagerApp& app) {
    const std::string id = _selected_product_id_for_app(app);
    if (id.empty()) return;
    const auto stored = app.product_by_id.find(id);
    if (stored == app.product_by_id.end() || !stored->second) return;
    app.product_editor_cache.erase(id);
    app.product_category_field_edits.erase(id);
    // Without a ready id the edited test in _apply_product_editor_detail_for_app() is false, so
    // collection marks not staged give way too.
    app.product_collections_ready_pid.clear();  // the detail read again shows the staged collections
    // The null check above covers this record; the staged changes are laid over it, so staged
    // values stay visible after a reload.
    _fill_product_editor(app, *_product_with_pending(stored->second, app.product_pending));
    _ensure_product_editor_detail_async_for_app(app, true);
}

// Empties the editor for a change of store.
void _clear_product_editor_for_app(ManagerApp& app) {
    // The loading marks go first, even without an editor: a mark left from the previous store
    // would hold back a load of the same id in the new one.
    app._product_detail_loading.clear();
    app._category_fields_loading.clear();
    app.product_editor_pid.clear();
    ProductEditor* editor = app.product_editor;
    if (!editor) return;
    clear_product_lists(app);
    editor->set_values(ProductEditorFields{});
    app.product_editor_filled_fields = editor->values();
    // Stays disabled until _show_selected_product_in_editor_for_app() fills in a product.
    editor->save_current_product_btn->setEnabled(false);
    app.product_editor_status_var.set("");
    app.product_detail_status_var.set(ui_text("Ürün seçildiğinde varyantlar ve koleksiyonlar yüklenir."));
}

}  // namespace tessellor
