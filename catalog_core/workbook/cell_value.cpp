/*
 * Turns cell values into text and doubles into the number kind a cell holds. Both paths share
 * number_value, so a double with no fraction prints like the whole number it equals.
 */
#include "catalog_core/workbook/cell_value.h"

#include <cmath>

namespace tessellor::xlsx {

std::string cell_text(const CellValue& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t i) const { return normalize_excel_text(i); }
        std::string operator()(double d) const {
            // A double of 2024.0 becomes the integer 2024 here and prints without a fraction; 0.5
            // stays a double.
            const CellValue whole = number_value(d);
            if (const auto* i = std::get_if<std::int64_t>(&whole)) return normalize_excel_text(*i);
            return normalize_excel_text(d);
        }
        std::string operator()(bool b) const { return normalize_excel_text(b); }
        std::string operator()(const DateTimeValue& t) const { return normalize_excel_text(t); }
        std::string operator()(const CellError& e) const { return e.code; }
    };
    return std::visit(Visitor{}, v);
}

CellValue number_value(double d) {
    constexpr double EXACT_LIMIT = 9007199254740992.0;  // 2^53
    // The finite and range tests come before the cast, which is undefined for a double outside the
    // int64 range. Past 2^53 neighbouring integers share one double, so such values stay doubles.
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= EXACT_LIMIT) {
        return static_cast<std::int64_t>(d) + 0;  // -0.0 becomes 0
    }
    return d;
}

}  // namespace tessellor::xlsx
