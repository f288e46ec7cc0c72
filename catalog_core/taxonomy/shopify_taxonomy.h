#pragma once
// The program's view of the taxonomy: the taxonomy language of the interface
// language, each language loaded once per process and shared, and the
// translation between category ids and names.

#include "catalog_core/taxonomy/taxonomy_source.h"

#include <string>
#include <string_view>

namespace tessellor {

// The `shopify_taxonomy_code` of the active pack's meta, else the interface
// language, else "en"; trimmed and lower-cased.
std::string current_taxonomy_code();

// The taxonomy of the current code, loaded on first use (shipped folder, cache
// folder, download) and kept for the life of the process. Raises ShopifyError
// "Shopify kategori listesi yüklenemedi: {error}"; a failed load is not kept,
// so the next call tries again. Two first calls for one code load it once.
TaxonomyHandle get_shopify_taxonomy();

// The category's name in the current taxonomy, else the fallback; never raises.
std::string taxonomy_name_for_id(std::string_view category_id, std::string_view fallback = {});
// The id of the category whose name matches (normalize_label) in the current
// taxonomy or in any shipped language; empty text otherwise; never raises.
std::string taxonomy_id_for_name(std::string_view category_name);

// Loads the current taxonomy so the first category search is fast; every error
// is ignored. The start-up warm-up worker calls it.
void prewarm_shopify_taxonomy() noexcept;

// Forgets every loaded language (tests only; the program never clears it).
void clear_taxonomy_memory_for_tests();

}  // namespace tessellor
