#pragma once
// The value of one workbook cell, as written and as read back: nothing, text,
// a whole number, a fractional number, a truth value, a date and time, or a
// spreadsheet error ("#N/A"). An integral number always reads back as a whole
// number, so its text is "2024", never "2024.0".

#include "catalog_core/text/normalizers.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tessellor::xlsx {

struct CellError {
    std::string code;  // as the spreadsheet shows it: "#N/A", "#REF!", ...
    bool operator==(const CellError&) const = default;
};

using CellValue = std::variant<std::monostate, std::string, std::int64_t, double, bool, DateTimeValue, CellError>;

inline bool is_blank(const CellValue& v) { return std::holds_alternative<std::monostate>(v); }
inline bool is_text(const CellValue& v) { return std::holds_alternative<std::string>(v); }
// The text of a text value; nullptr for any other kind.
inline const std::string* text_of(const CellValue& v) { return std::get_if<std::string>(&v); }

// The value as text, untrimmed: text as it is, numbers in their shortest
// round-trip form (whole numbers without a fraction), "True"/"False", dates as
// "YYYY-MM-DD HH:MM:SS", errors by their code, nothing as the empty text.
std::string cell_text(const CellValue& v);

// A number as a cell holds it: a whole number when the value is integral and
// exactly representable, else the double.
CellValue number_value(double d);

}  // namespace tessellor::xlsx
