#pragma once
// The state of one extra-sheet build and its per-sheet steps (internal to
// extra_sheet_plans.cpp and the extra_*_rows.cpp files).

#include "catalog_core/products/extra_sheet_plans.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace tessellor::extra_plans {

inline constexpr const char* COL_PRODUCT_ID = "Product ID";

class Builder {
public:
    Builder(const ExtraPlanSources& sources, const WorkbookCheckpoint& checkpoint)
        : sources_(sources), checkpoint_(checkpoint) {}

    // Step 1: every product of the rows is stored and has its detail.
    void load_details(const ProductWorkbookExtras& extras, const ExtraPlanProgress& progress);

    void collection_row(const ExtraSheetRow& row);
    void variant_row(const ExtraSheetRow& row);
    void category_field_row(const ExtraSheetRow& row);
    void product_field_row(const ExtraSheetRow& row);

    // Drops empty variant updates and empty plans; hands over the result.
    ExtraPlans finish();

    void checkpoint() const { checkpoint_if(checkpoint_); }

private:
    const json::object& detail(const std::string& product_id) const;
    PendingPlan& plan(const std::string& product_id);
    // The variant's update inside the plan, created empty on first use.
    json::object& variant_update(PendingPlan& plan, const json::object& variant);
    std::string plan_title(const std::string& product_id) const;
    const json::array& manual_collections_named(const ExtraSheetRow& row, const std::string& name,
                                                const std::string& product_title);
    const json::object& category_fields(const std::string& category_id);

    const ExtraPlanSources& sources_;
    const WorkbookCheckpoint& checkpoint_;
    std::unordered_map<std::string, json::object> details_;
    std::vector<PendingPlan> plans_;
    std::unordered_map<std::string, std::size_t> plan_index_;
    std::optional<std::unordered_map<std::string, json::array>> manual_by_key_;  // normalize_label(title) -> choices
    std::unordered_map<std::string, json::object> category_fields_;
    ExtraPlanReads reads_;
};

// Raises ShopifyError with the message naming the row's sheet and number.
[[noreturn]] void refuse(const ExtraSheetRow& row, const std::string& message);

// The row's product id; empty for a row without one.
std::string row_product_id(const ExtraSheetRow& row);
// True when the sheet has a column of that header.
inline bool has_column(const ExtraSheetRow& row, std::string_view header) { return row.cells.contains(header); }

// Replaces the diff entry of the same merge key in place, else appends.
void put_diff(json::object& holder, DiffEntry entry);
// Removes the diff entry of a merge key.
void drop_diff(json::object& holder, std::string_view merge_key);

}  // namespace tessellor::extra_plans
