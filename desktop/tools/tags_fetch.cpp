// The tags centre's fetch of the id, title and tags of every product, and
// its finish step on the window thread.
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/tags/tag_plans.h"
#include "catalog_core/tags/tags_read.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_views.h"
#include "desktop/tools/tag_list_models.h"
#include "desktop/tools/tags_centre.h"
#include "desktop/tools/tags_page.h"
#include "desktop/tools/tool_fetch_page.h"

#include <QPushButton>

#include <unordered_map>

namespace tessellor {
namespace {

// What the fetch's worker prepares: the snapshot, and the product records it
// changes, worked out against the product map as it stood at the start.
struct PreparedFetch {
    std::shared_ptr<const TagsSnapshot> snapshot;
    std::vector<TagsFetchRecord> records;
    PreparedRows<TagRow> tag_rows;
};

// The fetched title and tags laid over the window's product records: each
// changed record replaced whole in a new map and in the product list, so both
// keep holding the same record and no record is changed in place. A record
// the window replaced during the fetch (a sync) is left as it now is.
void lay_fetch_over_products(ManagerApp& app, const std::vector<TagsFetchRecord>& records) {
    std::unordered_map<const json::object*, RecordPtr> replaced;
    RecordMap by_id;
    bool map_changed = false;
    for (const auto& change : records) {
        const auto now = app.product_by_id.find(change.id);
        const RecordPtr current = now == app.product_by_id.end() ? nullptr : now->second;
        if (current != change.before) continue;
        if (!map_changed) by_id = app.product_by_id;
        map_changed = true;
        by_id[change.id] = change.after;
        if (current) replaced.emplace(current.get(), change.after);
    }
    if (!map_changed) return;
    app.product_by_id = std::move(by_id);
    if (replaced.empty()) return;
    RecordList products = app.products;
    for (RecordPtr& product : products) {
        const auto found = product ? replaced.find(product.get()) : replaced.end();
        if (found != replaced.end()) product = found->second;
    }
    app.products = std::move(products);
    try {
        _catalog_data_changed_for_app(app, {DATA_PRODUCTS});
    } catch (const std::exception& e) {
        app.log(e.what());  // the records are installed; the page redraws when next shown
    }
}

void finish_fetch(ManagerApp& app, PreparedFetch& fetched, const FetchOrigin& origin) {
    TagsPage* page = app.tags_page;
    page->snapshot = fetched.snapshot;
    page->origin = origin;
    lay_fetch_over_products(app, fetched.records);
    page->staged_ids.clear();
    page->tag_model->set_rows(std::move(fetched.tag_rows));
    refresh_tags(app);
    show_selected_tag(app);  // the same tag may stay selected: its products are the new ones
    page->status_var.set(ui_text("tags.center.ready",
                                 {{"tags", std::to_string(page->snapshot->index.entries.size())},
                                  {"products", std::to_string(page->snapshot->products.size())}}));
    page->export_btn->setEnabled(static_cast<bool>(page->export_excel));
    page->import_btn->setEnabled(static_cast<bool>(page->import_excel));
    update_tags_pending_ui(app);
}

ToolFetchPage fetch_page(TagsPage& page) {
    return {&page, &page.fetch, page.fetch_btn, page.cancel_fetch_btn,
            "tags.center.title", "tags.center.rate_limit", "tags.center.fetch_error"};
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
    // The product records the fetch lays over are worked out on the worker
    // against the map as it stands now (a copy of its pointers).
    steps.prepare = [stored = app.product_by_id](RecordList records) -> std::shared_ptr<const void> {
        auto prepared = std::make_shared<PreparedFetch>();
        prepared->snapshot = build_tags_snapshot(std::move(records));
        prepared->records = product_records_after_tags_fetch(*prepared->snapshot, stored);
        prepared->tag_rows = prepare_tag_rows(*prepared->snapshot);
        return prepared;
    };
    steps.done = [&app](std::shared_ptr<const void> prepared, const FetchOrigin& origin) {
        // Made for this step alone: its rows are moved into the list.
        finish_fetch(app, *std::const_pointer_cast<PreparedFetch>(std::static_pointer_cast<const PreparedFetch>(prepared)),
                     origin);
    };
    steps.cancelled = [page] { page->status_var.set(ui_text("tags.center.fetch_cancelled")); };
    if (start_page_fetch(app, fetch_page(*page), std::move(steps))) page->status_var.set(ui_text("tags.center.fetching"));
}

void cancel_tags_fetch(ManagerApp& app) {
    TagsPage* page = app.tags_page;
    if (page) cancel_page_fetch(fetch_page(*page));
}

}  // namespace tessellor
