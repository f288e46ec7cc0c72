#pragma once
// A variant of the editor's detail as the variant list and editor show it:
// its image ids, its options, and the variants and images of a detail by id.
// Pure functions, callable on any thread. The image labels are in
// catalog_core/products/variant_media.h.

#include "catalog_core/base/json_io.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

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
