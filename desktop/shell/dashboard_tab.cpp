// Until this page is built, it keeps its place in the page order with its banner.
#include "desktop/shell/empty_page.h"
#include "desktop/shell/page_builders.h"

namespace tessellor {

void _build_dashboard_tab(ManagerApp& app) {
    _build_empty_page_for_app(app, "Ana Sayfa", "Katalog özeti ve son işlemler.");
}

}  // namespace tessellor
