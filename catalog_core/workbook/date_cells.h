#pragma once
// Dates in workbooks: which number formats show a number as a date or time,
// and the date and time a stored serial number stands for.

#include "catalog_core/text/normalizers.h"

#include <optional>
#include <string_view>

namespace tessellor::xlsx {

// The built-in format ids of dates and times, and custom format codes with
// day, month, year, hour, minute or second parts outside quoted text,
// brackets (colours, conditions) and escaped characters.
bool is_date_format(int builtin_id, std::string_view code);

// The serial number of a date cell: days since the workbook's epoch (1900,
// with its leap day of 1900, or 1904) with the time of day as the fraction,
// rounded to the millisecond (the precision a stored serial carries). Nothing for a serial outside the years 1 to 9999.
std::optional<DateTimeValue> date_from_serial(double serial, bool date1904);
// An ISO 8601 date cell ("2024-03-05T10:20:30" or a part of it).
std::optional<DateTimeValue> date_from_iso(std::string_view text);

}  // namespace tessellor::xlsx
