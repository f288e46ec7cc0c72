#pragma once
// The texts inside one workbook cell: values separated by vertical bars,
// variant options written as name=value pairs, and a category field's choice
// names turned into the choice ids Shopify stores.

#include "catalog_core/product_editor/category_fields.h"
#include "catalog_core/workbook/cell_value.h"

#include <map>
#include <string>
#include <vector>

namespace tessellor {

// The cell's text split at "|", each part with its white space collapsed and
// trimmed; empty parts dropped.
std::vector<std::string> _excel_split_multi(const xlsx::CellValue& value);
std::vector<std::string> _excel_split_multi(std::string_view text);

// Option name -> value from parts "name=value" (split at the first "=");
// parts without "=" or without a name are dropped; a later name wins.
std::map<std::string, std::string> _parse_variant_options_excel(const xlsx::CellValue& value);
std::map<std::string, std::string> _parse_variant_options_excel(std::string_view text);

// The value to store for a category field shown as the display text: a list
// type ("list.") takes every "|" part, others the whole trimmed text; each
// part must name one of the model's choices (compared by normalize_label).
// A list gives the JSON array of the choice ids ("[]" for none), others the
// one id or the empty text. Raises ShopifyError "Kategori alanı için resmi
// değer bulunamadı: {value}" for the first part that names no choice.
std::string _category_excel_value_to_raw(const CategoryFieldModel& model, std::string_view display);

}  // namespace tessellor
