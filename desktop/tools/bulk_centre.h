#pragma once
// The bulk find-and-replace page's operations on the main window (window
// thread). The page is built by _build_bulk_find_replace_tab_for_app
// (desktop/shell/page_builders.h).
//
// The page reads the records of one field for itself; the preview matches
// each record with its staged change laid over, and the apply button stages
// the ticked rows on top of what is staged and starts the apply run of their
// kind. Nothing is staged from records of another store, or from records
// read before a write of their kind (the page asks for a new read then).

#include "catalog_core/bulk/bulk_fields.h"
#include "catalog_core/pending/pending_types.h"

namespace tessellor {

class ManagerApp;

// The field chosen in the field list (the first when none is).
const BulkField& chosen_bulk_field(ManagerApp& app);
// A field chosen in the list: records, preview and ticks emptied.
void reset_bulk_page(ManagerApp& app);
// The read of the chosen field, one at a time; its status in bulk_fr_count_var.
void fetch_bulk_records(ManagerApp& app);
void cancel_bulk_fetch(ManagerApp& app);

// The preview again from the loaded records (every keystroke, the case box,
// after a read), worked out on a worker: every row with an id ticked. With
// keep_ticks (the preview renewed before staging), rows shown before keep
// their ticks and new rows are ticked.
void refresh_bulk_preview(ManagerApp& app, bool keep_ticks = false);
// The staged entries (product plans or collection entries) of the loaded
// records, as they stand now.
PendingMap staged_of_loaded_records(ManagerApp& app);
// The tick counter, the select-all box and the apply button.
void update_bulk_selection_ui(ManagerApp& app);
// A row of a record read without an id stages nothing: a tick on it is
// taken back at once.
void drop_bulk_ticks_without_record(ManagerApp& app);
void toggle_all_bulk_rows(ManagerApp& app, bool ticked);
// Stages the ticked rows and starts the apply run of their kind.
void apply_bulk_now(ManagerApp& app);

// After a control update of the pending changes: once the store was written
// since the read, the preview says the records must be read again.
void follow_bulk_pending(ManagerApp& app, const std::string& prefix);
// Back to "not loaded", the running read dropped (the store-session reset).
void clear_bulk_page(ManagerApp& app);

}  // namespace tessellor
