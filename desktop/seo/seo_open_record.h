#pragma once
// Opening a record of the SEO centre in its own centre, where it is edited
// and staged: collections in the collections centre, products in the
// Product Center, images in the media centre.

#include "catalog_core/seo/seo_entity_rows.h"

#include <string>

namespace tessellor {

class ManagerApp;

// Shows the centre's page and selects the record there. When the page
// switch is declined, nothing further happens (no selection on a page the
// user did not open). False when the page was not shown or the record is
// not listed there.
bool _seo_open_record_for_app(ManagerApp& app, SeoEntityGroup group, const std::string& record_id);

// Shows the media centre with the images of a product: its search is set
// to the product's name (left as it is for an empty name) and the list
// redrawn. Nothing further when the page switch is declined.
bool _seo_open_product_images_for_app(ManagerApp& app, const std::string& product_name);

}  // namespace tessellor
