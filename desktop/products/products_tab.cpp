// Until this page is built, it keeps its place in the page order with its banner.
#include "desktop/shell/empty_page.h"
#include "desktop/shell/page_builders.h"

namespace tessellor {

void _build_products_tab(ManagerApp& app) {
    _build_empty_page_for_app(app, "Ürünler", "Ürünleri listeleyin, düzenleyin ve Shopify'a uygulayın.");
}

}  // namespace tessellor
