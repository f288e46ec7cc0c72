#pragma once
// The records the catalog synchronisation keeps and hands to the pages: each
// is the node exactly as its read document returned it (Shopify's field
// names and nesting), stored as JSON. A completed nested list is an object
// whose `nodes` holds every element, without `pageInfo`.

#include "catalog_core/base/json_io.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessellor {

// One product; kept in the kinds products, seo_products and cleaner_products,
// each with the fields its own read document selects.
using ProductRecord = json::object;
// One collection with its rule set (null for a manual collection).
using CollectionRecord = json::object;
// One store image: the image node's fields plus `product_ids`,
// `product_titles` (parallel) and `filename`.
using MediaIndexItem = json::object;

// The non-empty entries of the record's `media` nodes that carry an `id`.
std::vector<json::object> product_media_images(const ProductRecord& product);
// Whether it has one such image (nothing is copied).
bool product_has_media_image(const ProductRecord& product);
// `mediaCount.count` when it converts to a whole number, else the image count.
std::int64_t product_media_count(const ProductRecord& product);
// The count of `connection_key.count` (`variantsCount`, `mediaCount`); 0 when absent.
std::int64_t record_count_of(const json::object& record, std::string_view connection_key);
// The elements of a nested list: `key.nodes` (also accepts a plain list).
const json::array& nested_nodes(const json::object& record, std::string_view key);
// The file name in the URL of the node's `image`, percent-decoded.
std::string media_filename(const json::object& image_node);
// The last part of a URL's path (query and fragment cut off), percent-decoded
// and trimmed; empty when the URL has none.
std::string _filename_from_url(std::string_view url);
// One item per distinct image, in order of first meeting.
std::vector<MediaIndexItem> build_media_index(const std::vector<ProductRecord>& products);

// The same, fed one product at a time (products held elsewhere are not
// copied), its items made in the given storage (the heap by default).
class MediaIndexBuilder {
public:
    explicit MediaIndexBuilder(boost::json::storage_ptr storage = {}) : storage_(std::move(storage)) {}
    void add(const ProductRecord& product);
    std::vector<MediaIndexItem> take();

private:
    boost::json::storage_ptr storage_;
    std::vector<MediaIndexItem> items_;
    std::unordered_map<std::string, std::size_t> position_;
};

}  // namespace tessellor
