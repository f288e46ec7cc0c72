// The thumbnail of the image in the editor: shown from the window's cache,
// else downloaded (or read from the thumbnail folder) by a small pool of
// workers; a result that arrives after the user moved on is dropped.
#include "catalog_core/base/bounded_task_pool.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/media/thumbnail_address.h"
#include "catalog_core/media/thumbnail_fetch.h"
#include "desktop/media/media_center_page.h"
#include "desktop/media/media_centre.h"
#include "desktop/media/thumbnail_image.h"
#include "desktop/media/thumbnail_view.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"

#include <QPixmap>

#include <optional>
#include <stdexcept>

namespace tessellor {

namespace {

// Two downloads at a time, and two more waiting (older waiting ones are
// dropped: only the newest request still counts).
BoundedTaskPool& thumbnail_pool() {
    static BoundedTaskPool pool(2, 2);
    return pool;
}

std::filesystem::path thumbnail_folder() { return app_paths().DATA_DIR / "media_thumbnails"; }

// The thumbnail of an image address: from the folder when it holds one,
// else downloaded, shrunk and kept there. Nothing when it cannot be had.
std::optional<QImage> make_thumbnail(const std::string& image_address, const ThumbnailFetchLimits& limits,
                                     const ThumbnailDiskCache& folder) {
    const std::optional<std::string> address = thumbnail_address(image_address);
    if (!address) return std::nullopt;
    if (const auto kept = folder.read(*address)) {
        if (auto image = decode_thumbnail(QByteArray::fromStdString(*kept))) return image;
    }
    const std::string bytes = fetch_thumbnail_bytes(*address, limits);
    auto image = decode_thumbnail(QByteArray::fromStdString(bytes));
    if (!image) return std::nullopt;
    folder.write(*address, thumbnail_png(*image).toStdString());
    return image;
}

void show_picture(ManagerApp& app, const QPixmap& picture) {
    if (MediaCenterPage* page = app.media_page) page->preview->set_picture(picture);
    app.media_preview_status_var.set("");
}

void thumbnail_arrived(ManagerApp& app, std::int64_t request_number, const std::string& image_id, const QImage& image) {
    if (request_number != app._media_thumbnail_request_id || !app.media_page) return;
    QPixmap picture = QPixmap::fromImage(image);
    app._media_thumbnail_cache.insert(image_id, picture);
    show_picture(app, picture);
}

}  // namespace

void _load_selected_media_thumbnail_for_app(ManagerApp& app, const std::string& image_id,
                                            const std::string& image_address) {
    MediaCenterPage* page = app.media_page;
    if (!page) return;
    const std::int64_t number = ++app._media_thumbnail_request_id;
    app.media_thumbnail_current->store(number);
    if (const QPixmap* kept = app._media_thumbnail_cache.find(image_id)) {
        show_picture(app, *kept);
        return;
    }
    page->preview->clear_picture();
    app.media_preview_status_var.set(
        ui_text(image_address.empty() ? "media.preview.unavailable" : "media.preview.loading"));
    if (image_address.empty()) return;
    thumbnail_pool().submit([&app, number, image_id, image_address, limits = app.media_thumbnail_limits,
                             current = app.media_thumbnail_current] {
        // A newer request has come: its result alone counts.
        if (current->load() != number) return;
        std::optional<QImage> image;
        try {
            image = make_thumbnail(image_address, limits, ThumbnailDiskCache(thumbnail_folder()));
        } catch (const std::exception&) {
            image.reset();
        }
        if (image) {
            post_to_window(app, [&app, number, image_id, image = std::move(*image)] {
                thumbnail_arrived(app, number, image_id, image);
            });
        } else {
            post_to_window(app, [&app, number] { _media_thumbnail_failed_for_app(app, number); });
        }
    });
}

void _media_thumbnail_failed_for_app(ManagerApp& app, std::int64_t request_number) {
    MediaCenterPage* page = app.media_page;
    if (!page || request_number != app._media_thumbnail_request_id) return;
    page->preview->clear_picture();
    app.media_preview_status_var.set(ui_text("media.preview.unavailable"));
}

}  // namespace tessellor
