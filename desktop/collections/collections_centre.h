#pragma once
// The collections centre's operations on the main window (window thread
// unless said otherwise). The page is built by _build_collections_tab
// (desktop/shell/page_builders.h).

#include "catalog_core/base/json_io.h"
#include "catalog_core/collections/collection_apply.h"
#include "catalog_core/collections/collection_form.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAbstractItemView;

namespace tessellor {

class ManagerApp;

// The list: redraws it from the stored collections with their pending
// drafts, keeping ticks and the selected collection (selected again without
// reloading the form). Nothing before the page exists.
void refresh_collection_list(ManagerApp& app);
// Re-filters after a change of the search or a detail filter.
void apply_collection_filters(ManagerApp& app);
void sort_collections_from_heading(ManagerApp& app, const std::string& column);
void reset_collection_filters(ManagerApp& app);
void toggle_collection_filters(ManagerApp& app);
void select_visible_collections(ManagerApp& app);
void clear_collection_selection(ManagerApp& app);
// "Seçili: N" in the interface language.
std::string collection_selection_text(std::size_t ticked);
// The ticked collection ids, listed or not.
std::vector<std::string> selected_collection_ids(const ManagerApp& app);
// The collection list view (for _focus_tree_item), nullptr before the page exists.
QAbstractItemView* collection_tree(ManagerApp& app);
// A row selection: stages the open form, then opens the selected collection.
void on_collection_select(ManagerApp& app);
// Opens a collection from another page: clears the search, redraws, selects
// the row and opens it. False when the collection is not stored.
bool open_collection_in_centre(ManagerApp& app, const std::string& id);
// The stored records that pass the page's filters, in display order.
bool _collection_matches_filters(ManagerApp& app, const json::object& record);
std::vector<json::object> _sorted_collections(ManagerApp& app, const std::vector<json::object>& records);

// Synchronises the collections and the rule choices behind the busy window.
void load_collections(ManagerApp& app);

// The editor.
void load_collection_into_form(ManagerApp& app, const json::object& stored);
// The change of the open form ({} payload and no rows when none is open).
CollectionFormChanges current_payload_and_diff(ManagerApp& app);
// Stages the open form; true when staged or nothing to stage, false when
// refused (no verified shop, an error building the change). Silent: no
// messages (the rule buttons).
bool _stage_current_collection_changes(ManagerApp& app, bool silent);
void stage_current_collection(ManagerApp& app);
void preview_changes(ManagerApp& app);
void reload_current_collection(ManagerApp& app);
// Closes the open collection (no base record, empty form).
void close_collection_form(ManagerApp& app);
// Redraws the collection's row (when given and listed) from its pending draft
// or stored record, the pending summary and the apply and discard buttons.
void _update_pending_collection_ui(ManagerApp& app, const std::optional<std::string>& collection_id = std::nullopt);

// The apply run: stages the open form, gives every pending entry its write
// key, confirms, backs up and writes the entries one by one on a worker;
// written entries leave the pending set, failed ones stay with their keys,
// and the written collections are read back afterwards.
void apply_pending_collection_changes(ManagerApp& app);
// The read-back after a run: one detail read per collection of the marker
// into the cache and the list; the fallback (the page's synchronisation)
// when the marker holds a create or no id, or when the read-back fails.
void _start_targeted_collection_refresh(ManagerApp& app, const CollectionWriteMarker& marker,
                                        std::function<void()> fallback);

// The collection workbook: export of the ticked (or all) stored collections,
// and the load that compares an edited workbook with the stored collections
// on a worker and opens its preview.
void export_collections_excel(ManagerApp& app);
void load_excel_changes(ManagerApp& app);

void discard_collection_changes(ManagerApp& app);
void show_collection_help(ManagerApp& app);
void quick_add_collection(ManagerApp& app);

}  // namespace tessellor
