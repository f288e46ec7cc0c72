#pragma once
// The activity window: the list of the feed's rows, opened from the footer.
// Window thread only; every function does nothing while the window is closed.

#include "desktop/shell/activity_row.h"

#include <string>

class QColor;

namespace tessellor {

class ManagerApp;

void open_activity_window(ManagerApp& app);
void activity_window_append(ManagerApp& app, const std::string& id, const ActivityRow& row);
// Replaces a row the open list holds; a row it does not hold is not added.
void activity_window_replace(ManagerApp& app, const std::string& id, const ActivityRow& row);
void activity_window_clear(ManagerApp& app);
// Row background of a tag ("working", "done", "error", "waiting").
QColor activity_tag_background(const std::string& tag);

}  // namespace tessellor
