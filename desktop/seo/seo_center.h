#pragma once
// The SEO centre (page 7): its refresh, its data sync and the record
// sources its lists share. Window thread unless said otherwise. The page is
// built by _build_seo_tab (desktop/shell/page_builders.h).

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/seo/seo_entity_rows.h"

#include <functional>
#include <string>

namespace tessellor {

class ManagerApp;

// Works out the figures, card texts, findings, summary and the lists'
// lines again on a worker from the records at hand; the result is installed
// only while the tenant and the catalog data it was made from are still the
// window's (else it is dropped and, when the page is shown, worked out
// again). Nothing before the page exists. A request while one runs is
// answered by one more run after it.
void _refresh_seo_center(ManagerApp& app);

// The SEO data sync: the SEO products and the collections behind the busy
// window, then the page redraws.
void _load_seo_data_for_app(ManagerApp& app);

// The records of a group as the centre scores them: products are the SEO
// kind when it has records, else the product centre's; collections the
// collections; images the image list, else the images of those products.
RecordList _seo_entity_source_for_app(ManagerApp& app, SeoEntityGroup group);

// Empties what the centre holds of one store (figures, lines, findings);
// part of the store-session reset.
void _clear_seo_center_for_app(ManagerApp& app);

// Tests: runs on the refresh worker before the work (to hold a refresh).
void set_seo_refresh_hook_for_tests(std::function<void()> hook);

}  // namespace tessellor
