#pragma once
// One reviewed row of a product or image workbook, or the row the product
// editor builds from its fields, compared field by field with the stored
// record. The row is a map from the Turkish column label to the cell, with
// the labels of the cells the export had to leave empty (their text was too
// long for a cell): such a cell is never a change.

#include "catalog_core/base/json_io.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

struct LabelledExcelRow;

struct ReviewRow {
    json::object cells;                           // label -> text, number, boolean or null
    std::set<std::string, std::less<>> left_out;  // labels

    // The cell as text, untrimmed ("" when absent).
    std::string raw(std::string_view label) const;
    // The cell as text trimmed at both ends (normalize_excel_text).
    std::string text(std::string_view label) const;
    bool is_left_out(std::string_view label) const { return left_out.contains(label); }
};

// The row as the review reads it: every cell as its text.
ReviewRow review_row_of(const LabelledExcelRow& row);

// One compared field.
struct ReviewField {
    std::string label;      // Turkish source phrase naming the field
    std::string excel;      // the row label the new value was read from
    std::string old_value;  // comparable forms
    std::string new_value;
    bool changed = false;
    std::string api_old;    // the product category: stored and new category id ("" for none)
    std::string api_new;
    // The description: the stored HTML holds more than simple paragraphs
    // (lists, links, images, tables), and the new text would replace it by
    // simple paragraphs. The preview names this.
    bool replaces_rich_html = false;
};

// {label, excel, old, new, changed[, api_old, api_new][, replaces_rich_html]}.
json::object review_field_json(const ReviewField& field);

// One reviewed workbook row as the window keeps it (product_excel_review,
// media_excel_review): {id, title, source_row, fields}, products also with
// {extra_fields, extra_plan}.
json::object review_item_json(const std::string& id, const std::string& title, const ReviewRow& row,
                              const std::vector<ReviewField>& fields);

// The preview's note for a description whose rich formatting would be lost.
std::string rich_description_note();

}  // namespace tessellor
