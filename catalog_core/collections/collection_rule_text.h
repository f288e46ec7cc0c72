#pragma once
// The simple rule text of the collection workbook: one line per smart rule,
// "field word, relation token, value" ("Etiket = yaz", "Başlık içerir Jel",
// "Etiket var"), written in the interface language and read back in any
// installed language; and the match words "TÜMÜ" and "HERHANGİ BİRİ".
//
// A value that holds ";", a line break, blanks at its ends or a double quote
// at its start is written in double quotes (inner quotes doubled), so every
// value reads back as it was written.

#include "catalog_core/base/json_io.h"

#include <array>
#include <string>
#include <string_view>

namespace tessellor {

struct RuleTextWord {
    std::string_view key;   // Shopify's rule column or relation
    std::string_view word;  // the Turkish source phrase
};

inline constexpr std::array<RuleTextWord, 7> RULE_FIELD_TO_TR{{
    {"TAG", "Etiket"},
    {"VENDOR", "Marka"},
    {"TITLE", "Başlık"},
    {"TYPE", "Ürün Tipi"},
    {"VARIANT_PRICE", "Fiyat"},
    {"VARIANT_COMPARE_AT_PRICE", "Karşılaştırma Fiyatı"},
    {"VARIANT_INVENTORY", "Stok"},
}};

inline constexpr std::array<RuleTextWord, 10> RULE_REL_TO_TR{{
    {"EQUALS", "="},
    {"NOT_EQUALS", "!="},
    {"CONTAINS", "içerir"},
    {"NOT_CONTAINS", "içermez"},
    {"GREATER_THAN", ">"},
    {"LESS_THAN", "<"},
    {"STARTS_WITH", "ile başlar"},
    {"ENDS_WITH", "ile biter"},
    {"IS_SET", "var"},
    {"IS_NOT_SET", "yok"},
}};

// Shopify's rule columns: a field text that names none of them (by a field
// word or by the column's own name) is refused, never sent.
inline constexpr std::array<std::string_view, 15> KNOWN_RULE_COLUMNS{{
    "IS_PRICE_REDUCED", "PRODUCT_CATEGORY_ID", "PRODUCT_METAFIELD_DEFINITION", "PRODUCT_TAXONOMY_NODE_ID", "TAG",
    "TITLE", "TYPE", "VARIANT_COMPARE_AT_PRICE", "VARIANT_INVENTORY", "VARIANT_METAFIELD_DEFINITION",
    "VARIANT_PRICE", "VARIANT_TITLE", "VARIANT_WEIGHT", "VENDOR", "METAFIELD_DEFINITION",
}};

// One rule as a line, in the interface language.
std::string rule_to_simple_line(const json::object& rule);
// The rules of a rule set, one line each; "" for nothing or no rules.
std::string rules_to_simple_text(const json::value* rule_set);
std::string rules_to_simple_text(const json::object& rule_set);

// One line as {column, relation, condition}; ShopifyError for a line it cannot read.
json::object parse_simple_rule_line(std::string_view line);
// Every rule of a cell: lines split at line breaks and at ";" outside double
// quotes, empty lines dropped. ShopifyError at the first line it cannot read.
json::array simple_text_to_rules(std::string_view text);

// "TÜMÜ" or "HERHANGİ BİRİ" in the interface language; "" without a rule set.
std::string match_to_tr(const json::value* rule_set);
// "ALL" or "ANY" of a match cell in any installed language (empty: "ALL");
// ShopifyError for anything else.
std::string match_from_excel(std::string_view cell);

// The rules as {column, relation, condition} only, for comparing a rule set
// read from a workbook with a stored one.
json::array plain_rules(const json::array& rules);

}  // namespace tessellor
