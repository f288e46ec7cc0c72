// The collection workbook load: the rows read and compared with the stored
// collections on a worker behind the busy window, the question about entries
// staged on screen, then the preview.
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/collections/collection_workbook.h"
#include "catalog_core/collections/collection_workbook_review.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/collections/collection_excel_preview.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"

#include <algorithm>
#include <memory>

namespace tessellor {
namespace {

// Turns an edited collection workbook into app.excel_plan, the list of differences the preview
// shows. load_excel_changes copies the stored collections and the shop context, then a worker runs
// review_rows against that copy without touching the live maps. The items return to the window
// thread, where the context is checked again before finish_load installs the plan, asks about
// staged entries and opens the preview. Nothing is staged here.
const FileTypes XLSX_TYPES = {{"Excel Workbook", "*.xlsx"}};

// The rows that differ from the stored collections; the first refused row throws.
json::array review_rows(ManagerApp& app, const std::filesystem::path& path, const RecordMap& stored,
                        const BusyControlPtr& control) {
    control->checkpoint();
    app.set_activity_progress(12, "Excel dosyası açılıyor…", control);
    const std::vector<LabelledExcelRow> rows = read_collection_xlsx(path);
    json::array items;
    const std::size_t n = rows.size();
    // Counts from 1 so that i is the number of the row shown in the progress text.
    for (std::size_t i = 1; i <= n; ++i) {
        // Row 1 and then each 30th row looks for a cancel and reports, which keeps the cost low on
        // long workbooks.
        if (i == 1 || i % 30 == 0) {
            control->checkpoint();
            // Comparing covers 15 to 87 percent. The division is on integers: row 30 of 100 gives
            // 2160 / 100 = 21, so 36 is shown.
            app.set_activity_progress(
                15 + static_cast<double>(72 * i / std::max<std::size_t>(n, 1)),
                ui_text("runtime.collection_rows_comparing", {{"done", std::to_string(i)}, {"total", std::to_string(n)}}),
                control);
        }
        // A row equal to its stored collection yields no item, so the plan holds differences only.
        if (auto item = _excel_row_to_plan(rows[i - 1], stored)) items.push_back(std::move(*item));
    }
    // Last chance to cancel before the items are handed to the window.
    control->checkpoint();
    return items;
}

// Counts the plan items whose collection already has a pending entry that did not come from a
// workbook. Of three items, one without an id, one pending with source "excel" and one pending
// with another source, only the last counts. Items without an id cannot match a pending entry and
// are passed over.
std::size_t screen_conflicts(const ManagerApp& app, const json::array& items) {
    std::size_t conflicts = 0;
    for (const auto& item : items) {
        const std::string id = json::get_string(item.as_object(), "id");
        if (id.empty()) continue;
        const auto* entry = json::find(app.collection_pending, id);
        if (entry && entry->is_object() && json::get_string(entry->get_object(), "source") != "excel") ++conflicts;
    }
    return conflicts;
}

// Runs on the window thread. It leaves either an empty plan or a plan with its preview opened, so
// a declined workbook cannot be picked up later. The row is marked complete before the question,
// since reading and comparing are done whatever the answer.
void finish_load(ManagerApp& app, const std::string& row, const BusyControlPtr& control, json::array items) {
    app.excel_plan = std::move(items);
    app.activity_update(row, "TAMAMLANDI", "Excel farkları hazır", "100%");
    if (app.excel_plan.empty()) {
        _busy_progress_close_for_app(app, control);
        showinfo(&app, "Excel önizleme", "excel.preview.no_changes");
        return;
    }
    const std::size_t conflicts = screen_conflicts(app, app.excel_plan);
    // Closed before the question, so the user does not have to answer it with the busy window
    // still up.
    _busy_progress_close_for_app(app, control);
    if (conflicts > 0 &&
        !askyesno(&app, "Bekleyen değişiklikler",
                  ui_text("runtime.collection_excel_conflicts", {{"count", std::to_string(conflicts)}}))) {
        // Declining drops the new plan; the pending entries are left as they were.
        app.excel_plan = {};
        return;
    }
    _show_excel_preview(app);
}

}  // namespace

void load_excel_changes(ManagerApp& app) {
    // Rows are compared with the stored collections, so without them there is nothing to measure a
    // difference against.
    if (app.collections.empty()) {
        showwarning(&app, "Excel",
                    "Önce koleksiyonları Shopify'dan yükleyin. Program Excel'i mevcut mağaza verisiyle karşılaştıracak.");
        return;
    }
    const std::string path = askopenfilename(&app, "Koleksiyon Excel dosyasını seç", XLSX_TYPES);
    if (path.empty()) return;
    const BusyControlPtr control =
        _busy_progress_start_for_app(app, "Excel Yükleniyor", "Koleksiyon Excel dosyası okunuyor…", 5.0, true, true);
    const std::string row =
        app.activity_add("Koleksiyon Excel", "Excel okunuyor ve farklar hazırlanıyor", "İŞLENİYOR", "0%");
    // Taken before the worker starts, to tell afterwards whether the shop was changed in the
    // meantime.
    const TenantContext context = _tenant_context_for_app(app);
    // The map is copied into the closure: the worker compares with the collections as they were at
    // the start and does not read app.collection_by_id while the window may change it.
    run_worker([&app, path, stored = app.collection_by_id, control, row, context] {
        try {
            // Held by a shared pointer so the posted closure can be copied and can still move the
            // array out.
            auto items = std::make_shared<json::array>(review_rows(app, path, stored, control));
            post_to_window(app, [&app, row, control, context, items] {
                // After a change of shop these differences belong to the other shop's collections.
                // They are dropped and the run is shown as cancelled, with app.excel_plan
                // untouched.
                if (!_tenant_context_is_current_for_app(app, context)) {
                    app.activity_update(row, "İPTAL", "İşlem kullanıcı tarafından iptal edildi.", "—");
                    _busy_progress_close_for_app(app, control);
                    return;
                }
                finish_load(app, row, control, std::move(*items));
            });
        } catch (const OperationCancelled& e) {
            // A cancel leaves app.excel_plan as it was, unlike the error path below.
            app.activity_update(row, "İPTAL", e.what(), "—");
            _busy_progress_close_for_app(app, control);
        } catch (const std::exception& e) {
            // The plan belongs to the window thread, so it is cleared there; after a refused
            // workbook no earlier plan remains to be mistaken for this one.
            post_to_window(app, [&app, row, control, error = std::string(e.what())] {
                app.excel_plan = {};
                app.activity_update(row, "HATA", error, "—");
                _busy_progress_close_for_app(app, control);
                showerror(&app, "Excel yükleme hatası", error);
            });
        }
    });
}

}  // namespace tessellor
