// The storefront workbook export of the last scan: the file is chosen on the
// window thread, written on a worker behind the busy window.
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/storefront/storefront_workbook.h"
#include "desktop/seo/storefront_scan.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "catalog_core/text/ascii_text.h"

#include <filesystem>
#include <memory>

namespace tessellor {
namespace {

constexpr const char* EXPORT_TITLE = "Teknik SEO Excel";

std::string with_xlsx_extension(std::string path) {
    // The extension is compared in lower case, so "scan.XLSX" is kept. Any other ending is added
    // to rather than replaced: "scan" becomes "scan.xlsx" and "scan.v2" becomes "scan.v2.xlsx".
    if (!ascii_lower(std::filesystem::path(path).extension().string()).ends_with(".xlsx")) path += ".xlsx";
    return path;
}

}  // namespace

void _export_storefront_scan_excel(ManagerApp& app) {
    if (app.storefront_scan.empty()) {
        showinfo(&app, EXPORT_TITLE, "Önce canlı site taraması yapın.");
        return;
    }
    const std::string proposed = storefront_workbook_file_name(app.storefront_scan);
    std::string path = asksaveasfilename(&app, EXPORT_TITLE, {{"Excel", "*.xlsx"}}, app.output_dir, proposed);
    if (path.empty()) return;
    path = with_xlsx_extension(std::move(path));

    // The worker writes from its own copy, so a new scan or a store change in the window cannot
    // alter the data halfway through the file.
    auto scan = std::make_shared<const json::object>(app.storefront_scan);
    const BusyControlPtr control =
        _busy_progress_start_for_app(app, EXPORT_TITLE, "Canlı tarama Excel'e aktarılıyor…", 10.0, true, false);
    const std::string row = app.activity_add(EXPORT_TITLE, path, "İŞLENİYOR", "0%");
    // The body catches nothing itself; the route carries the title, activity row and busy control
    // needed to report a failure.
    run_worker(app, WorkerErrorRoute{EXPORT_TITLE, row, control}, [&app, scan, path, control, row] {
        // The writer is given the checkpoint as a callback, so it can be interrupted while it
        // works.
        export_storefront_seo_xlsx(path, *scan, [control] { control->checkpoint(); });
        app.activity_update(row, "TAMAMLANDI", path, "100%");
        _busy_progress_close_for_app(app, control);
        post_to_window(app, [&app, path] {
            showinfo(&app, EXPORT_TITLE, "Canlı tarama bulguları Excel'e aktarıldı.\n\n" + path);
        });
    });
}

}  // namespace tessellor
