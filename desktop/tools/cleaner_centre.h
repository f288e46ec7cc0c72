#pragma once
// The cleaner page's operations on the main window (window thread). The page
// is built by _build_cleaner_tab_for_app (desktop/shell/page_builders.h).

#include "catalog_core/cleaner/cleaner_finding.h"
#include "catalog_core/taxonomy/categories_text.h"

#include <optional>
#include <string>
#include <vector>

namespace tessellor {

class ManagerApp;
struct CleanerCommands;

// Redraws the issue list, the metrics and the pending line from the
// findings of the cleaner's records and the store's collections, then
// selects the finding selected before (or the first) and fills the card.
// Findings already worked out for the same records are reused; otherwise
// the analysis runs on a worker and the list follows when it is done, if the
// store and the records are still the same. Nothing before the page exists.
void _refresh_cleaner_list_for_app(ManagerApp& app);
// True while an analysis of the page runs on its worker.
bool cleaner_analysis_running(const ManagerApp& app);
// Forgets the findings and the kept analysis (store change, cache emptied).
void _clear_cleaner_findings_for_app(ManagerApp& app);
// Registers the page's commands that reach beyond it (its data sync, opening
// an affected record, the workbook export and load) and enables their
// buttons: sync, load and open while registered, the export while a finding
// is shown too. Callable before or after the page is built.
void _set_cleaner_commands_for_app(ManagerApp& app, CleanerCommands commands);

// The finding of the selected issue row; nullptr without one (or a group row).
const CleanerFinding* _selected_cleaner_finding_for_app(const ManagerApp& app);
// Fills the card, the target and the affected rows for the selected finding.
void _on_cleaner_select_for_app(ManagerApp& app);
// The new-value column of the affected rows (after the target changed).
void _refresh_cleaner_affected_new_values_for_app(ManagerApp& app);
// The selected-count label and the state and text of the stage button.
void _refresh_cleaner_action_controls_for_app(ManagerApp& app);
void _cleaner_select_all_affected_for_app(ManagerApp& app);
void _cleaner_clear_affected_selection_for_app(ManagerApp& app);
// The ids of the selected affected rows, in list order.
std::vector<std::string> cleaner_selected_affected_ids(const ManagerApp& app);
// The staged marks of the listed findings and the card's note, after the
// product plans changed anywhere.
void _refresh_cleaner_staged_marks_for_app(ManagerApp& app);

// The target button: the value dialog or the category chooser for the
// selected finding; the choice becomes the target.
void _choose_cleaner_target_for_app(ManagerApp& app);
// The value dialog: the chosen text (white space cleaned, possibly empty),
// or nothing when cancelled.
std::optional<std::string> _cleaner_choose_value_for_app(ManagerApp& app, const CleanerFinding& finding);
// The category chooser: the chosen category, or nothing.
std::optional<TaxonomyCategory> _cleaner_choose_category_for_app(ManagerApp& app, const CleanerFinding& finding);
// The stage button: works out the fix for the selected affected rows on a
// worker, then stages it after a confirmation.
void _stage_cleaner_selected_for_app(ManagerApp& app);
// True while a fix is being worked out.
bool cleaner_staging_running(const ManagerApp& app);

}  // namespace tessellor
