#include "desktop/products/editor/plan_preview_window.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/product_editor/category_field_edits.h"
#include "catalog_core/text/unicode_text.h"
#include "desktop/shell/column_fit.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessellor {
namespace {

constexpr std::size_t SHOWN_CHARACTERS = 1000;

// The first characters of a text (code points, never half of one).
std::string first_characters(const std::string& text) {
    if (text.size() <= SHOWN_CHARACTERS) return text;
    const std::u32string points = text::to_code_points(text);
    if (points.size() <= SHOWN_CHARACTERS) return text;
    std::string out;
    for (std::size_t i = 0; i < SHOWN_CHARACTERS; ++i) text::append_utf8(out, points[i]);
    return out;
}

// The label in the interface language; a category field keeps its name.
std::string shown_label(const std::string& label) {
    if (label.starts_with(CATEGORY_FIELD_LABEL_PREFIX)) {
        return ui_text("Kategori bilgisi • {label}", {{"label", label.substr(CATEGORY_FIELD_LABEL_PREFIX.size())}});
    }
    return ui_text(label);
}

}  // namespace

PlanPreviewWindow::PlanPreviewWindow(QWidget* parent, const PendingPlan& plan) : QWidget(parent, Qt::Window) {
    setObjectName("productPlanPreview");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qs(ui_text("Seçili Ürün • Değişiklik Önizleme")));
    resize(960, 520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    const std::string heading = json::get_string(plan, "title") + ui_text(" • Shopify'a henüz yazılmadı");
    column->addWidget(text_label(this, heading, TL_TEXT, nullptr, 12, true, 900));
    change_list = new QTreeWidget(this);
    change_list->setObjectName("productPlanChanges");
    change_list->setColumnCount(3);
    set_heading(change_list, 0, "Alan");
    set_heading(change_list, 1, "Mevcut");
    set_heading(change_list, 2, "Yeni");
    change_list->setRootIsDecorated(false);
    change_list->setWordWrap(true);
    fit_columns_to_width(change_list, {170, 340, 380});
    for (const auto& entry : json::get_array(plan, "diff")) {
        if (!entry.is_object()) continue;
        const json::object& e = entry.get_object();
        new QTreeWidgetItem(change_list, QStringList{qs(shown_label(json::get_string(e, "label"))),
                                                     qs(first_characters(json::get_string(e, "old"))),
                                                     qs(first_characters(json::get_string(e, "new")))});
    }
    column->addWidget(change_list, 1);
}

PlanPreviewWindow* open_plan_preview_window(QWidget* parent, const PendingPlan& plan) {
    auto* window = new PlanPreviewWindow(parent, plan);
    window->show();
    return window;
}

}  // namespace tessellor
