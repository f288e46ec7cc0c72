#pragma once
// The look of a cell: fill, font, alignment and number format. A format's
// unset fields mean "as the spreadsheet's default"; laid over another format
// (merged_with) its set fields win. A workbook keeps each distinct format once.

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessellor::xlsx {

enum class HorizontalAlign { General, Left, Center, Right };
enum class VerticalAlign { Bottom, Top, Center };

struct CellFormat {
    std::optional<std::uint32_t> fill_rgb;  // solid fill, 0xRRGGBB
    std::optional<std::uint32_t> font_rgb;
    std::optional<bool> bold;
    std::optional<double> font_size;
    std::optional<std::string> font_name;
    std::optional<HorizontalAlign> horizontal;
    std::optional<VerticalAlign> vertical;
    std::optional<bool> wrap;
    std::optional<std::string> number_format;  // "@", "yyyy-mm-dd", ...

    // This format with the set fields of patch laid over it.
    CellFormat merged_with(const CellFormat& patch) const;
    bool operator==(const CellFormat&) const = default;
    std::partial_ordering operator<=>(const CellFormat&) const = default;
};

// The distinct formats of one workbook by index; index 0 is the default look.
class FormatTable {
public:
    FormatTable();
    std::uint32_t intern(const CellFormat& format);
    // The index of the format at base with patch laid over it.
    std::uint32_t merge(std::uint32_t base, const CellFormat& patch);
    const CellFormat& at(std::uint32_t index) const { return formats_.at(index); }
    std::size_t size() const { return formats_.size(); }

private:
    std::vector<CellFormat> formats_;
    std::map<CellFormat, std::uint32_t> index_;
};

}  // namespace tessellor::xlsx
