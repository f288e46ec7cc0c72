// The read-back after a collection apply run: only the collections the run
// was about to write are read again, into the cache and the list.
#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/catalog_view/replace_entities.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/secure_backend_client.h"
#include "catalog_core/store/shopify_error.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"
#include "desktop/store/catalog_views.h"
#include "desktop/store/tenant_guards.h"

#include <algorithm>
#include <memory>

namespace tessellor {
namespace {

struct ReadBack {
    RecordList changed;
    std::vector<std::string> missing;
};

ReadBack read_back(ManagerApp& app, const std::vector<std::string>& ids) {
    const auto client = app.ensure_client();
    const auto store = _local_store_for_app(app);
    if (!store) throw ShopifyError(ui_text("Yerel katalog önbelleği açılamadı"));
    ReadBack result;
    CatalogRecords records;
    const std::size_t n = ids.size();
    for (std::size_t i = 0; i < n; ++i) {
        const json::object data = client->query(COLLECTION_DETAIL_QUERY, json::object{{"id", ids[i]}});
        const auto* node = json::find(data, "collection");
        if (node && node->is_object()) records.push_back(node->get_object());
        else result.missing.push_back(ids[i]);
        const int percent = 94 + static_cast<int>(std::min<std::size_t>(5, 5 * (i + 1) / n));
        app.set_activity_progress(percent, ui_text("Değişen koleksiyon doğrulanıyor • {index}/{count}",
                                                   {{"index", std::to_string(i + 1)}, {"count", std::to_string(n)}}));
    }
    store->upsert_many("collections", records);
    if (!result.missing.empty()) store->delete_ids("collections", result.missing);
    result.changed = share_records(std::move(records));
    return result;
}

void install_read_back(ManagerApp& app, const ReadBack& result, std::size_t marker_ids) {
    app.collections = _replace_entities(app.collections, result.changed, result.missing);
    app.collection_by_id = index_records_by_id(app.collections);
    _catalog_data_changed_for_app(app, {DATA_COLLECTIONS, DATA_CLEANER, DATA_SEO});
    app.log(ui_text("Performans • tam koleksiyon senkronu atlandı; yalnız {count} koleksiyon doğrulandı.",
                    {{"count", std::to_string(marker_ids)}}));
    app.set_activity_progress(100, ui_text("Hazır • {count} koleksiyon yerel önbellekte güncellendi",
                                           {{"count", std::to_string(result.changed.size())}}));
}

}  // namespace

void _start_targeted_collection_refresh(ManagerApp& app, const CollectionWriteMarker& marker,
                                        std::function<void()> fallback) {
    if (marker.requires_full || marker.ids.empty()) {
        if (fallback) fallback();
        return;
    }
    app.set_activity_progress(94, ui_text("{count} değişen koleksiyon doğrulanıyor…",
                                          {{"count", std::to_string(marker.ids.size())}}));
    const TenantContext context = _tenant_context_for_app(app);
    run_worker([&app, ids = marker.ids, context, fallback = std::move(fallback)] {
        try {
            auto result = std::make_shared<ReadBack>(read_back(app, ids));
            post_to_window(app, [&app, result, context, count = ids.size()] {
                if (_tenant_context_is_current_for_app(app, context)) install_read_back(app, *result, count);
            });
        } catch (const std::exception& e) {
            post_to_window(app, [&app, context, fallback, error = std::string(e.what())] {
                if (!_tenant_context_is_current_for_app(app, context)) return;
                app.log(ui_text("Hedefli koleksiyon yenileme başarısız; güvenli senkrona dönülüyor: {error}",
                                {{"error", error}}));
                if (fallback) fallback();
            });
        }
    });
}

}  // namespace tessellor
