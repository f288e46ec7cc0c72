/*
 * Shows the rows of the loaded workbook that change something and lets the user edit, skip or
 * stage them. The preview reads the review and the plan held by the window and builds its list
 * once, in the constructor; after a skip the plan is rebuilt on a worker and a new preview
 * replaces the old one. Staging merges the plan into the pending product changes and sends nothing
 * to the store. List rows and review items are numbered differently, so each row carries the
 * position of its item in the review.
 */
#include "desktop/products/product_excel_preview.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/pending/review_fields.h"
#include "catalog_core/products/product_excel_review.h"
#include "catalog_core/products/product_workbook_format.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/products/product_excel_load.h"
#include "desktop/products/product_excel_row_editor.h"
#include "desktop/products/product_list.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/store/tenant_guards.h"
#include "desktop/workbook/preview_rows_model.h"
#include "desktop/workbook/preview_window_parts.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tessellor {

// Positions in PRODUCT_EXCEL_COLUMNS, so each must be below its size. Position 0, the column the
// load takes the product id from, and position 5 are not shown. The order here sets the order of
// the headings, cells and widths alike.
const std::vector<int> PREVIEW_PRODUCT_COLUMNS = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11};

namespace {

constexpr const char* TITLE = "Ürün Excel";
constexpr const char* CHANGED_BACKGROUND = "#FFF2CC";

// The labels are compared exactly as written in PRODUCT_EXCEL_COLUMNS; a renamed column falls back
// to 170.
int column_width(const std::string& label) {
    if (label == "Ürün Adı") return 230;
    if (label == "Açıklama" || label == "SEO Meta Açıklaması") return 300;
    if (label == "Etiketler") return 250;
    if (label == "Shopify Kategori") return 320;
    return 170;
}

// A turn of the wheel moves the list by minus the floor of the delta over
// 120, in rows: a small turn downwards still moves one row.
class PreviewWheel : public QObject {
public:
    explicit PreviewWheel(QTreeView* list) : QObject(list), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
        const double delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // Rounding down treats the two directions differently: a delta of -30 gives floor(-0.25) =
        // -1 and moves one row down, while +30 gives 0 and does not move. Full steps are even:
        // +120 moves one row up, -120 one row down.
        const int units = -static_cast<int>(std::floor(delta / 120.0));
        QScrollBar* bar = list_->verticalScrollBar();
        bar->setValue(bar->value() + units);
        // Consumes the event; otherwise the list would also scroll by its own rule.
        return true;
    }

private:
    QTreeView* list_;
};

// True when a changed field would replace a formatted stored description by
// simple paragraphs.
bool replaces_rich_description(const ProductReviewItem& item) {
    // Both flags must be set on the same field: a formatted description that the workbook leaves
    // unchanged does not count.
    for (const auto& f : json::get_array(item, "fields")) {
        if (f.is_object() && json::get_bool(f.get_object(), "changed") && json::get_bool(f.get_object(), "replaces_rich_html")) {
            return true;
        }
    }
    return false;
}

// The labels of the preview's cells.
std::vector<std::string> preview_labels() {
    std::vector<std::string> labels;
    for (int column : PREVIEW_PRODUCT_COLUMNS) labels.push_back(PRODUCT_EXCEL_COLUMNS[static_cast<std::size_t>(column)].label);
    return labels;
}

// Unchanged items are left out, so positions shift: if only items 0 and 3 of the review changed,
// list rows 0 and 1 carry item 0 and item 3. Editing and skipping depend on that stored number.
std::vector<PreviewRow> preview_rows(const json::array& review) {
    std::vector<PreviewRow> rows;
    for (std::size_t i = 0; i < review.size(); ++i) {
        const ProductReviewItem& item = review[i].as_object();
        if (!review_item_changed(item)) continue;
        PreviewRow row;
        row.item = static_cast<int>(i);
        row.colour = tl_color(CHANGED_BACKGROUND);
        const bool rich_description = replaces_rich_description(item);
        if (rich_description) row.hint = qs(rich_description_note());
        row.cells = {qs(ui_text("excel.preview.changed")),
                     qs(review_item_changed_labels(item) + (rich_description ? " ⚠" : ""))};
        const json::object& cells = json::get_object(item, "source_row");
        for (const std::string& label : preview_labels()) {
            // A label missing from the source row still adds an empty cell, which keeps the later
            // cells under their own headings.
            const json::value* v = json::find(cells, label);
            row.cells.push_back(qs(v ? normalize_excel_text(*v) : std::string()));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::size_t changed_field_count(const json::array& review) {
    std::size_t n = 0;
    for (const auto& item : review) n += review_item_changed_count(item.as_object());
    return n;
}

}  // namespace

ProductExcelPreview::ProductExcelPreview(ManagerApp& app) : QWidget(&app, Qt::Window), app_(app) {
    // Wraps the commands in guard_callback, under this window's title, before they are connected
    // to the list and the buttons.
    const auto guarded = [this](std::function<void()> fn) { return guard_callback(this, TITLE, std::move(fn)); };
    const PreviewFrame frame = start_preview_window(this, {"productExcelPreview", "Ürün Excel • Önizleme", 1420, 740, 1020, 520});
    const json::array& review = app.product_excel_review;
    std::vector<PreviewRow> rows = preview_rows(review);
    summary = frame.summary;
    summary->setText(qs(ui_text("excel.preview.product_summary",
                                {{"count", std::to_string(rows.size())}, {"fields", std::to_string(changed_field_count(review))}})));
    // Rows that would lose a description's formatting are marked and named.
    if (std::any_of(rows.begin(), rows.end(), [](const PreviewRow& r) { return !r.hint.isEmpty(); })) {
        rich_note = text_label(this, "⚠ " + rich_description_note(), "#8a1c1c", nullptr, 9, false, 1300);
        rich_note->setWordWrap(true);
        frame.column->addWidget(rich_note);
    }

    model = new PreviewRowsModel(this, preview_labels(), true);
    model->set_rows(std::move(rows));
    list = new QTreeView(this);
    list->setObjectName("productExcelPreviewList");
    list->setModel(model);
    add_preview_list(this, frame.column, list, guarded([this] { edit_selected(); }));
    // Makes one unit of the scroll bar one row, which the wheel filter counts on.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    std::vector<int> widths;
    for (const std::string& label : preview_labels()) widths.push_back(column_width(label));
    // The widths follow the order of preview_labels; the extra 230 is passed apart from them
    // because the list starts with columns of its own.
    size_preview_columns(list, 230, widths);
    // Wheel events reach the viewport and not the view itself, so the filter sits there. The list
    // owns the filter as its parent.
    list->viewport()->installEventFilter(new PreviewWheel(list));

    const PreviewButtons buttons = add_preview_buttons(this, frame.column, guarded([this] { edit_selected(); }),
                                                       guarded([this] { skip_selected(); }), guarded([this] { stage(); }));
    edit_btn = buttons.edit;
    skip_btn = buttons.skip;
    close_btn = buttons.close;
    stage_btn = buttons.stage;
    // Nothing can be staged from an empty plan, and a new plan comes with a new preview, so
    // setting this once is enough.
    stage_btn->setEnabled(!app.product_excel_plan.empty());
}

// Translates the selected list row into its position in the review; -1 means nothing is selected.
int ProductExcelPreview::selected_item() const {
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    if (selected.isEmpty()) return -1;
    return model->rows()[static_cast<std::size_t>(selected.front().row())].item;
}

void ProductExcelPreview::edit_selected() {
    const int item = selected_item();
    if (item < 0) return;
    _edit_product_excel_row(app_, this, item);
}

void ProductExcelPreview::skip_selected() {
    const int item = selected_item();
    if (item < 0) return;
    // The item is erased from a copy. The window's review changes only when the rebuild succeeds,
    // so after an error this preview still matches it.
    json::array review = app_.product_excel_review;
    review.erase(review.begin() + item);
    // The callback captures the app and not this preview, which may be gone when the rebuild ends
    // and which the callback itself closes.
    ManagerApp& app = app_;
    _rebuild_product_excel_plan_in_background(app, std::move(review), this, [&app] {
        // Removing an item moves the later ones down by one, so old item 4 becomes item 3. The
        // list is therefore shown anew and not patched. With an empty plan the preview closes and
        // a message says so.
        if (!app.product_excel_plan.empty()) {
            _show_product_preview(app);
            return;
        }
        _close_product_previews(app);
        showinfo(&app, TITLE, "excel.preview.none_left");
    });
}

void ProductExcelPreview::stage() { stage_product_excel_changes(app_, this); }

namespace {

// The previews among the window's children (the class has no meta-object of
// its own, so it is told apart by its type).
std::vector<ProductExcelPreview*> previews_of(ManagerApp& app) {
    std::vector<ProductExcelPreview*> out;
    // Direct children are enough, because each preview is created with the app as its parent.
    for (QWidget* child : app.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* preview = dynamic_cast<ProductExcelPreview*>(child)) out.push_back(preview);
    }
    return out;
}

}  // namespace

ProductExcelPreview* _product_preview_for_app(ManagerApp& app) {
    for (auto* preview : previews_of(app)) {
        // A closed preview can remain a child for a moment until it is deleted, so only a visible
        // one counts as open.
        if (preview->isVisible()) return preview;
    }
    return nullptr;
}

void _close_product_previews(ManagerApp& app) {
    // A closed preview goes away once its own commands have returned.
    for (auto* open : previews_of(app)) open->close();
}

void _show_product_preview(ManagerApp& app) {
    // Old previews close first, even when nothing is left to show, because their rows point into a
    // review that may have been replaced.
    _close_product_previews(app);
    bool any = false;
    for (const auto& item : app.product_excel_review) any = any || review_item_changed(item.as_object());
    if (!any) {
        showinfo(&app, TITLE, "excel.preview.no_changes");
        return;
    }
    auto* preview = new ProductExcelPreview(app);
    preview->show();
}

void stage_product_excel_changes(ManagerApp& app, QWidget* preview) {
    if (app.product_excel_plan.empty()) return;
    // The shop check comes before the first merge, so a refusal leaves the pending changes
    // untouched.
    if (!_require_verified_shop_for_change(app, preview)) return;
    for (const auto& plan : app.product_excel_plan) {
        // Merges into the plans already pending, so changes staged earlier for other products
        // stay.
        if (plan.is_object()) merge_into_pending(app.product_pending, plan.get_object());
    }
    const std::size_t count = app.product_excel_plan.size();
    if (preview) {
        try {
            preview->close();
        } catch (...) {
            // The changes are staged whether or not the window closes.
        }
    }
    // The controls and the list are refreshed after the merge, so both show the pending changes as
    // they now stand.
    _update_pending_controls(app, "product");
    refresh_product_list(app);
    showinfo(&app, TITLE,
             ui_text("{count} ürünün değişiklikleri hazırlandı.\n\nShopify'a göndermek için üstteki 'Değişiklikleri "
                     "Shopify'a Uygula' düğmesini kullanın.",
                     {{"count", std::to_string(count)}}));
}

// Does the same as staging; despite the name it applies nothing to the store.
void apply_product_excel_changes(ManagerApp& app, QWidget* preview) { stage_product_excel_changes(app, preview); }

}  // namespace tessellor
