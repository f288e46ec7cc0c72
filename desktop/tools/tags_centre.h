#pragma once
// The tags centre's operations on the main window (window thread). The page
// is built by _build_tags_tab_for_app (desktop/shell/page_builders.h).
//
// The page reads the id, title and tags of every product for itself; every
// operation computes each product's whole new tag list from its current tags
// (tag_plans.h) and stages it as a product plan, written by the product apply
// run. Staging takes data only from a fetch of the current store after which
// no product was written; otherwise the page reads the tags again first.

#include "catalog_core/pending/pending_types.h"
#include "catalog_core/tags/tag_lists.h"
#include "catalog_core/tags/tag_plans.h"
#include "catalog_core/tags/tags_snapshot.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessellor {

class ManagerApp;
class TagsPage;

// The page is app.tags_page. The last fetch of the current store, nullptr when not loaded.
std::shared_ptr<const TagsSnapshot> tags_snapshot(ManagerApp& app);

// The fetch: at most one at a time; the status line follows it.
void fetch_tags(ManagerApp& app);
void cancel_tags_fetch(ManagerApp& app);

// True when staging may build on the fetched tags now: a fetch of the current
// store exists and no product was written since it began. Otherwise says why
// (over the window) and, after writes, starts a new fetch; false.
bool tags_ready_for_staging(ManagerApp& app);

// The product's current tags: its staged tag list, else the fetched tags.
TagList current_product_tags(ManagerApp& app, const std::string& product_id);
// Stages a new tag list for one fetched product (cleaned; nothing when it is
// the current list); true when staged. The caller runs
// update_tags_pending_ui once after its last staging.
bool stage_tags(ManagerApp& app, const std::string& product_id, const TagList& new_tags,
                const std::string& action_label);
// Stages many plans at once (tag_operation_plans) and updates the controls;
// the number staged.
std::size_t stage_tag_plans(ManagerApp& app, std::vector<PendingPlan> plans);
// One operation on many products: the change applied to each product's
// current tags, its plans worked out on a worker (the page's actions wait
// meanwhile), then staged on the window thread; `done` gets the number
// staged. Nothing is staged when another fetch replaced the data meanwhile;
// when other staging changed those products' tags meanwhile, the plans are
// worked out again from the new tags first.
void stage_tag_operation(ManagerApp& app, std::vector<std::string> product_ids, TagChange change,
                         std::string action_label, std::function<void(std::size_t staged)> done);
// The product controls, the page's apply button and its pending count.
void update_tags_pending_ui(ManagerApp& app);
// The page's part of that, run after every product control update: the
// staged set keeps only products whose plan still holds tags (a run wrote
// the others, or they were discarded), the apply button follows it, and the
// status line shows the pending count, or asks for a new fetch once products
// were written since the last one.
void follow_tags_pending(ManagerApp& app);

// The lists.
std::string selected_tag(ManagerApp& app);
void select_tag(ManagerApp& app, const std::string& tag);
void refresh_tags(ManagerApp& app);
void show_selected_tag(ManagerApp& app);
// The page's actions enabled for what is loaded and selected (none while an
// operation is worked out).
void update_tag_actions(ManagerApp& app);

// The tag operations and the apply button.
void add_products_to_tag(ManagerApp& app);
void create_new_tag(ManagerApp& app);
void rename_tag(ManagerApp& app);
void delete_tag(ManagerApp& app);
void merge_tag(ManagerApp& app);
void apply_tags_pending(ManagerApp& app);

// Back to "not loaded": the fetch dropped, the data, staged set and lists
// emptied (the store-session reset runs it).
void reset_tags_page(ManagerApp& app);

}  // namespace tessellor
