/*
 * Shows a busy window and a new activity row, then hands the work to a worker and returns the
 * row's id.
 */
#include "desktop/shell/long_task.h"

#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"

namespace tessellor {

std::string run_long_task_for_app(ManagerApp& app, const LongTask& task, LongTaskWork work) {
    const BusyControlPtr control =
        _busy_progress_start_for_app(app, task.title, task.message, task.start_percent, true, true);
    const std::string row = app.activity_add(task.task, task.detail, "İŞLENİYOR", "0%");
    // control and row are copied because the caller returns first. A throwing work skips the two
    // closing calls, leaving that end to the error route.
    run_worker(app, WorkerErrorRoute{task.title, row, control}, [&app, control, row, work = std::move(work)] {
        const std::string summary = work(control, row);
        app.activity_update(row, "TAMAMLANDI", summary, "100%");
        _busy_progress_close_for_app(app, control);
    });
    return row;
}

}  // namespace tessellor
