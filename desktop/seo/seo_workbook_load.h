#pragma once
// Loading an SEO workbook back: the rows are read and compared with the
// stored products, collections and images on a worker behind the busy
// window; a chooser then opens the product, collection or image preview,
// from which the changes are staged. Window thread.
#include "catalog_core/base/json_io.h"

#include <functional>

class QDialog;
class QWidget;

namespace tessellor {

class ManagerApp;

// The warning without records, the open dialog, the read and the chooser.
void _seo_load_excel(ManagerApp& app);

// The chooser of a load: the counts and the three preview buttons.
struct SeoExcelLoadResult {
    json::array product_review;  // one item per kept product row, as the product workbook's load makes them
    json::array product_plans;   // the rows' plans that change something
    json::array collection_plans;
    json::array media_review;    // {id, title, source_row, fields}
    json::array media_plans;
};
QDialog* _show_seo_excel_chooser_for_app(ManagerApp& app, SeoExcelLoadResult result);

}  // namespace tessellor
