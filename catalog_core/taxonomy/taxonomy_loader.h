#pragma once
// The order of sources of one taxonomy language: for the code and then its
// bare language, the shipped file, else the cached one; then a download of
// each (cached when good); the shipped English file last.

#include "catalog_core/taxonomy/taxonomy_source.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

inline constexpr double TAXONOMY_DEFAULT_TIMEOUT_SECONDS = 12.0;

// Empty becomes "en"; trimmed, lower-cased, "_" replaced by "-".
std::string normalize_taxonomy_code(std::string_view code);
// The code, then its part before the first "-" when that differs. Codes that
// are not plain letters, digits and hyphens give none: they never become a
// folder or an address.
std::vector<std::string> taxonomy_code_candidates(std::string_view code);

// Raises TaxonomyLoadError when no source gives a category, or when a shipped
// or cached file exists but cannot be read or is not valid UTF-8.
Taxonomy load_shopify_taxonomy(std::string_view code, const std::filesystem::path& shipped_root,
                               const std::optional<std::filesystem::path>& cache_root, bool network_allowed = true,
                               double timeout_seconds = TAXONOMY_DEFAULT_TIMEOUT_SECONDS);

}  // namespace tessellor
