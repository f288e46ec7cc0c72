/*
 * Reads values out of cell text: parts between vertical bars, name=value pairs, or names of a
 * category field's choices. The pair parser and the lookup for list fields both build on
 * _excel_split_multi, so they share its handling of white space and empty parts.
 */
#include "catalog_core/products/excel_cell_parts.h"

#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/normalizers.h"

namespace tessellor {

std::vector<std::string> _excel_split_multi(std::string_view text) {
    std::vector<std::string> parts;
    const std::string trimmed = normalize_excel_text(text);
    size_t start = 0;
    // The bound includes the size, so a text ending in a bar gets one more pass with an empty
    // part, which is dropped: "a | | b|" gives a and b.
    while (start <= trimmed.size()) {
        const size_t bar = trimmed.find('|', start);
        const size_t end = bar == std::string::npos ? trimmed.size() : bar;
        std::string part = clean_visible_text(std::string_view(trimmed).substr(start, end - start));
        if (!part.empty()) parts.push_back(std::move(part));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return parts;
}

std::vector<std::string> _excel_split_multi(const xlsx::CellValue& value) {
    return _excel_split_multi(std::string_view(xlsx::cell_text(value)));
}

std::map<std::string, std::string> _parse_variant_options_excel(std::string_view text) {
    std::map<std::string, std::string> options;
    for (const auto& part : _excel_split_multi(text)) {
        const size_t eq = part.find('=');
        if (eq == std::string::npos) continue;
        std::string name = clean_visible_text(std::string_view(part).substr(0, eq));
        if (name.empty()) continue;
        // Only the first "=" splits, so "Size=A=B" stores A=B, and "Size=" keeps Size with an
        // empty value.
        options.insert_or_assign(std::move(name), clean_visible_text(std::string_view(part).substr(eq + 1)));
    }
    return options;
}

std::map<std::string, std::string> _parse_variant_options_excel(const xlsx::CellValue& value) {
    return _parse_variant_options_excel(std::string_view(xlsx::cell_text(value)));
}

std::string _category_excel_value_to_raw(const CategoryFieldModel& model, std::string_view display) {
    const bool several = model.takes_several_values();
    std::vector<std::string> parts;
    if (several) {
        parts = _excel_split_multi(display);
    } else if (std::string whole = normalize_excel_text(display); !whole.empty()) {
        parts.push_back(std::move(whole));
    }
    json::array ids;
    for (const auto& part : parts) {
        const std::string key = normalize_label(part);
        const CategoryFieldChoice* found = nullptr;
        for (const auto& choice : model.choices) {
            if (normalize_label(choice.name) == key) {
                found = &choice;
                // When two choices share a normalized name, the first one wins.
                break;
            }
        }
        if (!found) throw ShopifyError(ui_text("Kategori alanı için resmi değer bulunamadı: {value}", {{"value", part}}));
        ids.emplace_back(found->id);
    }
    if (several) return json::dump_compact(ids);
    // At most one part exists here, so front() is the whole answer.
    return ids.empty() ? std::string() : std::string(ids.front().as_string());
}

}  // namespace tessellor
