#include "desktop/collections/collection_excel_preview.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_entries.h"
#include "catalog_core/collections/collection_workbook.h"
#include "catalog_core/collections/collection_workbook_review.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/unicode_text.h"
#include "desktop/changes/excel_preview_help.h"
#include "desktop/workbook/preview_window_parts.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/store/tenant_guards.h"
#include "desktop/workbook/preview_cell_editor.h"
#include "desktop/workbook/unit_wheel_tree_view.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <array>
#include <vector>

namespace tessellor {

namespace {

// The columns of the preview after status and changed fields: every label
// but the two reference columns.
const std::vector<std::string> PREVIEW_LABELS = {"Tip",         "Koleksiyon Adı", "Koleksiyon Açıklaması",
                                                 "SEO Başlığı", "SEO Meta Açıklaması", "URL Tanıtıcısı",
                                                 "Koleksiyon Görsel URL", "Eşleşme", "Koşullar"};

bool is_long_column(const std::string& label) {
    return label == "Koşullar" || label == "SEO Meta Açıklaması" || label == "Koleksiyon Açıklaması";
}

bool is_reference_column(const std::string& label) { return label == "Collection ID" || label == "Ürün Sayısı"; }

json::object* plan_item(ManagerApp& app, int index) {
    if (index < 0 || index >= static_cast<int>(app.excel_plan.size())) return nullptr;
    return app.excel_plan[static_cast<std::size_t>(index)].if_object();
}


}  // namespace

// The plan items as rows: status, changed fields, the row's cells.
class CollectionPlanModel : public QAbstractTableModel {
public:
    enum Kind { changed, created, created_title_taken };
    struct Row {
        std::vector<QString> cells;
        Kind kind = changed;
        QString hint;  // the status cell's hover text
    };

    using QAbstractTableModel::QAbstractTableModel;

    void set_rows(std::vector<Row> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(PREVIEW_LABELS.size()) + 2;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const Row& row = rows_[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole) return row.cells[static_cast<std::size_t>(index.column())];
        if (role == Qt::BackgroundRole && index.column() == 0) {
            return QBrush(tl_color(row.kind == changed ? "#FFF2CC" : row.kind == created ? "#E2F0D9" : "#FCE4D6"));
        }
        if (role == Qt::TextAlignmentRole && index.column() == 0) return QVariant(Qt::AlignCenter);
        if (role == Qt::ToolTipRole && index.column() == 0 && !row.hint.isEmpty()) return row.hint;
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section == 0) return qs(ui_text("Durum"));
        if (section == 1) return qs(ui_text("excel.preview.changed_fields"));
        return qs(ui_text(PREVIEW_LABELS[static_cast<std::size_t>(section - 2)]));
    }

private:
    std::vector<Row> rows_;
};

namespace {

CollectionPlanModel::Row row_of(const json::object& item) {
    CollectionPlanModel::Row row;
    if (is_create_entry(item)) {
        const bool taken = json::get_bool(item, "title_taken");
        row.kind = taken ? CollectionPlanModel::created_title_taken : CollectionPlanModel::created;
        row.cells.push_back(qs(ui_text("YENİ") + (taken ? " ⚠" : "")));
        if (taken) row.hint = qs(ui_text("Mağazada aynı adlı bir koleksiyon var; bu satır yeni bir koleksiyon oluşturur."));
    } else {
        row.cells.push_back(qs(ui_text("excel.preview.changed")));
    }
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

CollectionExcelPreview::CollectionExcelPreview(ManagerApp& app) : QDialog(&app, Qt::Window), app_(app) {
    setObjectName("collectionExcelPreview");
    setWindowTitle(qs(ui_text("Koleksiyon Excel • Önizleme")));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1380, 720);
    setMinimumSize(980, 520);
    const auto guarded = [this](std::function<void()> fn) { return guard_callback(this, "Hata", std::move(fn)); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    count_label = add_preview_heading(this, column);

    auto* content = new QWidget(this);
    auto* content_row = new QHBoxLayout(content);
    content_row->setContentsMargins(0, 0, 0, 0);
    model_ = new CollectionPlanModel(this);
    table = new UnitWheelTreeView(content);
    table->setObjectName("collectionExcelPreviewTable");
    table->setModel(model_);
    configure_preview_list(table);
    QObject::connect(table, &QTreeView::doubleClicked, this, guarded([this] { edit_selected(); }));
    content_row->addWidget(table, 1);
    _excel_preview_help_box(content);
    column->addWidget(content, 1);

    const PreviewButtons buttons =
        add_preview_buttons(this, column, guarded([this] { edit_selected(); }), guarded([this] { skip_selected(); }),
                            guarded([this] { _stage_collection_excel_changes_for_app(app_, this); }));
    edit_btn = buttons.edit;
    skip_btn = buttons.skip;
    close_btn = buttons.close;
    stage_btn = buttons.stage;
    stage_btn->setObjectName("collectionExcelStage");
    rebuild();
    table->header()->resizeSection(0, 90);
    table->header()->resizeSection(1, 210);
    for (std::size_t i = 0; i < PREVIEW_LABELS.size(); ++i) {
        table->header()->resizeSection(static_cast<int>(i) + 2, is_long_column(PREVIEW_LABELS[i]) ? 280 : 170);
    }
}

int CollectionExcelPreview::selected_index() const {
    const auto rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void CollectionExcelPreview::select_index(int index) {
    const QModelIndex at = model_->index(index, 0);
    if (at.isValid()) {
        table->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void CollectionExcelPreview::rebuild() {
    if (app_.excel_plan.empty()) {
        close();
        showinfo(&app_, "Excel önizleme", "Shopify'a göre gerçek bir değişiklik bulunamadı.");
        return;
    }
    std::vector<CollectionPlanModel::Row> rows;
    std::size_t created = 0;
    for (const auto& item : app_.excel_plan) {
        if (!item.is_object()) continue;
        rows.push_back(row_of(item.get_object()));
        created += is_create_entry(item.get_object()) ? 1 : 0;
    }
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

void CollectionExcelPreview::skip_selected() {
    const int index = selected_index();
    if (index < 0 || index >= static_cast<int>(app_.excel_plan.size())) return;
    app_.excel_plan.erase(app_.excel_plan.begin() + index);
    rebuild();
}

CollectionRowEditor::CollectionRowEditor(ManagerApp& app, int index, CollectionExcelPreview* preview)
    : QDialog(preview ? static_cast<QWidget*>(preview) : &app, Qt::Window), app_(app), index_(index), preview_(preview) {
    setObjectName("collectionRowEditor");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    const json::object* item = plan_item(app, index);
    setWindowTitle(qs(ui_text(item ? json::get_string(*item, "title") : std::string()) + " • " +
                      ui_text("Excel Satırı")));
    resize(1220, 360);
    setMinimumSize(850, 300);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->addWidget(text_label(this, ui_text("excel.preview.row_editor_hint"), TL_TEXT, nullptr, 11, true));
    table = new QTableWidget(1, static_cast<int>(COLLECTION_EXCEL_COLUMNS.size()), this);
    table->setObjectName("collectionRowEditorTable");
    for (std::size_t c = 0; c < COLLECTION_EXCEL_COLUMNS.size(); ++c) {
        const std::string& label = COLLECTION_EXCEL_COLUMNS[c].label;
        auto* heading = new QTableWidgetItem(qs(ui_text(label)));
        heading->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setHorizontalHeaderItem(static_cast<int>(c), heading);
        table->setColumnWidth(static_cast<int>(c), is_long_column(label) ? 260 : 150);
    }
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(false);
    table->verticalHeader()->setVisible(false);
    QObject::connect(table, &QTableWidget::cellDoubleClicked, this,
                     [this](int, int c) { guard_callback(this, "Düzenleme", [this, c] { edit_cell(c); })(); });
    column->addWidget(table, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_btn = make_button(this, "common.cancel", [this] { close(); });
    save_btn = make_button(this, "common.save", guard_callback(this, "Düzenleme", [this] { save(); }), "Primary.TButton");
    buttons->addWidget(cancel_btn);
    buttons->addWidget(save_btn);
    column->addLayout(buttons);
    if (item) {
        row_ = json::get_object(*item, "source_row");
        left_out_ = json::get_array(*item, "left_out");
    }
    show_row();
}

void CollectionRowEditor::show_row() {
    const json::object& row = row_;
    for (std::size_t c = 0; c < COLLECTION_EXCEL_COLUMNS.size(); ++c) {
        const std::string text = text::trim_space(json::get_string(row, COLLECTION_EXCEL_COLUMNS[c].label));
        table->setItem(0, static_cast<int>(c), new QTableWidgetItem(qs(text)));
    }
}

void CollectionRowEditor::edit_cell(int column) {
    if (column < 0 || column >= static_cast<int>(COLLECTION_EXCEL_COLUMNS.size())) return;
    const std::string& label = COLLECTION_EXCEL_COLUMNS[static_cast<std::size_t>(column)].label;
    if (is_reference_column(label)) {
        showinfo(this, "common.readonly", ui_text("runtime.readonly_reference_field", {{"field", ui_text(label)}}));
        return;
    }
    const std::optional<std::string> edited = _ask_preview_edit(
        app_, this, ui_text(label), text::trim_space(json::get_string(row_, label)), is_long_column(label));
    if (!edited) return;
    row_[label] = *edited;
    json::array left_out;
    for (const auto& l : left_out_) {
        if (json::text_of(l) != label) left_out.push_back(l);  // a typed value is an edit
    }
    left_out_ = std::move(left_out);
    show_row();
}

bool CollectionRowEditor::save() {
    std::optional<CollectionPlanItem> item;
    try {
        item = _excel_row_to_plan(row_, left_out_, app_.collection_by_id);
    } catch (const std::exception& e) {
        showerror(this, "Düzenleme", e.what());
        return false;
    }
    if (index_ >= 0 && index_ < static_cast<int>(app_.excel_plan.size())) {
        if (!item) app_.excel_plan.erase(app_.excel_plan.begin() + index_);
        else {
            const json::object& old = app_.excel_plan[static_cast<std::size_t>(index_)].as_object();
            if (const auto* key = json::find(old, "_pending_key")) (*item)["_pending_key"] = *key;
            app_.excel_plan[static_cast<std::size_t>(index_)] = std::move(*item);
        }
    }
    close();
    if (preview_) preview_->rebuild();
    return true;
}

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

void _stage_collection_excel_changes_for_app(ManagerApp& app, QWidget* preview) {
    if (app.excel_plan.empty()) return;
    if (!_require_verified_shop_for_change(app, preview)) return;
    const std::size_t count = stage_collection_excel_plan(app.collection_pending, app.excel_plan, app.collection_by_id);
    refresh_collection_list(app);
    _update_pending_collection_ui(app);
    if (preview) preview->close();
    showinfo(&app, "Koleksiyon Excel", ui_text("excel.preview.staged", {{"count", std::to_string(count)}}));
}

}  // namespace tessellor
