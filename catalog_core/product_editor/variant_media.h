#pragma once
// How the editor and the product workbook show a variant: its images as
// labels, its image addresses, the comparison key of an address, and its
// options. Pure functions, callable on any thread.

#include "catalog_core/base/json_io.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

// With an image address: the file name and the cleaned ALT text, the
// non-empty ones joined with " • "; when that is empty the address, else the
// image id, else "—".
std::string _product_media_label(const json::object& image);
// The labels of the variant's images joined with " | ", or "—".
std::string _variant_media_summary(const json::object& variant);
// The image addresses of the variant joined with " | ", images without one
// left out.
std::string _variant_media_urls(const json::object& variant);
// The address trimmed, with scheme and host lower-cased and query and
// fragment dropped; "" for an empty address; the trimmed text when it cannot
// be split into its parts.
std::string _media_url_key(std::string_view address);

// The ids of the variant's images.
std::vector<std::string> variant_media_ids(const json::object& variant);

// The variant's options as the list shows them: "name: value" joined by " / ".
std::string variant_options_text(const json::object& variant);

// One option of the variant editor: its key (the option name; "Option N"
// for a nameless one), its label (the name; "Seçenek N", translated) and
// its value, N counted from 1 by position.
struct VariantOptionField {
    std::string key;
    std::string label;
    std::string value;
    bool operator==(const VariantOptionField&) const = default;
};
std::vector<VariantOptionField> variant_option_fields(const json::object& variant);

// The variant of an id among the detail's variants; nullptr when none.
const json::object* find_detail_variant(const json::object& detail, std::string_view variant_id);
// The product image of an id among the detail's media; nullptr when none.
const json::object* find_detail_media(const json::object& detail, std::string_view media_id);

}  // namespace tessellor
