/*
 * Turns reviewed workbook rows into JSON review items and back, so that a row can be reviewed
 * again after an edit without the workbook. A new item holds the row's own fields;
 * attach_extra_plans then appends the fields of the product's extra-sheet plan and keeps that plan
 * in the item. product_excel_plans pairs items with row plans by index and merges the two sources
 * of change. rebuild_product_excel_plan repeats the review from the stored source rows and ends in
 * the same merge.
 */
#include "catalog_core/products/product_excel_review.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/pending/plan_merge.h"
#include "catalog_core/pending/review_fields.h"
#include "catalog_core/products/product_workbook_format.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor {
namespace {

// The blank test comes first, so whatever is_blank accepts is stored as null. A kind of cell not
// tested here is stored as its text and therefore comes back from cell_of as a string.
json::value cell_json(const xlsx::CellValue& v) {
    if (xlsx::is_blank(v)) return nullptr;
    if (const auto* t = std::get_if<std::string>(&v)) return json::value(*t);
    if (const auto* i = std::get_if<std::int64_t>(&v)) return json::value(*i);
    if (const auto* d = std::get_if<double>(&v)) return json::value(*d);
    if (const auto* b = std::get_if<bool>(&v)) return json::value(*b);
    return json::value(xlsx::cell_text(v));
}

// Null gives a blank cell, which reverses cell_json; an array or object also ends up blank.
xlsx::CellValue cell_of(const json::value& v) {
    if (v.is_string()) return std::string(v.get_string());
    if (v.is_int64()) return v.get_int64();
    if (v.is_uint64()) return static_cast<std::int64_t>(v.get_uint64());
    if (v.is_double()) return v.get_double();
    if (v.is_bool()) return v.get_bool();
    return std::monostate{};
}

}  // namespace

json::object labelled_row_to_json(const LabelledExcelRow& row) {
    json::object out;
    // Assignment by label: if a label occurs twice in the row, the last cell wins.
    for (const auto& [label, value] : row.cells) out[label] = cell_json(value);
    return out;
}

LabelledExcelRow labelled_row_from_json(const json::object& cells, const json::array& left_out, int sheet_row) {
    LabelledExcelRow row;
    row.sheet_row = sheet_row;
    // Walks the column table, not the JSON keys: the row gets one cell per column in table order,
    // a missing label becomes a blank cell, and a key that is no column label is dropped.
    for (const auto& column : PRODUCT_EXCEL_COLUMNS) {
        const json::value* v = json::find(cells, column.label);
        row.cells.emplace_back(column.label, v ? cell_of(*v) : xlsx::CellValue{});
    }
    for (const auto& label : left_out) row.left_out.insert(json::text_of(label));
    return row;
}

LabelledExcelRow review_item_row(const ProductReviewItem& item) {
    return labelled_row_from_json(json::get_object(item, "source_row"), json::get_array(item, "left_out"),
                                  static_cast<int>(json::get_int(item, "sheet_row")));
}

// source_row, sheet_row and left_out belong together: review_item_row needs all three to restore
// the row for a later review.
ProductReviewItem make_review_item(const LabelledExcelRow& row, const ReviewedProductRow& reviewed, std::string_view id) {
    json::array left_out;
    for (const auto& label : row.left_out) left_out.emplace_back(label);
    return ProductReviewItem{{"id", id},
                      {"title", reviewed.title.empty() ? std::string(id) : reviewed.title},
                      {"source_row", labelled_row_to_json(row)},
                      {"sheet_row", row.sheet_row},
                      {"left_out", std::move(left_out)},
                      {"fields", reviewed.fields},
                      {"extra_fields", json::array{}},
                      {"extra_plan", nullptr}};
}

json::array extra_review_fields(const PendingPlan& extra_plan) {
    json::array fields;
    auto add = [&fields](const json::array& diff) {
        for (const auto& entry : diff) {
            if (!entry.is_object()) continue;
            const json::object& e = entry.get_object();
            ReviewField field;
            field.label = json::get_string(e, "label");
            field.excel = json::get_string(e, "excel");
            field.old_value = json::get_string(e, "old");
            field.new_value = json::get_string(e, "new");
            // Set without comparing old and new: being listed in a plan's diff is what makes the
            // entry a change.
            field.changed = true;
            fields.push_back(review_field_json(field));
        }
    };
    add(json::get_array(extra_plan, "diff"));
    for (const auto& update : json::get_array(extra_plan, "variant_updates")) {
        if (update.is_object()) add(json::get_array(update.get_object(), "diff"));
    }
    return fields;
}

// Appends to fields, so a second call on the same items would list the extra fields twice. Each
// item must be an object whose fields entry is an array.
void attach_extra_plans(json::array& items, const ExtraPlans& extras) {
    for (auto& value : items) {
        ProductReviewItem& item = value.as_object();
        const PendingPlan* plan = extras.find(json::get_string(item, "id"));
        if (!plan) continue;
        json::array extra_fields = extra_review_fields(*plan);
        json::array& fields = item["fields"].as_array();
        // The extra fields are stored twice: here for display and counting, and in extra_fields so
        // that a rebuild can put them back behind the renewed row fields.
        for (const auto& f : extra_fields) fields.push_back(f);
        item["extra_fields"] = std::move(extra_fields);
        item["extra_plan"] = *plan;
    }
}

json::array product_excel_plans(const json::array& items, std::vector<std::optional<PendingPlan>> row_plans) {
    json::array plans;
    for (std::size_t i = 0; i < items.size() && i < row_plans.size(); ++i) {
        std::optional<PendingPlan>& plan = row_plans[i];
        const json::value* extra = json::find(items[i].as_object(), "extra_plan");
        // Both null and an empty object mean that the item has no extra plan.
        if (extra && extra->is_object() && !extra->get_object().empty()) {
            plan = plan ? _merge_pending_plan(&*plan, extra->get_object()) : extra->get_object();
        }
        // Items without any change add nothing, so the result can be shorter than items and its
        // indexes do not match theirs.
        if (plan && !plan->empty()) plans.push_back(std::move(*plan));
    }
    return plans;
}

json::array rebuild_product_excel_plan(json::array& items, const ProductRowReview& review) {
    // All work is done on this copy; a review that throws halfway leaves the caller's items and
    // their old fields intact.
    json::array renewed = items;
    std::vector<std::optional<PendingPlan>> row_plans;
    row_plans.reserve(renewed.size());
    for (auto& value : renewed) {
        ProductReviewItem& item = value.as_object();
        ReviewedProductRow reviewed = review.review(review_item_row(item));
        json::array fields = std::move(reviewed.fields);
        for (const auto& f : json::get_array(item, "extra_fields")) fields.push_back(f);
        item["fields"] = std::move(fields);
        const std::string id = json::get_string(item, "id");
        item["title"] = reviewed.title.empty() ? id : reviewed.title;
        row_plans.push_back(std::move(reviewed.plan));
    }
    // Reads extra_plan from the renewed items, so it has to run before they are moved into the
    // caller's array.
    json::array plans = product_excel_plans(renewed, std::move(row_plans));
    items = std::move(renewed);
    return plans;
}

bool review_item_changed(const ProductReviewItem& item) { return review_item_changed_count(item) > 0; }

std::size_t review_item_changed_count(const ProductReviewItem& item) {
    std::size_t n = 0;
    // The truth value adds 0 or 1, and an entry that is not an object adds 0.
    for (const auto& f : json::get_array(item, "fields")) n += f.is_object() && json::get_bool(f.get_object(), "changed");
    return n;
}

// Picks fields by the same test as the count. Labels are passed through ui_text here, while the
// item keeps them as source phrases.
std::string review_item_changed_labels(const ProductReviewItem& item) {
    std::string out;
    for (const auto& f : json::get_array(item, "fields")) {
        if (!f.is_object() || !json::get_bool(f.get_object(), "changed")) continue;
        if (!out.empty()) out += ", ";
        out += ui_text(json::get_string(f.get_object(), "label"));
    }
    return out;
}

}  // namespace tessellor
