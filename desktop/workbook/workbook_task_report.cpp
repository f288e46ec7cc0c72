/*
 * Hands one report to the busy window and then to the activity row, or to neither when no app is
 * set.
 */
#include "desktop/workbook/workbook_task_report.h"

#include "desktop/shell/manager_app.h"

namespace tessellor {

void WorkbookTaskReport::operator()(double percent, const std::string& message) const {
    if (!app) return;
    _busy_progress_update_for_app(*app, percent, message, control);
    // The cast drops a fraction instead of rounding it.
    app->activity_update(row, std::nullopt, message, std::to_string(static_cast<int>(clamp_percent(percent))) + "%");
}

}  // namespace tessellor
