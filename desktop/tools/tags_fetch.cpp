// The tags centre's fetch of the id, title and tags of every product, and
// its finish step on the window thread.
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/rate_limit_text.h"
#include "catalog_core/tags/tag_plans.h"
#include "catalog_core/tags/tags_read.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/store/catalog_views.h"
#include "desktop/tools/tag_list_models.h"
#include "desktop/tools/tags_centre.h"
#include "desktop/tools/tags_page.h"

#include <QPushButton>

#include <unordered_map>

namespace tessellor {
namespace {

const char* const TITLE = "tags.center.title";

// The fetched title and tags laid over the window's product records, each
// changed record replaced whole in the map and in the product list, so that
// both keep holding the same record and no record is changed in place.
void lay_fetch_over_products(ManagerApp& app, const TagsSnapshot& snapshot) {
    const auto changed = product_records_after_tags_fetch(snapshot, app.product_by_id);
    if (changed.empty()) return;
    RecordMap by_id = app.product_by_id;
    std::unordered_map<const json::object*, RecordPtr> replaced;
    for (const auto& [id, record] : changed) {
        auto& slot = by_id[id];
        if (slot) replaced.emplace(slot.get(), record);
        slot = record;
    }
    bool list_changed = false;
    RecordList products = app.products;
    for (RecordPtr& product : products) {
        const auto found = product ? replaced.find(product.get()) : replaced.end();
        if (found == replaced.end()) continue;
        product = found->second;
        list_changed = true;
    }
    app.product_by_id = std::move(by_id);
    if (!list_changed) return;
    app.products = std::move(products);
    try {
        _catalog_data_changed_for_app(app, {DATA_PRODUCTS});
    } catch (const std::exception& e) {
        app.log(e.what());  // the records are installed; the page redraws when next shown
    }
}

void finish_fetch(ManagerApp& app, std::shared_ptr<const TagsSnapshot> snapshot, const FetchOrigin& origin) {
    TagsPage* page = app.tags_page;
    page->snapshot = std::move(snapshot);
    page->origin = origin;
    lay_fetch_over_products(app, *page->snapshot);
    page->staged_ids.clear();
    const std::string remembered = selected_tag(app);
    page->tag_model->set_snapshot(page->snapshot);
    if (!remembered.empty()) select_tag(app, remembered);
    refresh_tags(app);
    page->status_var.set(ui_text("tags.center.ready",
                                 {{"tags", std::to_string(page->snapshot->index.entries.size())},
                                  {"products", std::to_string(page->snapshot->products.size())}}));
    page->new_btn->setEnabled(true);
    page->export_btn->setEnabled(static_cast<bool>(page->export_excel));
    page->import_btn->setEnabled(static_cast<bool>(page->import_excel));
    update_tags_pending_ui(app);
}

void show_fetch_failure(ManagerApp& app, const std::string& error) {
    if (is_rate_limit_error_text(error)) {
        showwarning(&app, TITLE, "tags.center.rate_limit");
    } else {
        showerror(&app, TITLE, ui_text("tags.center.fetch_error", {{"error", readable_failure_text(error)}}));
    }
}

void show_running(TagsPage& page, bool running) {
    page.fetch_btn->setEnabled(!running);
    page.cancel_fetch_btn->setVisible(running);
    page.cancel_fetch_btn->setEnabled(running);
}

}  // namespace

void fetch_tags(ManagerApp& app) {
    TagsPage* page = app.tags_page;
    if (!page || page->fetch.running) return;
    ToolFetchSteps steps;
    steps.document = TAGS_CENTER_QUERY;
    steps.root = "products";
    steps.page_size = TAGS_PAGE_SIZE;
    steps.progress = [page](std::size_t count) {
        page->status_var.set(ui_text("tags.center.fetch_progress", {{"count", std::to_string(count)}}));
    };
    steps.prepare = [](RecordList records) -> std::shared_ptr<const void> {
        return build_tags_snapshot(std::move(records));
    };
    steps.done = [&app](std::shared_ptr<const void> prepared, const FetchOrigin& origin) {
        finish_fetch(app, std::static_pointer_cast<const TagsSnapshot>(prepared), origin);
    };
    steps.failed = [&app](const std::string& error) { show_fetch_failure(app, error); };
    steps.cancelled = [page] { page->status_var.set(ui_text("tags.center.fetch_cancelled")); };
    steps.ended = [page] { show_running(*page, page->fetch.running); };
    try {
        start_tool_fetch(app, page, page->fetch, std::move(steps));
    } catch (const std::exception& e) {
        showerror(&app, TITLE, e.what());
        return;
    }
    page->status_var.set(ui_text("tags.center.fetching"));
    show_running(*page, true);
}

void cancel_tags_fetch(ManagerApp& app) {
    TagsPage* page = app.tags_page;
    if (!page || !page->fetch.running) return;
    page->fetch.cancel();
    page->cancel_fetch_btn->setEnabled(false);
}

}  // namespace tessellor
