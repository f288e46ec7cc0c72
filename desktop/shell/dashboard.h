#pragma once
// Page 0: catalog metrics, shortcuts into the centres and the recent history.

namespace tessellor {

class ManagerApp;

// Works out the four metrics again, then reloads the history. Nothing before
// the page exists.
void refresh_dashboard(ManagerApp& app);
// Reloads the history list from the audit log: the file is read on a worker
// and the rows are put in on the window thread (a later reload wins). With no
// verified shop the list empties at once. Nothing before the page exists.
void _refresh_history(ManagerApp& app);
// The detail box of the first selected history row.
void _show_history_detail(ManagerApp& app);

}  // namespace tessellor
