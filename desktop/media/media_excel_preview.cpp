#include "desktop/media/media_excel_preview.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_workbook.h"
#include "catalog_core/media/media_workbook_review.h"
#include "catalog_core/text/unicode_text.h"
#include "desktop/changes/excel_preview_help.h"
#include "desktop/media/media_state.h"
#include "desktop/media/media_workbook.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/workbook/preview_cell_editor.h"
#include "desktop/workbook/preview_window_parts.h"
#include "desktop/workbook/unit_wheel_tree_view.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tessellor {

namespace {

constexpr const char* TITLE = "Görsel Excel";

// The row's cells the preview shows after status and changed fields, with
// their widths.
struct PreviewColumn {
    const char* label;
    int width;
};
const PreviewColumn PREVIEW_COLUMNS[] = {
    {"Ürün", 260}, {"Dosya Adı", 260}, {"ALT Metni", 330}, {"Görsel URL", 330}, {"Dosya Durumu", 160},
};

bool is_editable(const std::string& label) { return label == "Dosya Adı" || label == "ALT Metni"; }
bool is_wide(const std::string& label) { return label == "Ürün" || label == "Görsel URL" || label == "ALT Metni"; }

json::object* review_item(ManagerApp& app, int index) {
    if (index < 0 || index >= static_cast<int>(app.media_excel_review.size())) return nullptr;
    return app.media_excel_review[static_cast<std::size_t>(index)].if_object();
}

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
    if (preview) preview->close();
    _show_media_preview(app);
}

}  // namespace

// The changed review items as rows: status, changed fields, the row's cells.
class MediaPreviewModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void set_rows(std::vector<std::vector<QString>> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(std::size(PREVIEW_COLUMNS)) + 2;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        if (role == Qt::DisplayRole) {
            return rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
        }
        if (role == Qt::BackgroundRole) return QBrush(tl_color("#FFF2CC"));
        if (role == Qt::TextAlignmentRole && index.column() == 0) return QVariant(Qt::AlignCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section == 0) return qs(ui_text("Durum"));
        if (section == 1) return qs(ui_text("excel.preview.changed_fields"));
        return qs(ui_text(PREVIEW_COLUMNS[section - 2].label));
    }

private:
    std::vector<std::vector<QString>> rows_;
};

MediaExcelPreview::MediaExcelPreview(ManagerApp& app) : QDialog(&app, Qt::Window), app_(app) {
    setObjectName("mediaExcelPreview");
    setWindowTitle(qs(ui_text("Görsel Excel • Önizleme")));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1420, 720);
    setMinimumSize(1020, 520);
    const auto guarded = [this](std::function<void()> fn) { return guard_callback(this, "Hata", std::move(fn)); };

    std::vector<std::vector<QString>> rows;
    std::size_t fields = 0;
    for (std::size_t i = 0; i < app.media_excel_review.size(); ++i) {
        const json::object* item = app.media_excel_review[i].if_object();
        if (!item || !media_item_changed(*item)) continue;
        fields += media_item_changed_fields(*item);
        indices_.push_back(static_cast<int>(i));
        const json::object& source = json::get_object(*item, "source_row");
        std::vector<QString> cells = {qs(ui_text("excel.preview.changed")), qs(changed_labels(*item))};
        for (const auto& column : PREVIEW_COLUMNS) cells.push_back(qs(text::trim_space(json::get_string(source, column.label))));
        rows.push_back(std::move(cells));
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    summary_label = add_preview_heading(this, column);
    summary_label->setText(qs(ui_text("excel.preview.media_summary", {{"count", std::to_string(indices_.size())},
                                                                       {"fields", std::to_string(fields)}})));

    auto* content = new QWidget(this);
    auto* content_row = new QHBoxLayout(content);
    content_row->setContentsMargins(0, 0, 0, 0);
    model_ = new MediaPreviewModel(this);
    model_->set_rows(std::move(rows));
    table = new UnitWheelTreeView(content);
    table->setObjectName("mediaExcelPreviewTable");
    table->setModel(model_);
    configure_preview_list(table);
    table->header()->resizeSection(0, 90);
    table->header()->resizeSection(1, 210);
    for (std::size_t i = 0; i < std::size(PREVIEW_COLUMNS); ++i) {
        table->header()->resizeSection(static_cast<int>(i) + 2, PREVIEW_COLUMNS[i].width);
    }
    QObject::connect(table, &QTreeView::doubleClicked, this, guarded([this] { edit_selected(); }));
    content_row->addWidget(table, 1);
    _excel_preview_help_box(content);
    column->addWidget(content, 1);

    const PreviewButtons buttons =
        add_preview_buttons(this, column, guarded([this] { edit_selected(); }), guarded([this] { skip_selected(); }),
                            guarded([this] { stage_media_excel_changes(app_, this); }));
    edit_btn = buttons.edit;
    skip_btn = buttons.skip;
    close_btn = buttons.close;
    stage_btn = buttons.stage;
    stage_btn->setObjectName("mediaExcelStage");
    stage_btn->setEnabled(!app.media_excel_plan.empty());
}

int MediaExcelPreview::selected_index() const {
    const auto rows = table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    const int row = rows.front().row();
    return row >= 0 && row < static_cast<int>(indices_.size()) ? indices_[static_cast<std::size_t>(row)] : -1;
}

void MediaExcelPreview::select_index(int review_index) {
    const auto found = std::find(indices_.begin(), indices_.end(), review_index);
    if (found == indices_.end()) return;
    const QModelIndex at = model_->index(static_cast<int>(found - indices_.begin()), 0);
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
    const std::string id = json::get_string(*item, "id");
    app_.media_excel_review.erase(app_.media_excel_review.begin() + index);
    try {
        _rebuild_media_excel_plan(app_);
    } catch (const std::exception& e) {
        // A remaining row no longer passes (the images changed meanwhile):
        // the plan keeps what it had, without the skipped row.
        json::array kept;
        for (const auto& plan : app_.media_excel_plan) {
            if (!plan.is_object() || json::get_string(plan.get_object(), "id") != id) kept.push_back(plan);
        }
        app_.media_excel_plan = std::move(kept);
        showerror(this, TITLE, e.what());
    }
    close();
    if (!app_.media_excel_plan.empty()) _show_media_preview(app_);
    else showinfo(&app_, TITLE, "excel.preview.none_left");
}

MediaRowEditor::MediaRowEditor(ManagerApp& app, int index, MediaExcelPreview* preview)
    : QDialog(preview ? static_cast<QWidget*>(preview) : &app, Qt::Window), app_(app), index_(index), preview_(preview) {
    setObjectName("mediaRowEditor");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    const json::object* item = review_item(app, index);
    std::string title = item ? json::get_string(*item, "title") : std::string();
    if (title.empty()) title = ui_text("Görsel");
    setWindowTitle(qs(title + " • " + ui_text("Excel Satırı")));
    resize(1200, 350);
    setMinimumSize(850, 290);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->addWidget(text_label(this, ui_text("excel.preview.media_row_editor_hint"), TL_TEXT, nullptr, 11, true));
    table = new QTableWidget(1, static_cast<int>(MEDIA_EXCEL_COLUMNS.size()), this);
    table->setObjectName("mediaRowEditorTable");
    for (std::size_t c = 0; c < MEDIA_EXCEL_COLUMNS.size(); ++c) {
        const std::string& label = MEDIA_EXCEL_COLUMNS[c].label;
        auto* heading = new QTableWidgetItem(qs(ui_text(label)));
        heading->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setHorizontalHeaderItem(static_cast<int>(c), heading);
        table->setColumnWidth(static_cast<int>(c), is_wide(label) ? 300 : 180);
    }
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->horizontalHeader()->setStretchLastSection(false);
    table->verticalHeader()->setVisible(false);
    table->setRowHeight(0, table->fontMetrics().lineSpacing() * 3 + 8);
    QObject::connect(table, &QTableWidget::cellDoubleClicked, this,
                     [this](int, int c) { guard_callback(this, "Düzenleme", [this, c] { edit_cell(c); })(); });
    column->addWidget(table, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    save_btn = make_button(this, "common.save", guard_callback(this, "Düzenleme", [this] { save(); }), "Primary.TButton");
    cancel_btn = make_button(this, "common.cancel", [this] { close(); });
    buttons->addWidget(save_btn);
    buttons->addWidget(cancel_btn);
    column->addLayout(buttons);
    if (item) {
        row_ = json::get_object(*item, "source_row");
        left_out_ = json::get_array(*item, "left_out");
    }
    show_row();
}

void MediaRowEditor::show_row() {
    for (std::size_t c = 0; c < MEDIA_EXCEL_COLUMNS.size(); ++c) {
        const std::string text = text::trim_space(json::get_string(row_, MEDIA_EXCEL_COLUMNS[c].label));
        table->setItem(0, static_cast<int>(c), new QTableWidgetItem(qs(text)));
    }
}

void MediaRowEditor::edit_cell(int column) {
    if (column < 0 || column >= static_cast<int>(MEDIA_EXCEL_COLUMNS.size())) return;
    const std::string& label = MEDIA_EXCEL_COLUMNS[static_cast<std::size_t>(column)].label;
    if (!is_editable(label)) {
        showinfo(this, "common.readonly", ui_text("excel.preview.readonly_field", {{"field", ui_text(label)}}));
        return;
    }
    const std::optional<std::string> edited =
        _ask_preview_edit(app_, this, ui_text(label), json::get_string(row_, label), label == "ALT Metni");
    if (!edited) return;
    row_[label] = *edited;
    json::array left_out;
    for (const auto& l : left_out_) {
        if (json::text_of(l) != label) left_out.push_back(l);  // a typed value is an edit
    }
    left_out_ = std::move(left_out);
    show_row();
}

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
    if (!review_item(app_, index_)) {
        close();
        return false;
    }
    app_.media_excel_review[static_cast<std::size_t>(index_)] = std::move(item);
    std::string rebuild_error;
    try {
        _rebuild_media_excel_plan(app_);
    } catch (const std::exception& e) {
        rebuild_error = e.what();
    }
    close();
    reopen_preview(app_, preview_);
    if (!rebuild_error.empty()) showerror(&app_, TITLE, rebuild_error);
    return true;
}

MediaExcelPreview* _show_media_preview(ManagerApp& app) {
    if (app.media_excel_preview) app.media_excel_preview->close();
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
