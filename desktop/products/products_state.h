#pragma once
// The main window's state of the product centre. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/base/json_io.h"
#include "catalog_core/base/locked_map.h"
#include "catalog_core/base/locked_value.h"

#include <atomic>

namespace tessellor {

struct ProductsState {
    // The plans and reviewed rows of the last product workbook load.
    json::array product_excel_plan;
    json::array product_excel_review;

    // Product editor caches, shared by the editor, the product workbook, the
    // apply run and the targeted re-read. Workers fill them while the window
    // thread reads them, so each is locked on its own. They hold one store's
    // data: the store-session reset empties them.
    // Product id -> the editor's detail record of that product.
    LockedMap<json::object> product_editor_cache;
    // Category id -> {"definitions": [...], "attributes": [...]} of that category.
    LockedMap<json::object> product_category_field_cache;
    // Product id -> the category-field edits of that product (a list).
    LockedMap<json::array> product_category_field_edits;
    // Every collection of the store as {id, title, handle, ruleSet}, sorted by title.
    LockedValue<json::array> product_collection_choices;
    std::atomic<bool> product_collection_choices_loaded{false};
};

}  // namespace tessellor
