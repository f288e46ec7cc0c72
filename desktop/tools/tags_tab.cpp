// Until this page is built, it keeps its place in the page order with its banner.
#include "desktop/shell/empty_page.h"
#include "desktop/shell/page_builders.h"

namespace tessellor {

void _build_tags_tab_for_app(ManagerApp& app) {
    _build_empty_page_for_app(app, "tags.center.title", "Tüm ürünlerin etiketlerini tek yerden yönetin.");
}

}  // namespace tessellor
