// The bulk page's read of the chosen field's records, 100 a page.
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/tools/bulk_centre.h"
#include "desktop/tools/bulk_page.h"
#include "desktop/tools/tool_fetch_page.h"

namespace tessellor {
namespace {

void set_fetch_status(ManagerApp& app, const std::string& text) {
    if (app.bulk_fr_count_var) app.bulk_fr_count_var->set(text);
}

// Starting and cancelling both build their description here, so they work on the same read control
// and the same two buttons.
ToolFetchPage fetch_page(BulkPage& page) {
    return {&page, &page.fetch, page.fetch_btn, page.cancel_fetch_btn,
            "bulk.title", "bulk.rate_limit", "bulk.fetch_error"};
}

}  // namespace

void fetch_bulk_records(ManagerApp& app) {
    BulkPage* page = app.bulk_page;
    if (!page || page->fetch.running) return;
    const BulkField& field = chosen_bulk_field(app);
    // The key is kept as its own text because the steps outlive this call; done compares it with
    // the field chosen by then.
    const std::string key(field.key);
    ToolFetchSteps steps;
    steps.document = field.document;
    steps.root = std::string(field.root());
    steps.page_size = 100;
    steps.progress = [&app](std::size_t count) {
        set_fetch_status(app, ui_text("bulk.fetch_progress", {{"count", std::to_string(count)}}));
    };
    // Builds the result from the key and the records alone, touching neither window nor page. A
    // record without an id stays in the list but adds no id: three records, one of them without an
    // id, give three records and two ids.
    steps.prepare = [key](RecordList records) -> std::shared_ptr<const void> {
        auto loaded = std::make_shared<BulkRecords>();
        loaded->field_key = key;
        for (const auto& record : records) {
            if (std::string id = json::get_string(*record, "id"); !id.empty()) loaded->ids.insert(std::move(id));
        }
        // Moved only now, since the loop above still reads the list.
        loaded->records = std::move(records);
        return loaded;
    };
    steps.done = [&app, page, key](std::shared_ptr<const void> prepared, const FetchOrigin& origin) {
        if (chosen_bulk_field(app).key != key) return;  // another field was chosen meanwhile
        // The cast back is sound because prepare made this object as BulkRecords. Records and
        // origin are set together, before the preview is made from them; apply later checks that
        // origin before it stages.
        page->loaded = std::static_pointer_cast<const BulkRecords>(prepared);
        page->origin = origin;
        set_fetch_status(app, ui_text("bulk.fetch_ready", {{"count", std::to_string(page->loaded->records.size())}}));
        refresh_bulk_preview(app);
    };
    steps.cancelled = [&app] { set_fetch_status(app, ui_text("bulk.fetch_cancelled")); };
    if (start_page_fetch(app, fetch_page(*page), std::move(steps))) set_fetch_status(app, ui_text("bulk.fetching"));
}

void cancel_bulk_fetch(ManagerApp& app) {
    BulkPage* page = app.bulk_page;
    if (page) cancel_page_fetch(fetch_page(*page));
}

}  // namespace tessellor
