/*
 * Looks up a page type's interface text, with the type itself as key except for products.
 */
#include "catalog_core/storefront/page_type_text.h"

#include "catalog_core/i18n/ui_text.h"

namespace tessellor::storefront {

std::string page_type_text(const std::string& type) {
    if (type == "Ürün") return ui_text("storefront.page_type.product");
    return ui_text(type);
}

}  // namespace tessellor::storefront
