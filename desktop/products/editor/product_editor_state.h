#pragma once
// The main window's state of the product editor beside the Product Center's
// list. ManagerApp inherits it, so its fields read as app.<field>. The
// editor's widgets live in the ProductEditor widget (product_editor.h); the
// caches shared with the workbook and the apply run are in ProductsState.
// Window thread only.

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/product_editor/category_fields.h"
#include "catalog_core/product_editor/editor_fields.h"
#include "desktop/shell/observable.h"

#include <QPointer>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tessellor {

class ProductEditor;

struct ProductEditorState {
    // The editor widget, built into the Product Center's frame.
    QPointer<ProductEditor> product_editor;

    // The footer's notes: changes waiting or staged, and the detail load.
    TextVar product_editor_status_var;
    TextVar product_detail_status_var{ui_text("Ürün seçildiğinde varyantlar ve koleksiyonlar yüklenir.")};

    // The product whose record the fields show ("" before the first), and
    // the fields as they were filled (or last staged): a field that still
    // holds this value was not edited, and staging keeps its staged part.
    std::string product_editor_pid;
    ProductEditorFields product_editor_filled_fields;

    // The manual collections the product is to be in, as edited; the row
    // number of the manual list -> collection id; the automatic list's row
    // key -> collection id.
    std::set<std::string> product_manual_collection_selected_ids;
    // The selection as the detail showed it (or as last staged): while the
    // selection equals it, the collections were not edited.
    std::set<std::string> product_manual_collection_shown_ids;
    std::vector<std::string> product_manual_collection_row_ids;
    std::map<std::string, std::string> product_smart_collection_row_map;
    // The product whose detail last filled the collection lists; collection
    // changes are staged only while it is the selected product.
    std::string product_collections_ready_pid;
    // The product whose variants the variant list shows ("" when empty).
    std::string product_variants_pid;
    // The category-field list's row key -> the field it shows.
    std::map<std::string, CategoryFieldModel> product_category_field_row_map;
    // Products whose detail is being read, and categories whose fields are.
    std::set<std::string> _product_detail_loading;
    std::set<std::string> _category_fields_loading;
};

}  // namespace tessellor
