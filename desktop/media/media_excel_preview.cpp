/*
 * Shows the changed items of app.media_excel_review in a table and lets the user correct, skip or
 * stage them. The constructor filters the review and keeps, for each table row, the item's index
 * in the full review; editing and skipping go through that mapping. Skipping a row or saving the
 * row editor changes the review, then rebuilds app.media_excel_plan. After that the preview closes
 * and, where something is left to show, a new one opens, because the old rows and indices no
 * longer fit. Staging is handed to stage_media_excel_changes.
 */
#include "desktop/media/media_excel_preview.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_workbook.h"
#include "catalog_core/media/media_workbook_review.h"
#include "catalog_core/text/unicode_text.h"
#include "desktop/media/media_state.h"
#include "desktop/media/media_workbook.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/workbook/preview_rows_model.h"
#include "desktop/workbook/preview_window_parts.h"
#include "desktop/workbook/unit_wheel_tree_view.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace tessellor {

namespace {

constexpr const char* TITLE = "Görsel Excel";
constexpr const char* CHANGED_COLOUR = "#FFF2CC";

// The row's cells the preview shows after status and changed fields, with
// their widths.
struct PreviewColumn {
    const char* label;
    int width;
};
// Each label is both a column heading and the key looked up in an item's source_row, so rewording
// one here also changes which value is read.
const PreviewColumn PREVIEW_COLUMNS[] = {
    {"Ürün", 260}, {"Dosya Adı", 260}, {"ALT Metni", 330}, {"Görsel URL", 330}, {"Dosya Durumu", 160},
};

bool is_editable(const std::string& label) { return label == "Dosya Adı" || label == "ALT Metni"; }
bool is_wide(const std::string& label) { return label == "Ürün" || label == "Görsel URL" || label == "ALT Metni"; }

// Gives nullptr for an index out of range, including the -1 of selected_index, and for an entry
// that is not an object. The pointer goes into app.media_excel_review, so it must not be used once
// that array is erased from or replaced.
json::object* review_item(ManagerApp& app, int index) {
    if (index < 0 || index >= static_cast<int>(app.media_excel_review.size())) return nullptr;
    return app.media_excel_review[static_cast<std::size_t>(index)].if_object();
}

// Joins the labels of the fields flagged as changed, each translated on its own: labels A and B
// give "A, B", and no changed field gives an empty string.
std::string changed_labels(const json::object& item) {
    std::string out;
    for (const auto& field : json::get_array(item, "fields")) {
        if (!field.is_object() || !json::get_bool(field.get_object(), "changed")) continue;
        if (!out.empty()) out += ", ";
        out += ui_text(json::get_string(field.get_object(), "label"));
    }
    return out;
}

// Closes the preview and opens a fresh one over the review of now.
void reopen_preview(ManagerApp& app, MediaExcelPreview* preview) {
    // With no changed item left, _show_media_preview puts up its no-change box instead of a
    // window.
    if (preview) preview->close();
    _show_media_preview(app);
}

}  // namespace

MediaExcelPreview::MediaExcelPreview(ManagerApp& app) : QDialog(&app, Qt::Window), app_(app) {
    const auto guarded = [this](std::function<void()> fn) { return guard_callback(this, "Hata", std::move(fn)); };

    std::vector<PreviewRow> rows;
    std::size_t fields = 0;
    for (std::size_t i = 0; i < app.media_excel_review.size(); ++i) {
        const json::object* item = app.media_excel_review[i].if_object();
        if (!item || !media_item_changed(*item)) continue;
        fields += media_item_changed_fields(*item);
        // Items without a change get no row, so the two numberings part: when review items 0, 2
        // and 5 are changed, indices_ holds {0, 2, 5} and table row 1 stands for review index 2.
        // Both lists must grow together in this loop.
        indices_.push_back(static_cast<int>(i));
        const json::object& source = json::get_object(*item, "source_row");
        PreviewRow row;
        row.cells = {qs(ui_text("excel.preview.changed")), qs(changed_labels(*item))};
        row.colour = tl_color(CHANGED_COLOUR);
        // These cells come after the status and changed-fields cells and follow the order of
        // PREVIEW_COLUMNS, as do the labels and widths gathered below.
        for (const auto& column : PREVIEW_COLUMNS) row.cells.push_back(qs(text::trim_space(json::get_string(source, column.label))));
        rows.push_back(std::move(row));
    }

    const PreviewFrame frame = start_preview_window(this, {"mediaExcelPreview", "Görsel Excel • Önizleme", 1420, 720, 1020, 520});
    summary_label = frame.summary;
    summary_label->setText(qs(ui_text("excel.preview.media_summary", {{"count", std::to_string(indices_.size())},
                                                                       {"fields", std::to_string(fields)}})));

    std::vector<std::string> labels;
    std::vector<int> widths;
    for (const auto& column : PREVIEW_COLUMNS) {
        labels.push_back(column.label);
        widths.push_back(column.width);
    }
    model_ = new PreviewRowsModel(this, std::move(labels), true);
    model_->set_rows(std::move(rows));
    table = new UnitWheelTreeView(this);
    table->setObjectName("mediaExcelPreviewTable");
    table->setModel(model_);
    add_preview_list(this, frame.column, table, guarded([this] { edit_selected(); }));
    size_preview_columns(table, 210, widths);

    const PreviewButtons buttons =
        add_preview_buttons(this, frame.column, guarded([this] { edit_selected(); }), guarded([this] { skip_selected(); }),
                            guarded([this] { stage_media_excel_changes(app_, this); }));
    edit_btn = buttons.edit;
    skip_btn = buttons.skip;
    close_btn = buttons.close;
    stage_btn = buttons.stage;
    stage_btn->setObjectName("mediaExcelStage");
    // Set once, from the plan as it is now; a plan that changes later shows on this button only
    // when the preview is opened anew.
    stage_btn->setEnabled(!app.media_excel_plan.empty());
}

// Maps the first selected table row to its review index by position, which holds only while the
// model keeps the row order given at construction.
int MediaExcelPreview::selected_index() const {
    const auto rows = table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    const int row = rows.front().row();
    return row >= 0 && row < static_cast<int>(indices_.size()) ? indices_[static_cast<std::size_t>(row)] : -1;
}

void MediaExcelPreview::select_index(int review_index) {
    const auto found = std::find(indices_.begin(), indices_.end(), review_index);
    if (found == indices_.end()) return;
    // The position in indices_ is the table row: with {0, 2, 5}, review index 5 selects row 2.
    const QModelIndex at = model_->index(static_cast<int>(found - indices_.begin()), 0);
    // The Rows flag takes the whole row, which selectedRows() needs before it reports the row to
    // selected_index.
    table->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void MediaExcelPreview::edit_selected() {
    const int index = selected_index();
    if (index >= 0) _edit_media_preview_row(app_, index, this);
}

void MediaExcelPreview::skip_selected() {
    const int index = selected_index();
    json::object* item = review_item(app_, index);
    if (!item) return;
    // Copied before the erase, because item points into the array and dangles afterwards, while
    // the catch block still needs the id.
    const std::string id = json::get_string(*item, "id");
    // Later items move down by one here: once review index 2 is gone, the item at 5 sits at 4
    // while indices_ still says 5. That is why the window closes below instead of dropping a
    // single row.
    app_.media_excel_review.erase(app_.media_excel_review.begin() + index);
    try {
        _rebuild_media_excel_plan(app_);
    } catch (const std::exception& e) {
        // A remaining row no longer passes (the images changed meanwhile):
        // the plan keeps what it had, without the skipped row.
        json::array kept;
        // Matched by id rather than by position; an entry that is not an object is kept.
        for (const auto& plan : app_.media_excel_plan) {
            if (!plan.is_object() || json::get_string(plan.get_object(), "id") != id) kept.push_back(plan);
        }
        app_.media_excel_plan = std::move(kept);
        showerror(this, TITLE, e.what());
    }
    close();
    // The plan decides here, not the review. The box belongs to the main window because this one
    // has just been closed.
    if (!app_.media_excel_plan.empty()) _show_media_preview(app_);
    else showinfo(&app_, TITLE, "excel.preview.none_left");
}

namespace {

// A free function because the base class constructor needs the title before index_ is set. A
// missing item or an empty title gives the translated "Görsel".
std::string row_editor_title(ManagerApp& app, int index) {
    const json::object* item = review_item(app, index);
    std::string title = item ? json::get_string(*item, "title") : std::string();
    return title.empty() ? ui_text("Görsel") : title;
}

RowEditorLook row_editor_look() {
    return {.object_name = "mediaRowEditor",
            .table_name = "mediaRowEditorTable",
            .hint = "excel.preview.media_row_editor_hint",
            .width = 1200,
            .height = 350,
            .minimum_width = 850,
            .minimum_height = 290,
            .columns = &MEDIA_EXCEL_COLUMNS,
            .column_width = [](const std::string& label) { return is_wide(label) ? 300 : 180; },
            .editable = is_editable,
            .read_only_text = "excel.preview.readonly_field",
            .several_lines = [](const std::string& label) { return label == "ALT Metni"; },
            .trim_before_edit = false,
            .save_first = true,
            .tall_row = true};
}

}  // namespace

MediaRowEditor::MediaRowEditor(ManagerApp& app, int index, MediaExcelPreview* preview)
    : WorkbookRowEditor(app, preview, row_editor_title(app, index), row_editor_look(), review_item(app, index)),
      index_(index),
      preview_(preview) {}

// First reviews the typed row into a local item, before the stored review is touched, then stores
// it and rebuilds the plan. A refused row leaves the editor open with its text; a failed rebuild
// still closes it and returns true.
bool MediaRowEditor::save() {
    json::object item;
    try {
        ReviewRow row;
        row.cells = row_;
        for (const auto& l : left_out_) row.left_out.insert(json::text_of(l));
        item = media_review_item(row, app_.media_by_id);
    } catch (const std::exception& e) {
        showerror(this, "Düzenleme", e.what());
        return false;
    }
    // The main window stays usable while the editor is open, so the review may have shrunk since;
    // an index that no longer exists closes the editor without storing anything.
    if (!review_item(app_, index_)) {
        close();
        return false;
    }
    app_.media_excel_review[static_cast<std::size_t>(index_)] = std::move(item);
    std::string rebuild_error;
    try {
        _rebuild_media_excel_plan(app_);
    } catch (const std::exception& e) {
        // Held back until the new preview is up, so that no window closes or opens behind the
        // message. The corrected row stays in the review.
        rebuild_error = e.what();
    }
    close();
    reopen_preview(app_, preview_);
    if (!rebuild_error.empty()) showerror(&app_, TITLE, rebuild_error);
    return true;
}

MediaExcelPreview* _show_media_preview(ManagerApp& app) {
    if (app.media_excel_preview) app.media_excel_preview->close();
    // The same test as in the constructor, so a preview that opens has at least one row.
    const bool any = std::any_of(app.media_excel_review.begin(), app.media_excel_review.end(), [](const json::value& v) {
        return v.is_object() && media_item_changed(v.get_object());
    });
    if (!any) {
        showinfo(&app, TITLE, "excel.preview.no_changes");
        return nullptr;
    }
    auto* preview = new MediaExcelPreview(app);
    app.media_excel_preview = preview;
    preview->show();
    return preview;
}

MediaRowEditor* _edit_media_preview_row(ManagerApp& app, int index, MediaExcelPreview* preview) {
    if (!review_item(app, index)) return nullptr;
    auto* editor = new MediaRowEditor(app, index, preview);
    editor->show();
    return editor;
}

}  // namespace tessellor
