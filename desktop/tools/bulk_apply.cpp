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
#include "desktop/shell/threading.h"
#include "desktop/tools/bulk_centre.h"
#include "desktop/tools/bulk_page.h"
#include "desktop/tools/bulk_preview_model.h"

#include <QPointer>

#include <algorithm>
#include <unordered_set>

namespace tessellor {
namespace {

const char* const TITLE = "bulk.title";

using PreviewRows = std::vector<std::shared_ptr<const BulkPreviewRow>>;
using Ticks = std::unordered_set<std::string>;

// The ticked rows of records with an id, in preview order (any thread).
std::vector<BulkPreviewMatch> ticked_matches(const PreviewRows& rows, const Ticks& ticks) {
    std::vector<BulkPreviewMatch> out;
    for (const auto& row : rows) {
        if (!row->match.id.empty() && ticks.count(row->id)) out.push_back(row->match);
    }
    return out;
}

std::vector<PendingPlan> ticked_plans(const PreviewRows& rows, const Ticks& ticks) {
    std::vector<PendingPlan> plans;
    for (const auto& row : rows) {
        if (!row->match.id.empty() && ticks.count(row->id)) plans.push_back(bulk_product_plan(row->match));
    }
    return plans;
}

// Whether the shown preview still stages what it shows: the staged changes
// of the loaded records are those it was made with. Otherwise (staging on
// another page meanwhile) it is made again, keeping the ticks, and the user
// is told to look again.
bool preview_still_holds(ManagerApp& app, BulkPage& page) {
    if (staged_of_loaded_records(app) == page.preview_staged) return true;
    refresh_bulk_preview(app, true);
    showinfo(&app, TITLE, "bulk.preview_changed");
    return false;
}

// Stages the product rows' plans, worked out on a worker from the shown
// preview, then starts the product apply run. Nothing is staged when the
// preview changed meanwhile.
void stage_product_rows_and_apply(ManagerApp& app, BulkPage& page) {
    page.staging_running = true;
    update_bulk_selection_ui(app);
    const QPointer<BulkPage> alive(&page);
    const PreviewRows rows = page.preview_model->rows();
    const std::uint64_t generation = page.preview_generation;
    const FetchOrigin origin = page.origin;
    run_worker([&app, alive, rows, ticks = page.preview_model->ticked_ids(), generation, origin] {
        auto plans = std::make_shared<std::vector<PendingPlan>>(ticked_plans(rows, ticks));
        post_to_window(app, [&app, alive, plans, generation, origin] {
            if (!alive) return;
            alive->staging_running = false;
            update_bulk_selection_ui(app);
            if (!fetch_origin_is_current(app, origin) || alive->origin.tenant != origin.tenant) return;
            if (alive->preview_generation != generation || !preview_still_holds(app, *alive)) return;
            _stage_merged_plans_for_app(app, "product", std::move(*plans));
            app.apply_product_pending_changes();
        });
    });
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
    if (!page || page->preview_running || page->staging_running) return;
    const PreviewRows& shown = page->preview_model->rows();
    const auto& ticks = page->preview_model->ticked_ids();
    const auto count = static_cast<std::size_t>(std::count_if(shown.begin(), shown.end(), [&ticks](const auto& row) {
        return !row->match.id.empty() && ticks.count(row->id) > 0;
    }));
    if (count == 0) return;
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
    const std::vector<BulkPreviewMatch> ticked =
        collections ? ticked_matches(shown, ticks) : std::vector<BulkPreviewMatch>{};
    if (collections && open_collection_among(app, ticked) && !_stage_current_collection_changes(app, false)) return;
    if (!preview_still_holds(app, *page)) return;
    if (!askyesno(&app, "bulk.apply_confirm_title",
                  ui_text("bulk.apply_selected_confirm", {{"count", std::to_string(count)}}))) {
        return;
    }
    if (collections) {
        stage_collection_rows(app, ticked);
        app.apply_pending_collection_changes();
    } else {
        stage_product_rows_and_apply(app, *page);
    }
}

}  // namespace tessellor
