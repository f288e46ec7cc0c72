// The read-back after a product apply run: only the products the run was
// about to write are read again, into the cache, the list and the editor.
#include "catalog_core/catalog/read_documents.h"
#include "desktop/lists/selection_keeper.h"
#include "desktop/products/product_apply_run.h"
#include "desktop/products/product_center_page.h"
#include "desktop/products/product_list.h"
#include "desktop/refresh/targeted_refresh.h"
#include "desktop/shell/manager_app.h"
#include "desktop/store/catalog_views.h"

#include <algorithm>

namespace tessellor {

void _start_targeted_product_refresh(ManagerApp& app, const WriteMarker& marker, std::function<void()> fallback) {
    TargetedRefresh refresh;
    refresh.read = {"products", PRODUCT_DETAIL_QUERY, "product", {}};
    refresh.start_text = "{count} değişen ürün doğrulanıyor…";
    refresh.step_text = "Değişen ürün doğrulanıyor • {index}/{count}";
    refresh.ready_text = "Hazır • {count} ürün yerel önbellekte güncellendi";
    refresh.note_text = "Performans • tam ürün senkronu atlandı; yalnız {count} ürün doğrulandı.";
    refresh.failure_text = "Hedefli ürün yenileme başarısız; güvenli senkrona dönülüyor: {error}";
    refresh.list = &CatalogState::products;
    refresh.by_id = &CatalogState::product_by_id;
    refresh.data_codes = {DATA_PRODUCTS, DATA_CLEANER, DATA_SEO};
    refresh.after_install = [](ManagerApp& window, const std::vector<std::string>& ids) {
        for (const auto& id : ids) window.product_editor_cache.erase(id);
        // The product the editor shows reads its details again.
        const std::string shown = window.product_page ? window.product_page->selection->selected_id() : std::string();
        if (!shown.empty() && std::find(ids.begin(), ids.end(), shown) != ids.end()) on_product_select(window, true);
    };
    _start_targeted_refresh(app, std::move(refresh), marker, std::move(fallback));
}

}  // namespace tessellor
