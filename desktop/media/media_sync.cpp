// The Media Center's synchronisation: every image is read again behind the
// busy window; the new list is installed only while the store it was read
// for is still the connected one.
#include "catalog_core/catalog/catalog_sync.h"
#include "catalog_core/catalog/read_channel.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/media/media_centre.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_cache.h"
#include "desktop/store/catalog_views.h"
#include "desktop/store/centre_sync.h"

#include <memory>

namespace tessellor {

namespace {

struct ReadImages {
    RecordList images;
    RecordMap by_id;
    MediaSyncSummary summary;
};

std::string summary_text(const MediaSyncSummary& summary) {
    return ui_text("runtime.media_sync_summary",
                   {{"images", std::to_string(summary.total)}, {"products", std::to_string(summary.products)}});
}

ReadImages read_images(ManagerApp& app, const CatalogSyncRun& run) {
    MediaSyncResult result = _sync_media_local(read_channel(run.client), *run.store, catalog_sync_progress(app, run, 20, 70),
                                               catalog_sync_checkpoint(run));
    ReadImages read;
    read.summary = result.summary;
    read.images = share_records(std::move(result.items));
    read.by_id = index_records_by_id(read.images);
    return read;
}

void finish(ManagerApp& app, const CatalogSyncRun& run, ReadImages& read) {
    CentreSyncEnd end;
    end.data_codes = {DATA_MEDIA, DATA_CLEANER, DATA_SEO};
    end.summary = summary_text(read.summary);
    end.ready_status = "Hazır • " + end.summary;
    end.audit_title = "Görsel verisi";
    end.count = static_cast<std::int64_t>(read.images.size());
    // A run for another store: what it read went to the cache of the store
    // it began with.
    _end_centre_sync_for_app(app, run, end, [&app, &read] {
        install_catalog_list(app.media_items, app.media_by_id, std::move(read.images), std::move(read.by_id));
    });
}

}  // namespace

void load_media(ManagerApp& app) {
    const std::optional<CatalogSyncRun> run = _start_centre_sync_for_app(
        app, {"Görseller Senkronize Ediliyor", "Shopify görselleri kontrol ediliyor…", "Görselleri senkronize et",
              "Shopify ile yalnız Görseller Merkezi verileri okunuyor", "Görseller senkronize ediliyor…"});
    if (!run) return;
    run_catalog_sync_worker(app, *run, {"Görsel senkronizasyonu başarısız", "Görseller senkronize edilemedi"},
                            [&app, run = *run]() -> std::function<void()> {
                                auto read = std::make_shared<ReadImages>(read_images(app, run));
                                return [&app, run, read] { finish(app, run, *read); };
                            });
}

}  // namespace tessellor
