#pragma once
// The image apply run, the one road by which staged image changes (file
// name, ALT text) reach Shopify: every plan of media_pending, confirmed once
// with its counts, backed up, then one file update per image on a worker
// with the plan's "media" key. Written plans leave the pending set; failed
// and unwritten ones stay as they were, with their keys. The Media Center's
// apply button (and the window's apply_media_pending_changes command) runs
// it; the images are read again afterwards through load_media_after_apply.

#include <functional>

class QWidget;

namespace tessellor {

class ManagerApp;

// Window thread; the run goes on on a worker. A given preview window stays open.
void apply_media_pending_changes(ManagerApp& app, QWidget* preview = nullptr);

}  // namespace tessellor
