#pragma once
// What one fetch of the tags centre read, prepared once (on the fetch's
// worker) and then only read: the products in fetch order with the texts and
// search keys of their rows, and the tag index. A new fetch makes a new
// snapshot; none is ever changed.

#include "catalog_core/catalog_view/record_lists.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessellor {

// One tag of the index.
struct TagEntry {
    std::string tag;                       // trimmed, as first seen
    std::string key;                       // its normalize_label form
    std::vector<std::string> product_ids;  // the fetched products carrying it, in fetch order
    std::vector<std::size_t> positions;    // the same products as positions in the fetched list
    std::size_t count() const { return product_ids.size(); }
};

// Built from the fetched products alone: each product's tags trimmed, empty
// ones and repeats within the product skipped.
struct TagIndex {
    std::vector<TagEntry> entries;          // first-seen order
    std::vector<std::size_t> sorted;        // entry positions by key, then by text
    std::unordered_map<std::string, std::size_t> position;  // tag -> entry

    const TagEntry* find(std::string_view tag) const;
    // The first entry, in first-seen order, whose key is that of the text.
    const TagEntry* find_same_key(std::string_view text) const;
    // The entry positions in sorted order whose key contains the search text's key.
    std::vector<std::size_t> matching(std::string_view search) const;
};

TagIndex build_tag_index(const RecordList& products);

// The shown texts and search keys of one fetched product.
struct TagsProductRow {
    std::string id;
    std::string title;         // the fetched title, else the id
    std::string tags_text;     // the fetched tags joined with ", "
    std::string title_key;     // normalize_label of the fetched title
    std::string tags_key;      // normalize_label of tags_text
    bool operator==(const TagsProductRow&) const = default;
};

struct TagsSnapshot {
    RecordList products;                // fetch order
    RecordMap by_id;                    // the products with an id
    // One per product, same order; shared, so a list can show them as they are.
    std::vector<std::shared_ptr<const TagsProductRow>> rows;
    std::unordered_map<std::string, std::size_t> row_of;  // id -> row
    TagIndex index;

    const TagsProductRow* row(std::string_view id) const;
};

std::shared_ptr<const TagsSnapshot> build_tags_snapshot(RecordList products);

}  // namespace tessellor
