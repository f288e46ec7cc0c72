// The bulk page's apply button: the ticked rows staged on top of what is
// staged, then the apply run of their kind.
#include "catalog_core/bulk/bulk_collection_entry.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/changes/pending_model.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/tools/bulk_centre.h"
#include "desktop/tools/bulk_page.h"
#include "desktop/tools/bulk_preview_model.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>

namespace tessellor {
namespace {

const char* const TITLE = "bulk.title";

bool same_row(const BulkPreviewMatch& a, const BulkPreviewMatch& b) {
    return a.before == b.before && a.after == b.after && a.payload == b.payload;
}

// Whether every ticked row still stages what it shows: its record matched
// again with what is staged now gives the same row. Otherwise the staged
// changes moved since the preview was made (staging on another page).
bool ticked_rows_still_hold(ManagerApp& app, BulkPage& page, const BulkField& field,
                            const std::vector<BulkPreviewMatch>& ticked) {
    const BulkReplace replace{ss(page.find_entry->text()), ss(page.replace_entry->text()), page.case_check->isChecked()};
    RecordList records;
    records.reserve(ticked.size());
    for (const auto& row : ticked) records.push_back(row.record);
    const auto now = bulk_preview_matches(records, field, replace, _pending_map_for_app(app, field.entity));
    if (now.size() != ticked.size()) return false;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i].id != ticked[i].id || !same_row(now[i], ticked[i])) return false;
    }
    return true;
}

void stage_product_rows(ManagerApp& app, const std::vector<BulkPreviewMatch>& rows) {
    std::vector<PendingPlan> plans;
    plans.reserve(rows.size());
    for (const auto& row : rows) plans.push_back(bulk_product_plan(row));
    _stage_merged_plans_for_app(app, "product", std::move(plans));
}

// The collection open in the editor form, when it is among the rows: its
// unstaged edits are staged first, so that the rows build on them.
std::optional<std::string> open_collection_among(const ManagerApp& app, const std::vector<BulkPreviewMatch>& rows) {
    const std::optional<std::string>& open = app.current_collection_id;
    if (!open) return std::nullopt;
    const bool among =
        std::any_of(rows.begin(), rows.end(), [&open](const BulkPreviewMatch& row) { return row.id == *open; });
    return among ? open : std::nullopt;
}

// Stages the collection rows; the open form then shows the staged change, so
// it never undoes it.
void stage_collection_rows(ManagerApp& app, const std::vector<BulkPreviewMatch>& rows) {
    for (const auto& row : rows) {
        const json::object* staged = find_pending_plan(app.collection_pending, row.id);
        const std::optional<json::object> existing = staged ? std::optional<json::object>(*staged) : std::nullopt;
        const auto stored = app.collection_by_id.find(row.id);
        const json::object* base = stored != app.collection_by_id.end() && stored->second ? stored->second.get() : nullptr;
        app.collection_pending[row.id] = bulk_collection_entry(existing ? &*existing : nullptr, base, row);
    }
    if (const auto open = open_collection_among(app, rows)) {
        const auto stored = app.collection_by_id.find(*open);
        if (stored != app.collection_by_id.end() && stored->second) load_collection_into_form(app, *stored->second);
    }
    refresh_collection_list(app);
    _update_pending_collection_ui(app);
    _update_pending_controls(app, "collection");
}

}  // namespace

void apply_bulk_now(ManagerApp& app) {
    BulkPage* page = app.bulk_page;
    if (!page || page->preview_running) return;
    const std::vector<BulkPreviewMatch> rows = page->preview_model->ticked_rows();
    if (rows.empty()) return;
    const BulkField& field = chosen_bulk_field(app);
    if (!page->loaded || page->loaded->field_key != field.key || !fetch_origin_is_current(app, page->origin)) {
        clear_bulk_page(app);  // records of another store or field are never staged
        showwarning(&app, TITLE, "bulk.fetch_first");
        return;
    }
    if (writes_since_fetch(app, page->origin, std::string(field.entity))) {
        refresh_bulk_preview(app);
        showwarning(&app, TITLE, "bulk.records_outdated");
        return;
    }
    const bool collections = field.entity == "collection";
    if (collections && open_collection_among(app, rows) && !_stage_current_collection_changes(app, false)) return;
    if (!ticked_rows_still_hold(app, *page, field, rows)) {
        refresh_bulk_preview(app, true);
        showinfo(&app, TITLE, "bulk.preview_changed");
        return;
    }
    if (!askyesno(&app, "bulk.apply_confirm_title",
                  ui_text("bulk.apply_selected_confirm", {{"count", std::to_string(rows.size())}}))) {
        return;
    }
    if (collections) {
        stage_collection_rows(app, rows);
        app.apply_pending_collection_changes();
    } else {
        stage_product_rows(app, rows);
        app.apply_product_pending_changes();
    }
}

}  // namespace tessellor
