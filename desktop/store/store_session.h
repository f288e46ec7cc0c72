#pragma once
// Dropping everything held in memory for one store when the store or the
// account changes, so nothing prepared for one store is staged or written
// for another.

namespace tessellor {

class ManagerApp;

// Empties the pending changes, unstaged workbook plans, catalog lists, the
// cleaner's findings, the product editor's caches and the records the pages
// read for themselves (page_session_resets), closes the open collection form
// and brings the pending controls up to date. Never fails as a whole.
// Window thread.
void _reset_store_session_state_for_app(ManagerApp& app);

}  // namespace tessellor
