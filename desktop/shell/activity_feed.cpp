// The status line and the activity rows of the main window.
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/activity_window.h"
#include "desktop/shell/busy_operation.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"

#include <ctime>

namespace tessellor {

namespace {

std::string clock_text() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a local struct, so calls from several threads do not share one buffer.
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
    return buffer;
}

}  // namespace

// Rows store the translated status, so the word is first taken back to its source form. Any word
// other than the three below counts as waiting.
std::string _activity_status_tag(const std::string& status) {
    const std::string source = canonical_ui_text(status);
    if (source == "İŞLENİYOR") return "working";
    if (source == "TAMAMLANDI") return "done";
    if (source == "HATA") return "error";
    return "waiting";
}

std::string ManagerApp::activity_add(const std::string& task, const std::string& detail, const std::string& status,
                                     const std::string& progress) {
    const ActivityRow row{clock_text(), ui_text(status), ui_text(task), ui_text(detail), progress};
    std::string id;
    {
        // The lock covers counter and table together, so ids are unique and rows are stored in the
        // order of their numbers.
        std::lock_guard guard(activity_lock);
        id = "activity_" + std::to_string(++activity_seq);
        activity_rows.put(id, row);
    }
    // The call gets copies of id and row, so it can run later on the window thread without the
    // lock.
    post_to_window(*this, [this, id, row] { activity_window_append(*this, id, row); });
    return id;
}

void ManagerApp::activity_update(const std::string& row_id, std::optional<std::string> status,
                                 std::optional<std::string> detail, std::optional<std::string> progress) {
    if (status) status = ui_text(*status);
    if (detail) detail = ui_text(*detail);
    ActivityRow row;
    {
        std::lock_guard guard(activity_lock);
        // An id that is not in the table, for example after clear_activity(), gets a new row with
        // the present time and no task. Such a row is not added to an open list; it appears when
        // the window is next opened.
        if (const auto* stored = activity_rows.find(row_id)) row = *stored;
        else row = ActivityRow{clock_text(), ui_text("BEKLİYOR"), {}, {}, {}};
        // Only the values given are replaced: an update with progress "3/12" alone keeps status,
        // detail and time.
        if (status) row.status = *status;
        if (detail) row.detail = *detail;
        if (progress) row.progress = *progress;
        activity_rows.put(row_id, row);
    }
    post_to_window(*this, [this, row_id, row] { activity_window_replace(*this, row_id, row); });
}

void ManagerApp::set_activity_progress(double value, const std::string& status, const BusyControlPtr& control) {
    const std::string text = ui_text(status);
    // The footer takes the value whichever task sent it, while the busy window ignores it when
    // control is no longer the current one.
    post_to_window(*this, [this, value, text, control] {
        activity_progress_var.set(value);
        activity_status_var.set(text);
        _busy_progress_update_for_app(*this, value, text, control);
    });
}

void ManagerApp::log(const std::string& message) {
    try {
        // The message is shown as given; unlike the activity rows, it is not translated here.
        if (on_window_thread(*this)) activity_status_var.set(message);
        else post_to_window(*this, [this, message] { activity_status_var.set(message); });
    } catch (...) {
        // The status line is a note; failing to show it is not an error.
    }
}

void ManagerApp::clear_activity() {
    {
        // activity_seq is not reset, so a later row cannot get the id of a cleared one and receive
        // its late updates. The lock ends before the window is touched.
        std::lock_guard guard(activity_lock);
        activity_rows.clear();
    }
    activity_window_clear(*this);
    reset_status_line();
}

void ManagerApp::reset_status_line() {
    const auto reset = [this] {
        activity_progress_var.set(0.0);
        activity_status_var.set(ui_text("Hazır"));
    };
    if (on_window_thread(*this)) reset();
    else post_to_window(*this, reset);
}

void ManagerApp::_show_activity_window() { open_activity_window(*this); }

}  // namespace tessellor
