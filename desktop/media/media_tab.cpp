// Until this page is built, it keeps its place in the page order with its banner.
#include "desktop/media/media_apply_run.h"
#include "desktop/shell/empty_page.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"

namespace tessellor {

void _build_media_tab(ManagerApp& app) {
    _build_empty_page_for_app(app, "Görseller", "Görsel dosya adlarını ve ALT metinlerini yönetin.");
    app.hooks.apply_media_pending_changes = [&app] { apply_media_pending_changes(app); };
}

}  // namespace tessellor
