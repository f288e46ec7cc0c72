// The tags centre's state on the window: its snapshot, the lists, staging
// and the pending controls, the readiness check and the reset.
#include "desktop/tools/tags_centre.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/pending_map.h"
#include "catalog_core/tags/tag_plans.h"
#include "desktop/changes/pending_controls.h"
#include "desktop/changes/pending_model.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/threading.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/tools/tag_list_models.h"
#include "desktop/tools/tags_page.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>

namespace tessellor {
namespace {

const char* const TITLE = "tags.center.title";

// What a tag operation's worker works on and gives back.
struct TagOperationWork {
    // The snapshot, staged tags, ids, change and label are the input, filled in on the window's
    // side. The plans and the error are the worker's answer, and an empty error means success.
    std::shared_ptr<const TagsSnapshot> snapshot;
    StagedTags staged;
    std::vector<std::string> ids;
    TagChange change;
    std::string label;
    std::vector<PendingPlan> plans;
    std::string error;
};

// A product can have a pending plan that changes other fields, so the plan alone isn't enough: its
// payload must hold tags.
bool plan_holds_tags(const ManagerApp& app, const std::string& id) {
    const PendingPlan* plan = find_pending_plan(app.product_pending, id);
    return plan && json::find(json::get_object(*plan, "payload"), "tags");
}

}  // namespace

std::shared_ptr<const TagsSnapshot> tags_snapshot(ManagerApp& app) {
    TagsPage* page = app.tags_page;
    return page ? page->snapshot : nullptr;
}

// Gate for the tag actions, tested from the cheapest state to the staleness of the fetch. A
// running operation refuses silently, while the other refusals tell the user what to do. A true
// answer means that a snapshot with products is there, from the current origin, with no product
// writes since it was fetched.
bool tags_ready_for_staging(ManagerApp& app) {
    TagsPage* page = app.tags_page;
    if (page && page->operation_running) return false;  // its actions wait for the running one
    if (!page || !page->snapshot || page->snapshot->products.empty()) {
        showwarning(&app, TITLE, "tags.center.fetch_first");
        return false;
    }
    if (!fetch_origin_is_current(app, page->origin)) {
        // Read for another store or account: nothing of it may be staged here.
        reset_tags_page(app);
        showwarning(&app, TITLE, "tags.center.fetch_first");
        return false;
    }
    // The fetched tags may no longer match the store. A new fetch is started unless one is
    // running, and the answer is still false, so the user repeats the action on the fresh data.
    if (writes_since_fetch(app, page->origin, "product")) {
        showinfo(&app, TITLE, "tags.center.refetch_first");
        if (!page->fetch.running) fetch_tags(app);
        return false;
    }
    return true;
}

// Gives the product's tags with its pending changes taken into account, or an empty list when
// nothing is fetched. An empty result therefore doesn't prove that the product has no tags.
TagList current_product_tags(ManagerApp& app, const std::string& product_id) {
    const auto snapshot = tags_snapshot(app);
    return snapshot ? current_tags(*snapshot, app.product_pending, product_id) : TagList{};
}

bool stage_tags(ManagerApp& app, const std::string& product_id, const TagList& new_tags,
                const std::string& action_label) {
    TagsPage* page = app.tags_page;
    const auto snapshot = tags_snapshot(app);
    // The order matters: a snapshot implies a page, so page is read for its origin after the
    // snapshot has been tested.
    if (!snapshot || !snapshot->by_id.count(product_id) || !fetch_origin_is_current(app, page->origin)) return false;
    const TagList current = current_tags(*snapshot, app.product_pending, product_id);
    const auto plan = tags_plan(*snapshot, product_id, current, new_tags, action_label);
    // No plan, or a merge that is refused, leaves staged_ids alone, so the id is noted for a
    // stored change.
    if (!plan || !merge_into_pending(app.product_pending, *plan)) return false;
    page->staged_ids.insert(product_id);
    return true;
}

std::size_t stage_tag_plans(ManagerApp& app, std::vector<PendingPlan> plans) {
    TagsPage* page = app.tags_page;
    if (!page || plans.empty() || !fetch_origin_is_current(app, page->origin)) return 0;
    // Read before the plans are moved away in the next step. An id whose plan ends up without
    // pending tags is dropped again by follow_tags_pending.
    for (const auto& plan : plans) page->staged_ids.insert(json::get_string(plan, "id"));
    const std::size_t staged = _stage_merged_plans_for_app(app, "product", std::move(plans));
    update_tags_pending_ui(app);
    return staged;
}

// Plans on a worker and stages on the window, as the pending map may change while the worker runs.
// The caller's done gets the number staged, which can be 0. It isn't called when there is no
// snapshot, the page has gone, planning failed or the snapshot was replaced.
void stage_tag_operation(ManagerApp& app, std::vector<std::string> product_ids, TagChange change,
                         std::string action_label, std::function<void(std::size_t staged)> done) {
    TagsPage* page = app.tags_page;
    if (!page || !page->snapshot) return;
    auto snapshot = page->snapshot;
    // Taken before the worker starts, so the worker reads this copy and not the window's live
    // pending map.
    StagedTags staged = staged_tags_of(*snapshot, app.product_pending);
    page->operation_running = true;
    update_tag_actions(app);
    // Becomes null by itself when the page is destroyed, which a plain pointer wouldn't show.
    const QPointer<TagsPage> alive(page);
    // Shared by the worker and the posted step. The worker has finished writing to it before it
    // posts, so the two don't use it at the same time.
    auto work = std::make_shared<TagOperationWork>(TagOperationWork{std::move(snapshot), std::move(staged),
                                                                    std::move(product_ids), std::move(change),
                                                                    std::move(action_label), {}, {}});
    run_worker([&app, alive, work, done = std::move(done)] {
        // A planning error is kept as text and shown by the window; leaving it to escape would
        // skip the post and keep the actions disabled.
        try {
            work->plans = tag_operation_plans(*work->snapshot, work->staged, work->ids, work->change, work->label);
        } catch (const std::exception& e) {
            work->error = e.what();
        }
        post_to_window(app, [&app, alive, work, done] {
            if (!alive) return;
            // Cleared ahead of the error and snapshot tests, so their early returns can't leave
            // the tag actions locked.
            alive->operation_running = false;
            update_tag_actions(app);
            if (!work->error.empty()) {
                showerror(&app, TITLE, work->error);
                return;
            }
            // Compares the pointers, not the contents: a reset page has a null snapshot and a new
            // fetch has another object, and in both cases the plans are dropped.
            if (alive->snapshot != work->snapshot) return;  // another fetch or store came between
            StagedTags now = staged_tags_of(*work->snapshot, app.product_pending);
            // If pending tags changed while the worker ran, its plans rest on old tags and are
            // made again from the present ones. Otherwise the worker's plans are used as they are.
            if (now != work->staged) {
                work->plans = tag_operation_plans(*work->snapshot, now, work->ids, work->change, work->label);
            }
            done(stage_tag_plans(app, std::move(work->plans)));
        });
    });
}

void update_tags_pending_ui(ManagerApp& app) { _update_pending_controls(app, "product"); }

void follow_tags_pending(ManagerApp& app) {
    TagsPage* page = app.tags_page;
    if (!page) return;
    // Drops ids whose pending tags have been applied, undone or otherwise removed elsewhere. With
    // A and B staged and the plan of B gone, A remains and the apply button stays enabled.
    std::erase_if(page->staged_ids, [&app](const std::string& id) { return !plan_holds_tags(app, id); });
    page->apply_btn->setEnabled(!page->staged_ids.empty());
    // The call to fetch again takes precedence over the pending count. When neither applies, the
    // status text is left as it was.
    if (page->snapshot && writes_since_fetch(app, page->origin, "product")) {
        page->status_var.set(ui_text("tags.center.refetch_needed"));
    } else if (!page->staged_ids.empty()) {
        page->status_var.set(ui_text("tags.center.pending_count", {{"count", std::to_string(page->staged_ids.size())}}));
    }
}

std::string selected_tag(ManagerApp& app) {
    TagsPage* page = app.tags_page;
    return page ? page->tag_selection->selected_id() : std::string();
}

void select_tag(ManagerApp& app, const std::string& tag) {
    TagsPage* page = app.tags_page;
    if (!page) return;
    page->tag_selection->select(tag);
}

void refresh_tags(ManagerApp& app) {
    TagsPage* page = app.tags_page;
    if (!page) return;
    // Set before the refilter, so the rows are tested against the new key.
    page->search_key = normalize_label(page->search_var.get());
    page->tag_proxy->refilter();
    // The selected tag stays while it is listed, else the first row is selected.
    page->tag_selection->check_now();
}

void show_selected_tag(ManagerApp& app) {
    TagsPage* page = app.tags_page;
    if (!page) return;
    const std::string tag = selected_tag(app);
    // The entry points into the snapshot's index, so it is good for as long as the page keeps this
    // snapshot. No selection, no snapshot or an unlisted tag gives null and leads to an empty
    // product list.
    const TagEntry* entry = tag.empty() || !page->snapshot ? nullptr : page->snapshot->index.find(tag);
    std::vector<std::shared_ptr<const TagsProductRow>> rows;
    if (!entry) {
        page->selected_var.set(ui_text("tags.center.select_tag"));
        page->selected_count_var.set("");
    } else {
        page->selected_var.set(entry->tag);
        page->selected_count_var.set(
            ui_text("tags.center.products_count", {{"count", std::to_string(entry->count())}}));
        rows.reserve(entry->positions.size());
        // Positions index the snapshot's rows, and the list shares those row objects instead of
        // making new ones.
        for (const std::size_t at : entry->positions) rows.push_back(page->snapshot->rows[at]);
    }
    page->products_model->set_rows(std::move(rows));
    update_tag_actions(app);
}

void update_tag_actions(ManagerApp& app) {
    TagsPage* page = app.tags_page;
    if (!page) return;
    const bool free = !page->operation_running;
    // The selection must still be found in the snapshot's index; a tag that has gone from it
    // disables the four actions below.
    const bool selected = page->snapshot && page->snapshot->index.find(selected_tag(app)) != nullptr;
    for (QPushButton* button : {page->add_products_btn, page->rename_btn, page->merge_btn, page->delete_btn}) {
        button->setEnabled(selected && free);
    }
    // A new tag needs fetched products but no selected tag.
    page->new_btn->setEnabled(page->snapshot && free);
}

// Puts the page back to its state before a fetch. The origin and staged ids describe that fetch
// and go with it, while product_pending isn't touched, so changes staged there remain. A running
// operation keeps its flag, which its own posted step clears.
void reset_tags_page(ManagerApp& app) {
    TagsPage* page = app.tags_page;
    if (!page) return;
    page->fetch.drop();
    page->snapshot.reset();
    page->origin = {};
    page->staged_ids.clear();
    page->tag_model->set_rows(std::vector<std::shared_ptr<const TagRow>>{});
    page->status_var.set(ui_text("tags.center.not_loaded"));
    for (QPushButton* button : {page->export_btn, page->import_btn, page->apply_btn}) button->setEnabled(false);
    // Run last, when the snapshot is gone: it finds no entry, so it empties the product list and,
    // through update_tag_actions, disables the tag buttons.
    show_selected_tag(app);
}

}  // namespace tessellor
