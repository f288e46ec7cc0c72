// The image workbook exports: the ticked images of the Media Center, or the
// images another page names, written plainly or with suggestions on a
// worker behind the busy window. The stored values are written, never the
// pending changes.
#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/media_suggestions.h"
#include "catalog_core/media/media_workbook.h"
#include "desktop/media/media_centre.h"
#include "desktop/media/media_workbook.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/workbook/workbook_task_report.h"

#include <filesystem>
#include <memory>

namespace tessellor {
namespace {

// The texts that tell the two exports apart.
struct ExportTexts {
    const char* title;
    const char* none_ticked;
    const char* busy_message;  // message key with {count}
    const char* activity_detail;
    const char* done_activity;  // message key with {count}
    const char* done_message;   // message key with {count} and {path}
};

const ExportTexts PLAIN = {
    "Görsel Excel",
    "Excel'e aktarılacak görselleri ilk sütundaki 'Seç' kutusundan işaretleyin. Filtredeki tüm satırlar gerekiyorsa "
    "'Görünenleri Seç' kullanın.",
    "runtime.image_excel_preparing",
    "Excel hazırlanıyor",
    "runtime.activity_export_images",
    "runtime.export_selected_images",
};

const ExportTexts SUGGESTED = {
    "Önerili Görsel Excel",
    "Öneri üretilecek görselleri ilk sütundaki 'Seç' kutusundan işaretleyin. Filtredeki tüm satırlar gerekiyorsa "
    "'Görünenleri Seç' kullanın.",
    "runtime.image_suggestions_preparing",
    "Öneriler hazırlanıyor",
    "runtime.activity_suggested_images",
    "runtime.suggested_images_exported",
};

// One export's data, filled on the window thread before the worker starts and then shared by the
// worker and the closing step through a shared_ptr.
struct ExportJob {
    RecordList images;
    RecordList stored;  // every stored image, for the suggestions
    bool suggested = false;
    std::filesystem::path path;
    WorkbookTaskReport report;
};

// Tests the stored list, not the images asked for, so an empty store gets the advice to load
// images first instead of the advice to tick some.
bool have_images(ManagerApp& app) {
    if (!app.media_items.empty()) return true;
    showwarning(&app, "Görseller", "Önce ürün/görselleri yükleyin.");
    return false;
}

// Runs on the window thread once the workbook is written. The count is that of the images asked
// for; left_out, when present, is added below the message as a paragraph of its own.
void finish(ManagerApp& app, const ExportJob& job, const std::optional<std::string>& left_out) {
    const ExportTexts& texts = job.suggested ? SUGGESTED : PLAIN;
    const std::string count = std::to_string(job.images.size());
    app.activity_update(job.report.row, "TAMAMLANDI", ui_text(texts.done_activity, {{"count", count}}), "100%");
    // The busy window is closed before the message box opens, so the two are never up together.
    _busy_progress_close_for_app(app, job.report.control);
    std::string message = ui_text(texts.done_message, {{"count", count}, {"path", job.path.string()}});
    if (left_out) message += "\n\n" + *left_out;
    showinfo(&app, texts.title, message);
}

// The worker and the callback it posts each hold the shared job, so it outlives this call. The
// error route carries the activity row and the busy control, which finish would otherwise complete
// and close.
void run_export(ManagerApp& app, const std::shared_ptr<ExportJob>& job) {
    run_worker(app, WorkerErrorRoute{(job->suggested ? SUGGESTED : PLAIN).title, job->report.row, job->report.control},
               [&app, job] {
                   MediaExportOptions options;
                   options.include_reason = job->suggested;
                   options.checkpoint = [control = job->report.control] { control->checkpoint(); };
                   options.progress = job->report;
                   RecordList images = job->images;
                   if (job->suggested) {
                       // Suggestions come first and report through the plain report; the images
                       // they return replace the list to be written, while job->images stays as it
                       // was for the count.
                       images = suggest_media_changes(job->images, job->stored, options.checkpoint, job->report);
                       options.progress = [report = job->report](double percent, const std::string& message) {
                           // The writing takes the upper part of the bar: 0 becomes 40, 50 becomes
                           // 69.5 and 100 becomes 99. The full 100% is left for finish.
                           report(40 + percent * 0.59, message);
                       };
                   }
                   const auto left_out = export_media_xlsx(job->path, images, options);
                   // The activity row, busy window and message box belong to the window thread, so
                   // the worker only posts the closing step.
                   post_to_window(app, [&app, job, left_out] { finish(app, *job, left_out); });
               });
}

}  // namespace

// For 12 images with suggestions the name is Tessellor_Gorseller_ONERILI_SECILI_12_v, then
// APP_VERSION and .xlsx; the plain export lacks the ONERILI_ part.
std::string media_excel_file_name(std::size_t count, bool suggested) {
    return std::string("Tessellor_Gorseller_") + (suggested ? "ONERILI_" : "") + "SECILI_" + std::to_string(count) +
           "_v" + APP_VERSION + ".xlsx";
}

// Everything that can end the export early comes before the busy window and the activity row are
// made, so a refusal or a cancelled dialog leaves nothing to close.
void export_media_images_excel(ManagerApp& app, const RecordList& images, bool suggested) {
    if (!have_images(app)) return;
    const ExportTexts& texts = suggested ? SUGGESTED : PLAIN;
    if (images.empty()) {
        showwarning(&app, texts.title, texts.none_ticked);
        return;
    }
    std::string path = asksaveasfilename(&app, texts.title, {{"Excel", "*.xlsx"}}, {},
                                         media_excel_file_name(images.size(), suggested));
    if (path.empty()) return;
    // Only a name without an extension gets one: "list" becomes "list.xlsx", while a name that
    // already has one is kept as typed.
    if (std::filesystem::path(path).extension().empty()) path += ".xlsx";

    auto job = std::make_shared<ExportJob>();
    // The job gets its own lists, because a synchronisation may replace app.media_items while the
    // worker runs.
    job->images = images;
    job->suggested = suggested;
    if (suggested) job->stored = app.media_items;
    job->path = path;
    const std::string count = std::to_string(images.size());
    const BusyControlPtr control = _busy_progress_start_for_app(
        app, "Excel Hazırlanıyor", ui_text(texts.busy_message, {{"count", count}}), 5.0, true, true);
    const std::string row = app.activity_add(texts.title, texts.activity_detail, "İŞLENİYOR", "0%");
    // The report needs both the control and the row, so it is filled last, but before run_export,
    // which reads it for the error route.
    job->report = WorkbookTaskReport{&app, control, row};
    run_export(app, job);
}

// Ids that are not stored, or whose record is null, are skipped, and a repeated id is exported
// again: a, x, a with x unknown gives a, a. If nothing is left, the overload below the lookup
// gives the warning.
void export_media_images_excel(ManagerApp& app, const std::vector<std::string>& image_ids, bool suggested) {
    RecordList images;
    for (const auto& id : image_ids) {
        if (const auto found = app.media_by_id.find(id); found != app.media_by_id.end() && found->second) {
            images.push_back(found->second);
        }
    }
    export_media_images_excel(app, images, suggested);
}

void export_media_excel(ManagerApp& app) { export_media_images_excel(app, _selected_media(app), false); }

void export_media_suggested_excel(ManagerApp& app) { export_media_images_excel(app, _selected_media(app), true); }

}  // namespace tessellor
