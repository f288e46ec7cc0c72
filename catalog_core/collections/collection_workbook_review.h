#pragma once
// The review of collection workbook rows against the stored collections:
// each row that differs becomes a plan item (CollectionPlanItem) with the
// CollectionInput to send and its change rows; refused rows raise
// ShopifyError with a message naming the collection.
//
// CollectionPlanItem: action ("create" / "update"), id ("" for a create),
// title, before (the stored record; null for a create), payload, diff
// (DiffEntry maps with key, label, old, new, excel), source_row (label ->
// cell text), left_out (labels of cells the export had to leave empty, when
// any), title_taken (a create whose title a stored collection already has),
// _pending_key (given at staging).

#include "catalog_core/base/json_io.h"
#include "catalog_core/catalog_view/record_lists.h"
#include "catalog_core/workbook/localized_rows.h"

#include <optional>
#include <string>

namespace tessellor {

using CollectionPlanItem = json::object;

// The row as the plan keeps it: label -> cell text (untrimmed), in column order.
json::object collection_source_row(const LabelledExcelRow& row);
json::array collection_left_out(const LabelledExcelRow& row);

// The plan item of a row, or nothing when it changes nothing. Both sides of
// every comparison are taken in one normal form (texts trimmed, line ends and
// empty lines of descriptions normalised, SEO texts as visible text, handles
// as slugs, rules as parsed rules), so an unedited row changes nothing in any
// interface language. A cell in left_out is never a change.
std::optional<CollectionPlanItem> _excel_row_to_plan(const json::object& source_row, const json::array& left_out,
                                                     const RecordMap& stored);
// A workbook row: a cell holding a formula error (its stored result is an
// error code) refuses the row, naming its sheet, row and column, in every
// column the review reads: all but the product count, and the match and the
// rules only for an automated collection.
std::optional<CollectionPlanItem> _excel_row_to_plan(const LabelledExcelRow& row, const RecordMap& stored);

// Stages the plan into the pending map: entries of the source "excel" are
// removed first (a create already sent without a known outcome stays, with
// its key, and an unchanged item of the new plan takes its place instead of
// a new create); each item goes under its id, an earlier pending key, or a
// new "new:" key. Updates replace an entry of another source in its place;
// the others go to the end in plan order. Returns the number of items staged.
std::size_t stage_collection_excel_plan(json::object& pending, json::array& plan, const RecordMap& stored);

}  // namespace tessellor
