#pragma once
// The image apply run, the one road by which staged image changes (file
// name, ALT text) reach Shopify: every plan of media_pending, confirmed once
// with its counts, backed up, then one file update per image on a worker
// with the plan's "media" key. Written plans leave the pending set; failed
// and unwritten ones stay as they were, with their keys. The Media Center's
// apply button (and the window's apply_media_pending_changes command) runs
// it; the images pending when the run began are read back afterwards, one
// file read each (the page's synchronisation, load_media_after_apply, when
// that cannot be done).

#include <functional>

class QWidget;

namespace tessellor {

class ManagerApp;

// Window thread; the run goes on on a worker. A given preview window stays
// open and owns the run's boxes.
void apply_media_pending_changes(ManagerApp& app, QWidget* preview = nullptr);

// The read-back of the images of marker into the cache, media_items and
// media_by_id, each laid over the stored image with the name the run asked
// for (_merge_media_detail); the fallback when the marker holds no id or
// more than a read-back is worth, or when the read-back fails.
struct WriteMarker;
void _start_targeted_media_refresh(ManagerApp& app, const WriteMarker& marker, std::function<void()> fallback);

}  // namespace tessellor
