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
#include <map>

namespace tessellor {
namespace {

const char* const TITLE = "bulk.title";

bool same_row(const BulkPreviewMatch& a, const BulkPreviewMatch& b) {
    return a.before == b.before && a.after == b.after && a.payload == b.payload;
}

// The preview over the records with what is staged now. When a ticked row
// would stage something else than it shows (the staged changes moved since
// the preview was made), the preview is shown anew, keeping the ticks of the
// rows that stay and ticking new ones, and false is returned.
bool shown_rows_still_hold(ManagerApp& app, BulkPage& page, const BulkField& field,
                           const std::vector<BulkPreviewMatch>& ticked) {
    const BulkReplace replace{ss(page.find_entry->text()), ss(page.replace_entry->text()), page.case_check->isChecked()};
    auto now = bulk_preview_matches(page.loaded->records, field, replace, _pending_map_for_app(app, field.entity));
    std::map<std::string, const BulkPreviewMatch*> by_id;
    for (const auto& row : now) by_id.emplace(row.id, &row);
    const bool holds = std::all_of(ticked.begin(), ticked.end(), [&by_id](const BulkPreviewMatch& row) {
        const auto found = by_id.find(row.id);
        return found != by_id.end() && same_row(*found->second, row);
    });
    if (holds) return true;
    std::set<std::string> shown_before;
    for (const auto& row : page.preview_model->rows()) shown_before.insert(row.id);
    std::set<std::string> ticks;
    for (const auto& row : now) {
        if (row.id.empty()) continue;
        if (!shown_before.count(row.id) || page.preview_model->ticked_ids().count(row.id)) ticks.insert(row.id);
    }
    const std::size_t count = now.size();
    page.preview_model->set_rows(std::move(now), std::move(ticks));
    page.preview_var.set(ui_text("bulk.preview_count", {{"count", std::to_string(count)},
                                                        {"records", std::to_string(page.loaded->records.size())}}));
    update_bulk_selection_ui(app);
    return false;
}

void stage_product_rows(ManagerApp& app, const std::vector<BulkPreviewMatch>& rows) {
    std::vector<PendingPlan> plans;
    plans.reserve(rows.size());
    for (const auto& row : rows) plans.push_back(bulk_product_plan(row));
    _stage_merged_plans_for_app(app, "product", plans);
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
    if (!page) return;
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
    if (!shown_rows_still_hold(app, *page, field, rows)) {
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
