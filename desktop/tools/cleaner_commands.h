#pragma once
// The cleaner page's commands that reach beyond the page (window thread):
// its own data sync, the product centre's sync that opening and the
// workbooks need first, opening an affected record in its centre, the
// workbook export of a finding's records and the routing of a workbook load.

#include <functional>
#include <string>

namespace tessellor {

class ManagerApp;
struct CleanerCommands;
struct CleanerFinding;

// The button "cleaner.sync": the cleaner's products (8 to 60 %), then the
// collections (60 to 95 %) on a worker behind the busy window; both lists
// are installed whole once both are read, and an audit line is written.
void _load_cleaner_for_app(ManagerApp& app);

// Synchronises the product centre's records, then runs callback on the
// window thread; never after a failure or a cancel, nor when the store
// changed meanwhile.
void _cleaner_sync_product_center_for_shared_tools(ManagerApp& app, std::function<void()> callback);

// Opens the first selected affected record (else the finding's first) in
// its centre; a product the product centre has not read in full is
// synchronised first.
void _open_cleaner_affected_product_for_app(ManagerApp& app);
// The same for a record of the given finding.
void _open_cleaner_record_for_app(ManagerApp& app, const CleanerFinding& finding, const std::string& id);

// Writes the selected finding's records into the workbook of their kind.
void _cleaner_export_affected_excel_for_app(ManagerApp& app);
void _cleaner_export_finding_excel_for_app(ManagerApp& app, const CleanerFinding& finding);
// Starts the workbook load of the selected finding's kind (the products
// always after a product sync).
void _cleaner_import_excel_for_app(ManagerApp& app);
void _cleaner_import_finding_excel_for_app(ManagerApp& app, const CleanerFinding& finding);

// The four commands above as the page's commands.
CleanerCommands cleaner_page_commands(ManagerApp& app);

}  // namespace tessellor
