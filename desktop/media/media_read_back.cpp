// The read-back after an image apply run: only the images the run was about
// to write are read again, laid over the stored images, into the cache and
// the image list.
#include "catalog_core/media/media_detail_merge.h"
#include "desktop/media/media_apply_run.h"
#include "desktop/refresh/targeted_refresh.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_views.h"

#include <map>
#include <memory>

namespace tessellor {

void _start_targeted_media_refresh(ManagerApp& app, const WriteMarker& marker, std::function<void()> fallback) {
    // The stored images of the marker, as they stand now.
    auto stored = std::make_shared<std::map<std::string, RecordPtr>>();
    for (const auto& id : marker.ids) {
        if (const auto found = app.media_by_id.find(id); found != app.media_by_id.end()) stored->emplace(id, found->second);
    }
    auto requested = std::make_shared<const std::map<std::string, json::object>>(marker.payloads);
    TargetedRefresh refresh;
    refresh.read = {"media", MEDIA_FILE_DETAIL_QUERY, "node",
                    [stored, requested](const std::string& id, const json::object& node) {
                        static const json::object none;
                        const auto image = stored->find(id);
                        const auto payload = requested->find(id);
                        return _merge_media_detail(image != stored->end() && image->second ? *image->second : none,
                                                   node, payload != requested->end() ? payload->second : none);
                    }};
    refresh.start_text = "{count} değişen görsel doğrulanıyor…";
    refresh.step_text = "Değişen görsel doğrulanıyor • {index}/{count}";
    refresh.ready_text = "Hazır • {count} görsel yerel önbellekte güncellendi";
    refresh.note_text = "Performans • tam görsel senkronu atlandı; yalnız {count} görsel doğrulandı.";
    refresh.failure_text = "Hedefli görsel yenileme başarısız; güvenli senkrona dönülüyor: {error}";
    refresh.list = &CatalogState::media_items;
    refresh.by_id = &CatalogState::media_by_id;
    refresh.data_codes = {DATA_MEDIA, DATA_CLEANER, DATA_SEO};
    _start_targeted_refresh(app, std::move(refresh), marker, std::move(fallback));
}

}  // namespace tessellor
