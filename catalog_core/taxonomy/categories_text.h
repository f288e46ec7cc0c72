#pragma once
// The categories.txt format of Shopify's published product taxonomy: one
// category a line ("<global id> : <full path>"), "#" comments, one of which
// may name the release ("... Categories: 2026-05").

#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

inline constexpr const char* TAXONOMY_CATEGORY_GID_PREFIX = "gid://shopify/TaxonomyCategory/";
inline constexpr const char* TAXONOMY_UNKNOWN_VERSION = "unknown";

// One node of the taxonomy: its global id and its full path as the file writes it.
struct TaxonomyCategory {
    std::string id;
    std::string name;
    bool operator==(const TaxonomyCategory&) const = default;
};

struct CategoriesText {
    std::string version = TAXONOMY_UNKNOWN_VERSION;  // "v" + release name, or "unknown"
    std::vector<TaxonomyCategory> categories;         // file order, first line of an id wins
};

// True for the prefix followed by one or more ASCII letters, digits, "_" or "-".
bool is_taxonomy_category_id(std::string_view id);

// Reads the text line by line; a line that is neither a comment nor a valid
// category line is skipped, so a damaged line never becomes a category.
CategoriesText parse_categories_text(std::string_view text);

}  // namespace tessellor
