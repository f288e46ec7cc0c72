// The image workbook load: the rows read and reviewed against the stored
// images on a worker behind the busy window, the review and plan installed
// on the window thread, then the preview; and the staging of the plan.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_workbook.h"
#include "catalog_core/media/media_workbook_review.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/media/media_centre.h"
#include "desktop/media/media_excel_preview.h"
#include "desktop/media/media_workbook.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/store/tenant_guards.h"
#include "desktop/workbook/workbook_task_report.h"

#include <algorithm>
#include <memory>

namespace tessellor {
namespace {

constexpr const char* TITLE = "Görsel Excel";
constexpr std::size_t ROWS_PER_CHECK = 40;

// The review items of the rows that change something (the others are
// skipped before any check of a change); the first refused row throws.
json::array review_rows(const std::filesystem::path& path, const RecordMap& stored, const WorkbookTaskReport& report) {
    report.control->checkpoint();
    report(12, ui_text("Excel dosyası açılıyor…"));
    const std::vector<LabelledExcelRow> rows = read_media_xlsx(path);
    json::array items;
    const std::size_t n = rows.size();
    for (std::size_t i = 1; i <= n; ++i) {
        if (i == 1 || i % ROWS_PER_CHECK == 0) {
            report.control->checkpoint();
            report(15 + static_cast<double>(75 * i / std::max<std::size_t>(n, 1)),
                   ui_text("runtime.image_rows_comparing", {{"done", std::to_string(i)}, {"total", std::to_string(n)}}));
        }
        json::object item = media_review_item(review_row_of(rows[i - 1]), stored);
        if (media_item_changed(item)) items.push_back(std::move(item));
    }
    report.control->checkpoint();
    return items;
}

void finish_load(ManagerApp& app, const WorkbookTaskReport& report, const TenantContext& context, json::array items,
                 json::array plan) {
    if (!_tenant_context_is_current_for_app(app, context)) {
        // Reviewed against the images of a store this window no longer shows.
        app.activity_update(report.row, "İPTAL", "İşlem kullanıcı tarafından iptal edildi.", "—");
        _busy_progress_close_for_app(app, report.control);
        return;
    }
    app.media_excel_review = std::move(items);
    app.media_excel_plan = std::move(plan);
    app.activity_update(report.row, "TAMAMLANDI", "Excel farkları hazır", "100%");
    _busy_progress_close_for_app(app, report.control);
    _show_media_preview(app);
}

}  // namespace

void load_media_excel_changes(ManagerApp& app) {
    if (app.media_items.empty()) {
        showwarning(&app, "Görseller", "Önce ürün/görselleri yükleyin.");
        return;
    }
    const std::string path = askopenfilename(&app, TITLE, {{"Excel", "*.xlsx"}});
    if (path.empty()) return;
    const BusyControlPtr control =
        _busy_progress_start_for_app(app, "Excel Yükleniyor", "Görsel Excel dosyası okunuyor…", 5.0, true, true);
    const std::string row = app.activity_add(TITLE, "Excel okunuyor ve farklar hazırlanıyor", "İŞLENİYOR", "0%");
    const WorkbookTaskReport report{&app, control, row};
    const TenantContext context = _tenant_context_for_app(app);
    run_worker(app, WorkerErrorRoute{TITLE, row, control}, [&app, path, stored = app.media_by_id, report, context] {
        auto items = std::make_shared<json::array>(review_rows(path, stored, report));
        // The items were just reviewed: their plans are made the same way.
        auto plan = std::make_shared<json::array>(rebuild_media_excel_plan(*items, stored));
        post_to_window(app, [&app, report, context, items, plan] {
            finish_load(app, report, context, std::move(*items), std::move(*plan));
        });
    });
}

void _rebuild_media_excel_plan(ManagerApp& app) {
    json::array review = app.media_excel_review;
    json::array plan = rebuild_media_excel_plan(review, app.media_by_id);
    app.media_excel_review = std::move(review);
    app.media_excel_plan = std::move(plan);
}

void stage_media_excel_changes(ManagerApp& app, QWidget* preview) {
    if (app.media_excel_plan.empty()) return;
    if (!_require_verified_shop_for_change(app, preview)) return;
    const std::size_t count = stage_media_excel_plan(app.media_pending, app.media_excel_plan);
    if (preview) preview->close();
    _update_pending_controls(app, "media");
    refresh_media_list(app);
    showinfo(&app, TITLE, ui_text("runtime.media_excel_prepared", {{"count", std::to_string(count)}}));
}

}  // namespace tessellor
