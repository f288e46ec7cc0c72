// The read-back after a collection apply run: only the collections the run
// was about to write are read again, into the cache and the list.
#include "catalog_core/catalog/read_documents.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/refresh/targeted_refresh.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_views.h"

namespace tessellor {

void _start_targeted_collection_refresh(ManagerApp& app, const CollectionWriteMarker& marker,
                                        std::function<void()> fallback) {
    TargetedRefresh refresh;
    refresh.read = {"collections", COLLECTION_DETAIL_QUERY, "collection", {}};
    refresh.start_text = "{count} değişen koleksiyon doğrulanıyor…";
    refresh.step_text = "Değişen koleksiyon doğrulanıyor • {index}/{count}";
    refresh.ready_text = "Hazır • {count} koleksiyon yerel önbellekte güncellendi";
    refresh.note_text = "Performans • tam koleksiyon senkronu atlandı; yalnız {count} koleksiyon doğrulandı.";
    refresh.failure_text = "Hedefli koleksiyon yenileme başarısız; güvenli senkrona dönülüyor: {error}";
    refresh.list = &CatalogState::collections;
    refresh.by_id = &CatalogState::collection_by_id;
    refresh.data_codes = {DATA_COLLECTIONS, DATA_CLEANER, DATA_SEO};
    _start_targeted_refresh(app, std::move(refresh), marker, std::move(fallback));
}

}  // namespace tessellor
