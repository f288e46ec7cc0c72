// Discarding every staged product change, after the merchant confirms.
#include "catalog_core/i18n/ui_text.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/products/editor/product_editor_ops.h"
#include "desktop/products/editor/product_editor_staging.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"

namespace tessellor {

// Does nothing when no change is staged or the question is declined. Otherwise the Excel plan and
// its review are emptied along with the staged changes.
void discard_product_changes(ManagerApp& app) {
    if (app.product_pending.empty()) return;
    const std::string question =
        ui_text("{count} üründeki bekleyen değişiklikler silinsin mi?", {{"count", std::to_string(app.product_pending.size())}}) +
        "\n\n" + ui_text("Shopify'da hiçbir şey değişmeyecek.");
    if (!askyesno(&app, "Değişikliklerden Vazgeç", question)) return;
    app.product_pending = {};
    app.product_excel_plan = {};
    app.product_excel_review = {};
    _update_pending_controls(app, "product");
    if (app.hooks.refresh_product_list) app.hooks.refresh_product_list();
    // Comes after the staged changes are emptied: the reload lays product_pending over the stored
    // record and would otherwise show the discarded values again.
    reload_product_editor(app);
}

}  // namespace tessellor
