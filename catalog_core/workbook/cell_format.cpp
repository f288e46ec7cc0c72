/*
 * Combines cell formats and gives each distinct one a stable index. merge() lays a patch over a
 * stored format and interns the result, so the base stays unchanged for other cells using it.
 */
#include "catalog_core/workbook/cell_format.h"

namespace tessellor::xlsx {

namespace {

template <class T>
void lay_over(std::optional<T>& field, const std::optional<T>& patch) {
    if (patch) field = patch;
}

}  // namespace

// A new field of CellFormat needs a line here, or patches would silently lose it. A patch with
// bold set to false overrides true, while an unset bold keeps it.
CellFormat CellFormat::merged_with(const CellFormat& patch) const {
    CellFormat out = *this;
    lay_over(out.fill_rgb, patch.fill_rgb);
    lay_over(out.font_rgb, patch.font_rgb);
    lay_over(out.bold, patch.bold);
    lay_over(out.font_size, patch.font_size);
    lay_over(out.font_name, patch.font_name);
    lay_over(out.horizontal, patch.horizontal);
    lay_over(out.vertical, patch.vertical);
    lay_over(out.wrap, patch.wrap);
    lay_over(out.number_format, patch.number_format);
    return out;
}

// Interning the empty format first is what reserves index 0 for it.
FormatTable::FormatTable() { intern(CellFormat{}); }

std::uint32_t FormatTable::intern(const CellFormat& format) {
    // The current size is the position the format gets if it is new; for a known format the stored
    // index is kept.
    const auto [it, inserted] = index_.try_emplace(format, static_cast<std::uint32_t>(formats_.size()));
    if (inserted) formats_.push_back(format);
    return it->second;
}

std::uint32_t FormatTable::merge(std::uint32_t base, const CellFormat& patch) {
    return intern(at(base).merged_with(patch));
}

}  // namespace tessellor::xlsx
