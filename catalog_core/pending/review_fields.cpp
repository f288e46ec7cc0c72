/*
 * Turns a labelled workbook row into cells that are looked up by label, and builds the JSON
 * objects for a reviewed item and its compared fields. review_row_of fills the ReviewRow that raw
 * and text search, and review_item_json places its cells beside one object per field, in the order
 * of the fields given.
 */
#include "catalog_core/pending/review_fields.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/workbook/localized_rows.h"

namespace tessellor {

std::string ReviewRow::raw(std::string_view label) const {
    const auto* cell = json::find(cells, label);
    return cell ? json::text_of(*cell) : std::string();
}

std::string ReviewRow::text(std::string_view label) const {
    // An absent label gives "", as a cell with empty text does; the two cannot be told apart here.
    const auto* cell = json::find(cells, label);
    return cell ? normalize_excel_text(*cell) : std::string();
}

ReviewRow review_row_of(const LabelledExcelRow& row) {
    ReviewRow review;
    for (const auto& [label, value] : row.cells) review.cells[label] = xlsx::cell_text(value);
    for (const auto& label : row.left_out) review.left_out.insert(label);
    return review;
}

json::object review_field_json(const ReviewField& field) {
    json::object out{{"label", field.label},
                     {"excel", field.excel},
                     {"old", field.old_value},
                     {"new", field.new_value},
                     {"changed", field.changed}};
    // One filled side is enough for both keys: a change from no category to one gives api_old as
    // "" beside the new id.
    if (!field.api_old.empty() || !field.api_new.empty()) {
        out["api_old"] = field.api_old;
        out["api_new"] = field.api_new;
    }
    if (field.replaces_rich_html) out["replaces_rich_html"] = true;
    return out;
}

json::object review_item_json(const std::string& id, const std::string& title, const ReviewRow& row,
                              const std::vector<ReviewField>& fields) {
    json::array listed;
    for (const auto& field : fields) listed.push_back(review_field_json(field));
    return json::object{{"id", id}, {"title", title}, {"source_row", row.cells}, {"fields", std::move(listed)}};
}

std::string rich_description_note() { return ui_text("review.description_formatting_replaced"); }

}  // namespace tessellor
