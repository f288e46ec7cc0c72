#pragma once
// The Product Center's command "Seçilileri Excel'e Aktar": the ticked
// products, the section choice, the file, then the variant details and the
// workbook on a worker behind the busy window.

#include "catalog_core/catalog_view/record_lists.h"

namespace tessellor {

class ManagerApp;

// Window thread. The ticked products, as the Product Center lists them
// (_selected_products).
void export_products_excel(ManagerApp& app);
// The same command for the given ticked products (window thread).
void _export_products_excel_for_app(ManagerApp& app, const RecordList& ticked);

// The file name the save dialog proposes for n products.
std::string product_excel_file_name(std::size_t count);

}  // namespace tessellor
