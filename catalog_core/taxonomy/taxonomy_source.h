#pragma once
// The record of one loaded taxonomy and the error raised when none loads.

#include "catalog_core/taxonomy/categories_text.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessellor {

// The release of Shopify's published taxonomy whose files are downloaded.
inline constexpr const char* TAXONOMY_RELEASE = "v2026-05";
// The file of one language, in shipped, cached and downloaded folders alike.
inline constexpr const char* TAXONOMY_FILE_NAME = "categories.txt";

// One taxonomy as loaded: the version, the categories in file order and where
// it came from ("bundled:<code>", "cache:<code>", "official:<code>" or
// "bundled:en-fallback").
// The categories by the normal form of their names, made on first use.
struct TaxonomyNameIndex {
    std::once_flag built;
    std::unordered_map<std::string, std::size_t> position_by_key;
};

struct Taxonomy {
    std::string version;
    std::vector<TaxonomyCategory> categories;
    std::string source;
    // Position of each id in `categories` (ids are unique once parsed).
    std::unordered_map<std::string, std::size_t> position_by_id;

    Taxonomy() = default;
    Taxonomy(CategoriesText parsed, std::string source_);
    // The category with exactly this id, or nullptr.
    const TaxonomyCategory* find(std::string_view id) const;
    // The first category whose name has this normal form (normalize_label),
    // or nullptr. The index behind it is made on the first call (any thread).
    const TaxonomyCategory* find_by_name_key(const std::string& key) const;

private:
    std::shared_ptr<TaxonomyNameIndex> name_index_ = std::make_shared<TaxonomyNameIndex>();
};
// A loaded taxonomy is shared by every caller and never changed.
using TaxonomyHandle = std::shared_ptr<const Taxonomy>;

// The loader's failure; its text is shown to the user.
class TaxonomyLoadError : public std::runtime_error {
public:
    explicit TaxonomyLoadError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tessellor
