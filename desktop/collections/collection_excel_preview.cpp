/*
 * Shows the planned collection changes from an Excel workbook in a preview window, where rows can
 * be edited, dropped or staged as pending changes. The shared state is app.excel_plan: the preview
 * draws its rows from it, and both skipping and saving an edited row change the plan first and
 * then call rebuild() to redraw. An edit opens a row editor on one plan index, and its save turns
 * the row back into a plan item. Staging passes the whole plan to the pending collections,
 * refreshes the main window and closes the preview.
 */
#include "desktop/collections/collection_excel_preview.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_entries.h"
#include "catalog_core/collections/collection_workbook.h"
#include "catalog_core/collections/collection_workbook_review.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/unicode_text.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/store/tenant_guards.h"
#include "desktop/workbook/preview_rows_model.h"
#include "desktop/workbook/preview_window_parts.h"
#include "desktop/workbook/unit_wheel_tree_view.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <vector>

namespace tessellor {

namespace {

// The columns of the preview after status and changed fields: every label
// but the two reference columns.
const std::vector<std::string> PREVIEW_LABELS = {"Tip",         "Koleksiyon Adı", "Koleksiyon Açıklaması",
                                                 "SEO Başlığı", "SEO Meta Açıklaması", "URL Tanıtıcısı",
                                                 "Koleksiyon Görsel URL", "Eşleşme", "Koşullar"};

// Long text columns are wider in both windows (280 against 170 in the preview, 260 against 150 in
// the row editor), and this same test picks the fields edited over several lines.
bool is_long_column(const std::string& label) {
    return label == "Koşullar" || label == "SEO Meta Açıklaması" || label == "Koleksiyon Açıklaması";
}

// These columns are left out of PREVIEW_LABELS and are read-only in the row editor.
bool is_reference_column(const std::string& label) { return label == "Collection ID" || label == "Ürün Sayısı"; }

// Gives null for an index outside the plan, including the -1 of an empty selection, and for an
// entry that is not an object. The pointer leads into excel_plan itself, so erasing or replacing
// entries can invalidate it.
json::object* plan_item(ManagerApp& app, int index) {
    if (index < 0 || index >= static_cast<int>(app.excel_plan.size())) return nullptr;
    return app.excel_plan[static_cast<std::size_t>(index)].if_object();
}

// The status cell's colours: a changed collection, a new one, a new one whose
// title the shop already has.
constexpr const char* CHANGED_COLOUR = "#FFF2CC";
constexpr const char* CREATED_COLOUR = "#E2F0D9";
constexpr const char* TITLE_TAKEN_COLOUR = "#FCE4D6";

// The cells are pushed in column order: status, changed fields, then one per PREVIEW_LABELS entry.
// A new cell here needs a matching column in the model, or the later values shift under the wrong
// headings.
PreviewRow row_of(const json::object& item) {
    PreviewRow row;
    row.colour = tl_color(CHANGED_COLOUR);
    if (is_create_entry(item)) {
        // The taken title is looked at for new collections alone; it adds the warning sign,
        // another colour and a hint, but does not keep the row from being staged.
        const bool taken = json::get_bool(item, "title_taken");
        row.colour = tl_color(taken ? TITLE_TAKEN_COLOUR : CREATED_COLOUR);
        row.cells.push_back(qs(ui_text("YENİ") + (taken ? " ⚠" : "")));
        if (taken) row.hint = qs(ui_text("Mağazada aynı adlı bir koleksiyon var; bu satır yeni bir koleksiyon oluşturur."));
    } else {
        row.cells.push_back(qs(ui_text("excel.preview.changed")));
    }
    // Joins the labels of the changed fields, so two changes read "A, B". Diff entries that yield
    // no texts are passed over without leaving a stray comma.
    std::string fields;
    for (const auto& entry : json::get_array(item, "diff")) {
        const auto texts = change_row_texts(entry);
        if (!texts) continue;
        if (!fields.empty()) fields += ", ";
        fields += ui_text(texts->label);
    }
    row.cells.push_back(qs(fields));
    const json::object& source = json::get_object(item, "source_row");
    for (const auto& label : PREVIEW_LABELS) row.cells.push_back(qs(text::trim_space(json::get_string(source, label))));
    return row;
}

}  // namespace

// Every button and the list's edit action run through guard_callback, under the same error title.
// The edit button and the list share edit_selected().
CollectionExcelPreview::CollectionExcelPreview(ManagerApp& app) : QDialog(&app, Qt::Window), app_(app) {
    const auto guarded = [this](std::function<void()> fn) { return guard_callback(this, "Hata", std::move(fn)); };
    const PreviewFrame frame =
        start_preview_window(this, {"collectionExcelPreview", "Koleksiyon Excel • Önizleme", 1380, 720, 980, 520});
    count_label = frame.summary;

    model_ = new PreviewRowsModel(this, PREVIEW_LABELS, false);
    table = new UnitWheelTreeView(this);
    table->setObjectName("collectionExcelPreviewTable");
    table->setModel(model_);
    add_preview_list(this, frame.column, table, guarded([this] { edit_selected(); }));

    const PreviewButtons buttons =
        add_preview_buttons(this, frame.column, guarded([this] { edit_selected(); }), guarded([this] { skip_selected(); }),
                            guarded([this] { _stage_collection_excel_changes_for_app(app_, this); }));
    edit_btn = buttons.edit;
    skip_btn = buttons.skip;
    close_btn = buttons.close;
    stage_btn = buttons.stage;
    stage_btn->setObjectName("collectionExcelStage");
    // Has to come after count_label, model_ and table are set, because it fills the model and
    // writes the summary text.
    rebuild();
    std::vector<int> widths;
    // One width per PREVIEW_LABELS entry; the status and changed-fields columns are not in this
    // list.
    for (const auto& label : PREVIEW_LABELS) widths.push_back(is_long_column(label) ? 280 : 170);
    size_preview_columns(table, 210, widths);
}

// Gives -1 when nothing is selected, which the callers test before they use the row as an index
// into excel_plan.
int CollectionExcelPreview::selected_index() const {
    const auto rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

// An index outside the model gives an invalid QModelIndex, and the current selection then stays as
// it is.
void CollectionExcelPreview::select_index(int index) {
    const QModelIndex at = model_->index(index, 0);
    if (at.isValid()) {
        table->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

// Redraws everything from excel_plan, so it must be called after each change to the plan. Once the
// last entry is gone, the window closes and a notice appears instead of an empty table.
void CollectionExcelPreview::rebuild() {
    if (app_.excel_plan.empty()) {
        close();
        // The notice belongs to the main window, since this dialog has just been closed.
        showinfo(&app_, "Excel önizleme", "Shopify'a göre gerçek bir değişiklik bulunamadı.");
        return;
    }
    std::vector<PreviewRow> rows;
    std::size_t created = 0;
    for (const auto& item : app_.excel_plan) {
        if (!item.is_object()) continue;
        rows.push_back(row_of(item.get_object()));
        created += is_create_entry(item.get_object()) ? 1 : 0;
    }
    // The size is read before the rows are moved into the model. With 5 rows of which 2 are new,
    // the summary gets total 5, created 2 and changed 3.
    const std::size_t total = rows.size();
    model_->set_rows(std::move(rows));
    count_label->setText(qs(ui_text("runtime.collection_preview_count", {{"total", std::to_string(total)},
                                                                           {"created", std::to_string(created)},
                                                                           {"changed", std::to_string(total - created)}})));
}

void CollectionExcelPreview::edit_selected() {
    const int index = selected_index();
    if (index < 0) return;
    _edit_excel_preview_field(app_, index, this);
}

// Takes the row out of the plan only; the workbook and the pending changes are not touched here.
// Skipping the last row makes rebuild() close the window.
void CollectionExcelPreview::skip_selected() {
    const int index = selected_index();
    if (index < 0 || index >= static_cast<int>(app_.excel_plan.size())) return;
    app_.excel_plan.erase(app_.excel_plan.begin() + index);
    rebuild();
}

namespace {

// Falls back to an empty title when the index has no plan item.
std::string row_editor_title(ManagerApp& app, int index) {
    const json::object* item = plan_item(app, index);
    return ui_text(item ? json::get_string(*item, "title") : std::string());
}

RowEditorLook row_editor_look() {
    return {.object_name = "collectionRowEditor",
            .table_name = "collectionRowEditorTable",
            .hint = "excel.preview.row_editor_hint",
            .width = 1220,
            .height = 360,
            .minimum_width = 850,
            .minimum_height = 300,
            .columns = &COLLECTION_EXCEL_COLUMNS,
            .column_width = [](const std::string& label) { return is_long_column(label) ? 260 : 150; },
            .editable = [](const std::string& label) { return !is_reference_column(label); },
            .read_only_text = "runtime.readonly_reference_field",
            .several_lines = is_long_column,
            .trim_before_edit = true,
            .save_first = false,
            .tall_row = false};
}

}  // namespace

CollectionRowEditor::CollectionRowEditor(ManagerApp& app, int index, CollectionExcelPreview* preview)
    : WorkbookRowEditor(app, preview, row_editor_title(app, index), row_editor_look(), plan_item(app, index)),
      index_(index),
      preview_(preview) {}

// Returns false and leaves the editor open, with the plan unchanged, if the row cannot be turned
// into a plan item.
bool CollectionRowEditor::save() {
    std::optional<CollectionPlanItem> item;
    try {
        item = _excel_row_to_plan(row_, left_out_, app_.collection_by_id);
    } catch (const std::exception& e) {
        showerror(this, "Düzenleme", e.what());
        return false;
    }
    if (index_ >= 0 && index_ < static_cast<int>(app_.excel_plan.size())) {
        // No item means the edited row leaves nothing to change, so its entry is dropped from the
        // plan.
        if (!item) app_.excel_plan.erase(app_.excel_plan.begin() + index_);
        else {
            const json::object& old = app_.excel_plan[static_cast<std::size_t>(index_)].as_object();
            // The new item is built from the row, so the old entry's pending key is carried over
            // by hand. This must happen before the assignment below, which overwrites the object
            // that old refers to.
            if (const auto* key = json::find(old, "_pending_key")) (*item)["_pending_key"] = *key;
            app_.excel_plan[static_cast<std::size_t>(index_)] = std::move(*item);
        }
    }
    close();
    if (preview_) preview_->rebuild();
    return true;
}

// Closes an earlier preview first, even when the plan turns out to be empty and no new window is
// opened. Returns null in that case.
CollectionExcelPreview* _show_excel_preview(ManagerApp& app) {
    if (app.collection_excel_preview) app.collection_excel_preview->close();
    if (app.excel_plan.empty()) {
        showinfo(&app, "Excel önizleme", "Shopify'a göre gerçek bir değişiklik bulunamadı.");
        return nullptr;
    }
    auto* preview = new CollectionExcelPreview(app);
    app.collection_excel_preview = preview;
    preview->show();
    return preview;
}

CollectionRowEditor* _edit_excel_preview_field(ManagerApp& app, int index, CollectionExcelPreview* preview) {
    if (!plan_item(app, index)) return nullptr;
    auto* editor = new CollectionRowEditor(app, index, preview);
    editor->show();
    return editor;
}

// An empty plan ends this silently, and a failed shop check leaves both plan and preview as they
// were. The list and pending display are refreshed after staging so that they show the new
// entries.
void _stage_collection_excel_changes_for_app(ManagerApp& app, QWidget* preview) {
    if (app.excel_plan.empty()) return;
    if (!_require_verified_shop_for_change(app, preview)) return;
    const std::size_t count = stage_collection_excel_plan(app.collection_pending, app.excel_plan, app.collection_by_id);
    refresh_collection_list(app);
    _update_pending_collection_ui(app);
    if (preview) preview->close();
    // Parented to the main window because the preview is closed by now; the count is the one
    // staging returned, not the size of the plan.
    showinfo(&app, "Koleksiyon Excel", ui_text("excel.preview.staged", {{"count", std::to_string(count)}}));
}

}  // namespace tessellor
