#pragma once
// The main window's state of the product centre. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/base/json_io.h"

namespace tessellor {

struct ProductsState {
    // The plans and reviewed rows of the last product workbook load.
    json::array product_excel_plan;
    json::array product_excel_review;
};

}  // namespace tessellor
