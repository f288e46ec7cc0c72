/*
 * Sets up the shared plan change window for the product editor's plan by passing it a title,
 * object names, sizes and a function that translates row labels; creating and showing it is left
 * to the shared template.
 */
#include "desktop/products/editor/plan_preview_window.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/product_editor/category_field_edits.h"

namespace tessellor {
namespace {

// The label in the interface language; a category field keeps its name.
std::string shown_label(const std::string& label) {
    // Only the text after the prefix is put into the translated pattern, so the field's own name
    // is never looked up as interface text.
    if (label.starts_with(CATEGORY_FIELD_LABEL_PREFIX)) {
        return ui_text("Kategori bilgisi • {label}", {{"label", label.substr(CATEGORY_FIELD_LABEL_PREFIX.size())}});
    }
    return ui_text(label);
}

}  // namespace

PlanPreviewWindow::PlanPreviewWindow(QWidget* parent, const PendingPlan& plan)
    : PlanChangeWindow(parent, "productPlanPreview", plan,
                       {"Seçili Ürün • Değişiklik Önizleme", "productPlanChanges", 960, 520, 900, {170, 340, 380}, shown_label}) {}

PlanPreviewWindow* open_plan_preview_window(QWidget* parent, const PendingPlan& plan) {
    return open_plan_change_window<PlanPreviewWindow>(parent, plan);
}

}  // namespace tessellor
