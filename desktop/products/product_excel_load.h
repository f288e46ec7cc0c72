#pragma once
// The Product Center's command "Excel Yükle / Önizle": an edited product
// workbook read on a worker behind the busy window, every main-sheet row
// reviewed against the stored product, the extra sheets turned into changes,
// then the preview of the rows that change something.

#include "catalog_core/products/product_excel_review.h"

#include <filesystem>
#include <functional>
#include <memory>

class QWidget;

namespace tessellor {

class ManagerApp;
class SecureBackendShopifyClient;

// Window thread: asks for the file and starts the load.
void load_product_excel_changes(ManagerApp& app);
// The load of a chosen file (window thread).
void _load_product_excel_file_for_app(ManagerApp& app, const std::filesystem::path& path);

// The extra plans of the workbook's extra sheets over the given stored
// products (a snapshot of product_by_id), read through the client, which must
// be there (else ShopifyError "Varyant Excel'i için önce Shopify mağazasına
// bağlanın."). The editor's caches are only looked up; what was read comes
// back in ExtraPlans::reads for the window to keep. Any thread.
ExtraPlans _build_product_excel_extra_plans_for_app(ManagerApp& app, const ProductWorkbookExtras& extras,
                                                    const std::shared_ptr<SecureBackendShopifyClient>& client,
                                                    const RecordMap& products, const WorkbookCheckpoint& checkpoint = {},
                                                    const ExtraPlanProgress& progress = {});

// Reviews the items of product_excel_review again against the stored products
// and rebuilds product_excel_plan. A review error shows the error box "Ürün
// Excel" over parent (the window when null) and leaves both as they were;
// false then. Window thread.
bool _rebuild_product_excel_plan(ManagerApp& app, QWidget* parent = nullptr);
// The same over the given items, which become product_excel_review when every
// row passes (a skip or an edited row).
bool _rebuild_product_excel_plan(ManagerApp& app, json::array review, QWidget* parent);

// The same over the given items on a worker behind the busy window, for the
// preview's skip and row edit (a large workbook's rebuild takes longer than
// the window may wait): when every row passes, the items become
// product_excel_review, the plan is installed and `done` runs on the window
// thread; a review error shows the error box "Ürün Excel" over parent (the
// window when parent is gone) and leaves both as they were. A result of a
// shop that is no longer current is dropped. Window thread.
void _rebuild_product_excel_plan_in_background(ManagerApp& app, json::array review, QWidget* parent,
                                               std::function<void()> done);

// The row review over the window's stored products, or over a snapshot of
// them (for workers).
ProductRowReview _product_row_review_for_app(ManagerApp& app);
ProductRowReview _product_row_review_for_app(ManagerApp& app, RecordMap products);

}  // namespace tessellor
