/*
 * Turns reviewed rows into JSON items and back, so that a plan can be recomputed later from the
 * items alone. Each item keeps its source cells and left-out labels; a rebuild restores the row
 * from them and runs the row review again against the current media map. The resulting plans are
 * then merged into the pending map in a separate step.
 */
#include "catalog_core/media/media_workbook_review.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/media/media_row_review.h"
#include "catalog_core/pending/pending_map.h"

namespace tessellor {

namespace {

json::object item_of(const ReviewRow& row, const MediaReview& review) {
    json::object item = review_item_json(json::get_string(*review.stored, "id"), media_plan_title(*review.stored), row,
                                         review.fields);
    // Kept with the item because the restored row could not otherwise tell a left-out column from
    // a blank cell.
    json::array left_out;
    for (const auto& label : row.left_out) left_out.emplace_back(label);
    item["left_out"] = std::move(left_out);
    return item;
}

}  // namespace

json::object media_review_item(const ReviewRow& row, const RecordMap& media) {
    return item_of(row, _media_row_review(row, media));
}

ReviewRow media_item_row(const json::object& item) {
    ReviewRow row;
    row.cells = json::get_object(item, "source_row");
    for (const auto& label : json::get_array(item, "left_out")) row.left_out.insert(json::text_of(label));
    return row;
}

std::size_t media_item_changed_fields(const json::object& item) {
    std::size_t changed = 0;
    for (const auto& field : json::get_array(item, "fields")) {
        if (field.is_object() && json::get_bool(field.get_object(), "changed")) ++changed;
    }
    return changed;
}

bool media_item_changed(const json::object& item) { return media_item_changed_fields(item) > 0; }

json::array rebuild_media_excel_plan(json::array& review, const RecordMap& media) {
    // The new items are collected aside and swapped in only after the loop, so a row that throws
    // leaves the caller's list untouched. Entries that are not objects are dropped.
    json::array fresh;
    json::array plan;
    fresh.reserve(review.size());
    for (const auto& value : review) {
        if (!value.is_object()) continue;
        const ReviewRow row = media_item_row(value.get_object());
        fresh.push_back(media_review_item(row, media));
        if (auto p = _media_row_to_plan(row, media)) plan.push_back(std::move(*p));
    }
    review = std::move(fresh);
    return plan;
}

std::size_t stage_media_excel_plan(PendingMap& pending, const json::array& plan) {
    std::size_t count = 0;
    for (const auto& p : plan) {
        // Counts only merges that report success, so the result can be lower than the plan's size.
        if (p.is_object() && merge_into_pending(pending, p.get_object())) ++count;
    }
    return count;
}

}  // namespace tessellor
