// The cleaner's workbook commands: a finding's records written into the
// working workbook of their kind (on a worker behind the busy window, by a
// temporary file renamed over the chosen path), and a workbook load handed
// to the centre of the finding's kind.
#include "catalog_core/cleaner/cleaner_page_texts.h"
#include "catalog_core/cleaner/cleaner_routes.h"
#include "catalog_core/collections/collection_workbook.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_workbook.h"
#include "catalog_core/products/product_workbook_writer.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/tools/cleaner_centre.h"
#include "desktop/tools/cleaner_commands.h"
#include "desktop/tools/tools_state.h"
#include "desktop/workbook/workbook_task_report.h"

#include <filesystem>
#include <memory>

namespace tessellor {
namespace {

// A text key, not the shown text: the message boxes here are given it as it stands, next to other
// keys such as cleaner.excel.no_records.
constexpr const char* TITLE = "cleaner.title";

// Writes the records to the path; returns the line naming the texts too long
// for a cell ("" when none). Raises OperationCancelled at a checkpoint.
using CleanerWorkbookWriter = std::function<std::string(const std::filesystem::path&, const RecordList&,
                                                        const WorkbookCheckpoint&, const WorkbookProgress&)>;

std::string write_products(const std::filesystem::path& path, const RecordList& records,
                           const WorkbookCheckpoint& checkpoint, const WorkbookProgress& progress) {
    ProductExportOptions options;  // the default sections
    options.checkpoint = checkpoint;
    options.progress = progress;
    // An absent summary becomes "", which finish_export takes to mean that no text was left out.
    return export_products_xlsx(path, records, options).left_out_summary.value_or(std::string());
}

// Brings the media export into the shape of CleanerWorkbookWriter, as write_products does for
// products, so export_records can run either one without knowing its options type.
std::string write_images(const std::filesystem::path& path, const RecordList& records,
                         const WorkbookCheckpoint& checkpoint, const WorkbookProgress& progress) {
    MediaExportOptions options;  // the plain workbook, without suggestions
    options.checkpoint = checkpoint;
    options.progress = progress;
    return export_media_xlsx(path, records, options).value_or(std::string());
}

// Ends a successful export and is posted to the window, since it touches widgets. The activity row
// is completed and the busy window closed before the message opens, so the user doesn't read the
// result behind a window that still says busy. The left-out line is added after a blank line when
// there is one.
void finish_export(ManagerApp& app, const WorkbookTaskReport& report, const std::filesystem::path& path,
                   std::size_t count, const std::string& left_out) {
    const std::string records = std::to_string(count);
    app.activity_update(report.row, "TAMAMLANDI", ui_text("cleaner.excel.activity_done", {{"count", records}}), "100%");
    _busy_progress_close_for_app(app, report.control);
    std::string message = ui_text("cleaner.excel.exported_records", {{"count", records}, {"path", path.string()}});
    if (!left_out.empty()) message += "\n\n" + left_out;
    showinfo(&app, TITLE, message);
}

// The export run of the records found for the finding.
void export_records(ManagerApp& app, const std::filesystem::path& path, RecordList records,
                    CleanerWorkbookWriter writer) {
    // The caller has checked that the finding has ids, but the lookup of those ids may still give
    // no records. Testing this before the busy window and the activity row exist means there is
    // nothing to take down on this return.
    if (records.empty()) {
        showwarning(&app, TITLE, "cleaner.excel.no_records");
        return;
    }
    // Taken before records is moved into the worker's closure below.
    const std::string count = std::to_string(records.size());
    const BusyControlPtr control = _busy_progress_start_for_app(
        app, "Excel Hazırlanıyor", ui_text("runtime.records_excel_preparing", {{"count", count}}), 5.0, true, true);
    const std::string row =
        app.activity_add("Cleaner Excel", ui_text("runtime.records_preparing", {{"count", count}}), "İŞLENİYOR", "0%");
    // Ties the busy window and the activity row of this run together. The same pair goes into the
    // error route, so a failed run and a finished one refer to the same row and window.
    const WorkbookTaskReport report{&app, control, row};
    // The worker outlives this call, so the path, records, writer and report are held by the
    // closure itself. The window is held by reference and must outlive the run.
    run_worker(app, WorkerErrorRoute{TITLE, row, control},
               [&app, path, records = std::move(records), writer = std::move(writer), report] {
                   // The writer gets two callbacks: the checkpoint, where a cancel can stop the
                   // run by an exception, and the report itself as the progress callback. An
                   // exception skips the post below, so finish_export runs after a completed write
                   // and not after a cancelled one.
                   const std::string left_out =
                       writer(path, records, [control = report.control] { control->checkpoint(); }, report);
                   // Everything but the window is captured by value, because the worker's closure
                   // may be gone by the time the window runs this.
                   post_to_window(app, [&app, report, path, count = records.size(), left_out] {
                       finish_export(app, report, path, count, left_out);
                   });
               });
}

// Adds .xlsx when the typed name has no extension and keeps an extension that is there: "tags"
// becomes "tags.xlsx", while "tags.xlsm" stays as it is.
std::filesystem::path with_default_extension(const std::string& chosen) {
    std::filesystem::path path(chosen);
    if (path.extension().empty()) path += ".xlsx";
    return path;
}

}  // namespace

void _cleaner_export_affected_excel_for_app(ManagerApp& app) {
    const CleanerFinding* finding = _selected_cleaner_finding_for_app(app);
    if (!finding) {
        showwarning(&app, TITLE, "cleaner.excel.select_issue");
        return;
    }
    _cleaner_export_finding_excel_for_app(app, *finding);
}

void _cleaner_export_finding_excel_for_app(ManagerApp& app, const CleanerFinding& finding) {
    if (finding.affected_ids.empty()) {
        showinfo(&app, TITLE, "cleaner.excel.no_records");
        return;
    }
    // The finding may be replaced while the products are read: keep what the export needs.
    const std::string entity_type(_cleaner_entity_type(finding));
    const std::vector<std::string> ids = finding.affected_ids;
    const std::string chosen = asksaveasfilename(&app, TITLE, {{"Excel", "*.xlsx"}}, {},
                                                 cleaner_excel_file_name(entity_type, ids.size()));
    // An empty name means the save dialog was cancelled, which ends the command without a message.
    if (chosen.empty()) return;
    const std::filesystem::path path = with_default_extension(chosen);
    // Collections and images are looked up in the window's own maps and exported at once. The
    // collection export already has the writer's signature, so it is passed directly, while the
    // other two kinds go through the adapters above.
    switch (cleaner_route_of(entity_type)) {
        case CleanerRoute::collections:
            return export_records(app, path, cleaner_records_of(ids, app.collection_by_id), export_collections_xlsx);
        case CleanerRoute::images:
            return export_records(app, path, cleaner_records_of(ids, app.media_by_id), write_images);
        case CleanerRoute::products: {
            // First try with what the window already holds. If every product is fully loaded the
            // export starts without a sync.
            CleanerProductRecords found = cleaner_full_product_records(ids, app.product_by_id);
            if (found.all_loaded) return export_records(app, path, std::move(found.records), write_products);
            // Otherwise the export waits for the product centre's sync and then looks the ids up
            // again, because the records found before it were incomplete. The second lookup
            // doesn't test all_loaded: what it finds is exported, and an empty result ends in the
            // warning of export_records. The ids and path are copied, so the finding and this
            // call's locals aren't needed later.
            return _cleaner_sync_product_center_for_shared_tools(app, [&app, path, ids] {
                export_records(app, path, cleaner_full_product_records(ids, app.product_by_id).records, write_products);
            });
        }
    }
}

void _cleaner_import_excel_for_app(ManagerApp& app) {
    const CleanerFinding* finding = _selected_cleaner_finding_for_app(app);
    if (!finding) {
        showinfo(&app, TITLE, "cleaner.excel.select_issue");
        return;
    }
    _cleaner_import_finding_excel_for_app(app, *finding);
}

// The finding serves to pick the centre and its ids aren't used, so the load isn't limited to the
// records of the finding.
void _cleaner_import_finding_excel_for_app(ManagerApp& app, const CleanerFinding& finding) {
    switch (cleaner_route_of(_cleaner_entity_type(finding))) {
        case CleanerRoute::collections:
            return load_excel_changes(app);
        case CleanerRoute::images:
            // The loader is a callback that may be unset; the command then does nothing.
            if (app.load_media_excel_changes) app.load_media_excel_changes();
            return;
        case CleanerRoute::products:
            // The load compares the workbook with the product centre's records: always the newest.
            return _cleaner_sync_product_center_for_shared_tools(app, [&app] {
                if (app.load_product_excel_changes) app.load_product_excel_changes();
            });
    }
}

// Each command keeps a reference to the window, so the set must not outlive it. The export and
// import commands look up the selected finding when they are run, not when they are made here.
CleanerCommands cleaner_page_commands(ManagerApp& app) {
    CleanerCommands commands;
    commands.sync = [&app] { _load_cleaner_for_app(app); };
    commands.open_affected = [&app] { _open_cleaner_affected_product_for_app(app); };
    commands.export_affected = [&app] { _cleaner_export_affected_excel_for_app(app); };
    commands.import_excel = [&app] { _cleaner_import_excel_for_app(app); };
    return commands;
}

}  // namespace tessellor
