// Until this page is built, it keeps its place in the page order with its banner.
#include "desktop/shell/empty_page.h"
#include "desktop/shell/page_builders.h"

namespace tessellor {

void _build_bulk_find_replace_tab_for_app(ManagerApp& app) {
    _build_empty_page_for_app(app, "Toplu Bul & Değiştir", "Başlıklarda, etiketlerde ve SEO başlıklarında toplu bul ve değiştir.");
}

}  // namespace tessellor
