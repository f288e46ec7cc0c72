/*
 * Saves the fetched tags to an Excel workbook, and reads one back to stage the tag lists it
 * changes. Both commands start on the window thread, stop unless staging may build on the fetched
 * tags, ask for a path, then leave the file work to a worker that posts the outcome back to the
 * window. An import keeps the snapshot and staged tags it started from, because both are compared
 * again before staging. operation_running holds the page's actions back until the import's outcome
 * arrives.
 */
#include "desktop/tools/tags_workbook_commands.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/tags/tags_workbook.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "desktop/tools/tags_centre.h"
#include "desktop/tools/tags_page.h"

#include <QPointer>

#include <filesystem>
#include <memory>

namespace tessellor {
namespace {

const char* const TITLE = "tags.center.title";
const FileTypes XLSX_TYPES = {{"Excel", "*.xlsx"}};

// What the read's worker works on and gives back.
struct TagsWorkbookLoad {
    // The path, snapshot, staged tags and label are filled in before the worker starts; the worker
    // then fills in read and plans. The window step is posted after that work, so the two threads
    // do not use the struct at once and no lock is needed.
    std::filesystem::path path;
    std::shared_ptr<const TagsSnapshot> snapshot;
    StagedTags staged;
    std::string label;
    // Kept after the plans are made, so they can be worked out again without reading the file
    // twice.
    TagsWorkbookRead read;
    std::vector<PendingPlan> plans;
};

// Staging after the read, on the window thread: nothing when another fetch
// or store came between; worked out again when staging of those products
// moved meanwhile.
void stage_read_rows(ManagerApp& app, TagsPage& page, TagsWorkbookLoad& load) {
    // Cleared before the checks below, so that an early return does not leave the page's actions
    // disabled.
    page.operation_running = false;
    update_tag_actions(app);
    // Compares pointers: a new fetch makes a new snapshot, even when its tags are equal, and the
    // plans are then dropped.
    if (page.snapshot != load.snapshot || !tags_ready_for_staging(app)) return;
    const StagedTags now = staged_tags_of(*load.snapshot, app.product_pending);
    if (now != load.staged) load.plans = tags_workbook_plans(*load.snapshot, now, load.read, load.label);
    // Counted before the plans are moved away on the next line.
    const std::size_t rows = load.plans.size();  // each row that changed the tags counts
    stage_tag_plans(app, std::move(load.plans));
    if (rows == 0) {
        showinfo(&app, TITLE, "tags.center.import_no_changes");
    } else {
        showinfo(&app, TITLE, ui_text("tags.center.import_ready", {{"count", std::to_string(rows)}}));
    }
}

}  // namespace

void export_tags_excel(ManagerApp& app) {
    // The export holds the fetched tags: none of another store, none that a run replaced since.
    if (!tags_ready_for_staging(app)) return;
    const auto snapshot = tags_snapshot(app);
    std::string chosen = asksaveasfilename(&app, ui_text("tags.center.export"), XLSX_TYPES, {}, TAGS_WORKBOOK_FILE_NAME);
    if (chosen.empty()) return;
    // "tags" becomes "tags.xlsx", while a name that already has an extension is kept as typed.
    if (std::filesystem::path(chosen).extension().empty()) chosen += ".xlsx";
    const std::filesystem::path path(chosen);
    // A cancel before the rename leaves an earlier file at the path as it was.
    const BusyControlPtr control = _busy_progress_start_for_app(app, TITLE, "tags.center.exporting", 5.0, true);
    const std::string row = app.activity_add(ui_text(TITLE), ui_text("tags.center.exporting"), "İŞLENİYOR", "0%");
    // The worker has no try block: a failure goes through the error route, which holds the
    // activity row and the busy control. The headers are made in the capture, so on the window
    // thread.
    run_worker(app, WorkerErrorRoute{TITLE, row, control},
               [&app, snapshot, path, control, row, headers = tags_workbook_headers()] {
                   // The checkpoint is handed to the writer so that a cancel can take effect
                   // during the save.
                   save_tags_workbook(*snapshot, headers, path, [control] { control->checkpoint(); });
                   app.activity_update(row, "TAMAMLANDI", ui_text("tags.center.export_done", {{"path", path.string()}}),
                                       "100%");
                   _busy_progress_close_for_app(app, control);
                   post_to_window(app, [&app, path] {
                       showinfo(&app, TITLE, ui_text("tags.center.export_done", {{"path", path.string()}}));
                   });
               });
}

void import_tags_excel(ManagerApp& app) {
    TagsPage* page = app.tags_page;
    if (!page || !tags_ready_for_staging(app)) return;
    const std::string chosen = askopenfilename(&app, ui_text("tags.center.import"), XLSX_TYPES);
    // Checked again because the store or its products may have changed while the file dialog was
    // open.
    if (chosen.empty() || !tags_ready_for_staging(app)) return;
    auto load = std::make_shared<TagsWorkbookLoad>();
    load->path = chosen;
    load->snapshot = page->snapshot;
    load->staged = staged_tags_of(*load->snapshot, app.product_pending);
    load->label = ui_text("tags.center.action_excel");
    // The page's actions wait until the rows are staged.
    page->operation_running = true;
    update_tag_actions(app);
    // Becomes null if the page is destroyed during the read; the posted step tests it before
    // touching the page.
    const QPointer<TagsPage> alive(page);
    const BusyControlPtr control = _busy_progress_start_for_app(app, TITLE, "tags.center.importing", 5.0);
    const std::string row = app.activity_add(ui_text(TITLE), ui_text("tags.center.importing"), "İŞLENİYOR", "0%");
    // Catches its own errors instead of using an error route, because a failed read must also
    // clear operation_running. The message travels as text, and an empty one means success.
    run_worker([&app, alive, load, control, row] {
        std::string error;
        try {
            load->read = read_tags_workbook(load->path);
            load->plans = tags_workbook_plans(*load->snapshot, load->staged, load->read, load->label);
            app.activity_update(row, "TAMAMLANDI", ui_text("tags.center.importing"), "100%");
        } catch (const std::exception& e) {
            error = e.what();
            app.activity_update(row, "HATA", error, "—");
        }
        _busy_progress_close_for_app(app, control);
        post_to_window(app, [&app, alive, load, error] {
            if (!alive) return;
            if (!error.empty()) {
                alive->operation_running = false;
                update_tag_actions(app);
                showerror(&app, TITLE, error);
                return;
            }
            stage_read_rows(app, *alive, *load);
        });
    });
}

}  // namespace tessellor
