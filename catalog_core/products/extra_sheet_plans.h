#pragma once
// Turns the extra sheets of a product workbook into one pending change per
// product: manual collections to join and leave, variant updates, category
// fields and product fields, each compared with the product's current detail
// from the store. Runs on the load's worker.

#include "catalog_core/base/locked_map.h"
#include "catalog_core/base/locked_value.h"
#include "catalog_core/catalog/paged_reads.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/pending/pending_types.h"
#include "catalog_core/products/product_workbook_reader.h"
#include "catalog_core/products/workbook_progress.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessellor {

// What the build reads: the stored products of the shop the workbook is
// loaded for, that shop's store reads, and the window's caches of the product
// editor, which hold the same shop's data (lookups only: what the build reads
// from the store comes back in ExtraPlans::reads, for the window to keep once
// it knows the shop is still the current one).
struct ExtraPlanSources {
    RecordMap products;
    ShopifyRead read;  // empty: nothing can be read
    const LockedMap<json::object>* detail_cache = nullptr;
    const LockedMap<json::object>* category_field_cache = nullptr;
    const LockedValue<json::array>* collection_choices = nullptr;
    const std::atomic<bool>* collection_choices_loaded = nullptr;
};

// Store reads made by one build, for the product editor's caches.
struct ExtraPlanReads {
    std::vector<std::pair<std::string, json::object>> details;          // product id -> editor detail
    std::optional<json::array> collection_choices;                      // when they were read
    std::vector<std::pair<std::string, json::object>> category_fields;  // category id -> {definitions, attributes}
};

struct ExtraPlans {
    std::vector<PendingPlan> plans;  // one per product that changes, in the order its rows were first met
    ExtraPlanReads reads;

    const PendingPlan* find(std::string_view product_id) const;
};

// (done, total, message in the interface language).
using ExtraPlanProgress = std::function<void(std::int64_t done, std::int64_t total, const std::string& message)>;

// The plans of the extras. Before the first read it reports (0, n) with how
// many products it checks and how many details it must read from the store;
// then (k, n) per product. A row the build refuses raises ShopifyError naming
// its sheet and row; store reads raise their own errors; a cancel at a
// checkpoint raises OperationCancelled. No partial result.
ExtraPlans build_product_excel_extra_plans(const ProductWorkbookExtras& extras, const ExtraPlanSources& sources,
                                           const WorkbookCheckpoint& checkpoint = {},
                                           const ExtraPlanProgress& progress = {});

}  // namespace tessellor
