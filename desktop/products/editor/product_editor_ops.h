#pragma once
// The product editor's operations beside the Product Center's list: building
// it, filling it with the selected product (its staged change laid over),
// switching pages, reading the product's detail on a worker and showing it
// with the staged variant and collection changes laid over, the category
// choice and the manual collections. Window thread only.

#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/product_editor/product_editor_reads.h"

#include <optional>
#include <string>

class QWidget;

namespace tessellor {

class ManagerApp;

// Builds the editor into frame (the Product Center's "Seçili Ürünü Düzenle"
// frame) and shows the page "product". Plugs the editor into the page's
// selection (app.fill_product_editor), its discard button
// (app.discard_product_changes) and the store-session reset.
void _build_product_editor_ui_for_app(ManagerApp& app, QWidget* frame);

// What the Product Center's row selection calls: fills the editor with the
// product (its staged change laid over), enables the staging button and,
// when asked, starts the detail load.
void _show_selected_product_in_editor_for_app(ManagerApp& app, const RecordPtr& product, bool load_details);

// Raises the page, colours the tabs; "catalog" and "variants" start the
// detail load. A key that names no page does nothing.
void _show_product_editor_page_for_app(ManagerApp& app, const std::string& key);

// The id of the product selected in the Product Center's list; "" when there
// is no list or no selection.
std::string _selected_product_id_for_app(const ManagerApp& app);

// Writes the product (its stored record with the staged change laid over)
// into the fields. Another product than the one shown empties the
// collection, variant and category-field lists first, so nothing of the
// previous product stays while the next detail loads.
void _fill_product_editor(ManagerApp& app, const json::object& product);

// Drops the selected product's cached detail and category-field edits,
// refills from the stored product with its staged change and reads the
// detail again.
void reload_product_editor(ManagerApp& app);

// Loads and shows the detail of the selected product: from the cache unless
// forced, else on a worker (one read per product at a time). A result for
// another shop or account than the one current when the read began is
// dropped whole.
void _ensure_product_editor_detail_async_for_app(ManagerApp& app, bool force = false);

// The detail with the selected plan's variant changes laid over it.
ProductEditorDetail _effective_product_detail_with_pending_for_app(const ManagerApp& app, const std::string& product_id,
                                                                  const ProductEditorDetail& detail);

// Shows a loaded detail: the manual and automatic collections, the variants
// and the category fields. Nothing when the product is no longer selected
// or the detail is empty.
void _apply_product_editor_detail_for_app(ManagerApp& app, const std::string& product_id,
                                          const ProductEditorDetail& detail);

// Empties the fields and every list, as after a change of shop or account.
void _clear_product_editor_for_app(ManagerApp& app);

// The variant list (page "variants"): drawn from the effective detail with
// the staged variants marked; the selected variant stays selected by id
// while it is listed, else the first is selected. The variant editor shows
// the selected variant.
void _render_product_variants_for_app(ManagerApp& app, const std::string& product_id,
                                      const ProductEditorDetail& effective);
void _clear_product_variants_for_app(ManagerApp& app);
void _clear_product_variant_editor_for_app(ManagerApp& app);
// The selected variant of the selected product's effective detail, or nothing.
std::optional<json::object> _current_variant_from_detail_for_app(const ManagerApp& app);
void _on_product_variant_select_for_app(ManagerApp& app);

// The category-field list (page "catalog"): the fields of the category that
// have an official choice list, read on a worker when not cached or forced.
void _load_product_category_fields_async_for_app(ManagerApp& app, const std::string& product_id,
                                                 const std::string& category_id, bool force = false);
void _render_product_category_fields_for_app(ManagerApp& app, const std::string& product_id,
                                             const std::string& category_id, const json::object& bundle);
void _clear_product_category_fields_for_app(ManagerApp& app);

// Connects the editor's lists to their selection handlers (once, by the builder).
void _connect_product_editor_lists_for_app(ManagerApp& app);

// Category choice and manual collections (page "catalog").
void _choose_product_category_for_app(ManagerApp& app);
void _render_product_manual_collections_for_app(ManagerApp& app);
void _choose_manual_collections_for_app(ManagerApp& app);
void _remove_selected_manual_collections_for_app(ManagerApp& app);
void _open_selected_smart_collection_for_app(ManagerApp& app);

// The detail note of a product that the store no longer has.
inline constexpr const char* PRODUCT_DETAIL_NOT_FOUND = "Ürün mağazada bulunamadı; ayrıntılar gösterilemiyor.";

}  // namespace tessellor
