// The collections centre's workbook export: the ticked stored collections,
// or all of them after a question, written on a worker.
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/operation_cancelled.h"
#include "catalog_core/collections/collection_workbook.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/threading.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace tessellor {
namespace {

// Writes stored collections to an Excel workbook chosen by the user. The window thread settles
// everything that needs a dialog: which records, whether to take all, and the target path. A
// worker then gets its own record list and path and writes the file, reporting to the busy window
// and the activity row. Success, cancel and error each finish the row and close the busy window;
// success and error also post a message box back to the window.
const FileTypes XLSX_TYPES = {{"Excel Workbook", "*.xlsx"}};

// Walks the stored list, so the result keeps its order rather than the order of ticking. A ticked
// id that is no longer stored drops out, and an empty result makes the caller offer all
// collections.
RecordList export_set(ManagerApp& app) {
    const std::vector<std::string> ticked = selected_collection_ids(app);
    const std::set<std::string> ids(ticked.begin(), ticked.end());
    RecordList set;
    for (const auto& record : app.collections) {
        if (record && ids.count(json::get_string(*record, "id"))) set.push_back(record);
    }
    return set;
}

// The time is written without a colon, which Windows file names do not allow: a save at 14:07 ends
// in _1407.xlsx.
std::string default_file_name() {
    return "Tessellor_Koleksiyonlar_" + ss(QDateTime::currentDateTime().toString("yyyy-MM-dd_HHmm")) + ".xlsx";
}

// Appends instead of replacing, so a dot in the typed name survives: "liste.v2" becomes
// "liste.v2.xlsx", while "liste.xlsx" stays as it is.
std::filesystem::path with_xlsx_extension(std::string path) {
    std::filesystem::path p(path);
    if (p.extension() != ".xlsx") p += ".xlsx";
    return p;
}

}  // namespace

void export_collections_excel(ManagerApp& app) {
    if (app.collections.empty()) {
        showwarning(&app, "Excel", "Önce 'Shopify ile Senkronize Et' butonuna basın.");
        return;
    }
    RecordList records = export_set(app);
    if (records.empty()) {
        const std::string question =
            ui_text("runtime.collection_export_all_confirm", {{"count", std::to_string(app.collections.size())}});
        if (!askyesno(&app, "Excel Çıktısı", question)) return;
        // Copies the list, so a later change of app.collections does not alter what the worker
        // writes.
        records = app.collections;
    }
    const std::string chosen = asksaveasfilename(&app, "Koleksiyon Excel dosyasını kaydet", XLSX_TYPES,
                                                 ss(QDir::homePath()) + "/Desktop", default_file_name());
    if (chosen.empty()) return;
    const std::filesystem::path path = with_xlsx_extension(chosen);
    // Taken before the records move into the worker's closure; the texts on both sides use this
    // number.
    const std::string count = std::to_string(records.size());
    const BusyControlPtr control = _busy_progress_start_for_app(
        app, "Excel Hazırlanıyor", ui_text("runtime.collection_excel_preparing", {{"count", count}}), 5.0, true, true);
    const std::string row = app.activity_add("Koleksiyon Excel", "Excel hazırlanıyor", "İŞLENİYOR", "0%");
    run_worker([&app, path, records = std::move(records), control, row, count] {
        try {
            // Feeds the busy window and the activity row from one call; the row shows whole
            // percents rounded down, so 42.9 reads 42%.
            const auto progress = [&app, control, row](double percent, const std::string& message) {
                app.set_activity_progress(percent, message, control);
                app.activity_update(row, std::nullopt, message,
                                    std::to_string(static_cast<int>(std::floor(percent))) + "%");
            };
            // The first callback lets a cancel stop the writing part way by throwing. A returned
            // text that is not empty is added to the success message.
            const std::string left_out = export_collections_xlsx(path, records, [control] { control->checkpoint(); },
                                                                 progress);
            app.activity_update(row, "TAMAMLANDI", ui_text("runtime.activity_export_collections", {{"count", count}}),
                                "100%");
            _busy_progress_close_for_app(app, control);
            // Widgets may be touched only on the window thread, so the box is posted; the text
            // travels by value because the worker's locals are gone by then.
            post_to_window(app, [&app, left_out] {
                std::string message = ui_text("Dosyayı düzenleyin. Program yüklerken farkları kendisi bulacak.");
                if (!left_out.empty()) message += "\n\n" + left_out;
                showinfo(&app, "Excel hazır", message);
            });
        } catch (const OperationCancelled& e) {
            // A cancel was the user's own choice, so it is noted in the row without a message box.
            app.activity_update(row, "İPTAL", e.what(), "—");
            _busy_progress_close_for_app(app, control);
        } catch (const std::exception& e) {
            app.activity_update(row, "HATA", e.what(), "—");
            _busy_progress_close_for_app(app, control);
            // The text is copied because the exception does not outlive this handler.
            post_to_window(app, [&app, error = std::string(e.what())] {
                showerror(&app, "Excel dışa aktarma hatası", error);
            });
        }
    });
}

}  // namespace tessellor
