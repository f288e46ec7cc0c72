#pragma once
// The main window's state of the product centre. ManagerApp inherits it,
// so its fields read as app.<field>. The owner of this area declares the
// fields here, with their initial values as member initialisers (translated
// initial texts may call ui_text: the interface language is active by then).

#include "catalog_core/base/json_io.h"
#include "catalog_core/base/locked_map.h"
#include "catalog_core/base/locked_value.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/refresh/write_markers.h"
#include "desktop/shell/observable.h"

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessellor {

class ProductCenterPage;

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

    // What the last product apply call was about to write; the reload that a
    // finished run schedules takes it out and reads those products back.
    std::optional<WriteMarker> _tl_perf_product_marker;

    // The Product Center page (its list model holds the ticks, the proxy the
    // filters and order); nullptr until the page is built.
    ProductCenterPage* product_page = nullptr;
    // Banner metrics: TOPLAM, ORT. SEO, SEO <40, RESİMSİZ, SEO EKSİĞİ.
    std::array<TextVar, 5> product_stats_vars{TextVar{"0"}, TextVar{"0"}, TextVar{"0"}, TextVar{"0"}, TextVar{"0"}};
    // Search text and the four choices, as shown (translated).
    TextVar product_search_var;
    TextVar product_status_filter_var{"Tümü"};
    TextVar product_image_filter_var{"Tümü"};
    TextVar product_score_filter_var{"Tümü"};
    TextVar product_sort_var{"Puan düşük→yüksek"};
    // List counter and tick counter.
    TextVar product_visible_var{ui_text("Gösterilen:") + " 0"};
    TextVar product_selection_var{ui_text("Seçili:") + " 0"};

    // What the pages built later plug into the Product Center: the editor
    // beside the list (given the selected product with its pending change
    // laid over it, and whether to read its details), the workbook export
    // and load, and the discard of the staged product changes. A command
    // not plugged in leaves its button disabled.
    std::function<void(const RecordPtr& effective_product, bool load_details)> fill_product_editor;
    std::function<void()> export_products_excel;
    std::function<void()> load_product_excel_changes;
    std::function<void()> discard_product_changes;
    // Called at the end of a product apply run with the products whose own
    // update was written and every product of the run.
    std::function<void(const std::vector<std::string>& product_written_ids, const std::vector<std::string>& run_ids)>
        after_product_apply_run;
};

}  // namespace tessellor
