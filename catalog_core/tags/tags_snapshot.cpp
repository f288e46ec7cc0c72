/*
 * Prepares fetched products for display, search and lookup by id or tag. build_tags_snapshot drops
 * null products, makes a row for each remaining one and builds the tag index from the same list,
 * so one position means the same product in products, rows and the positions of an index entry.
 * Within the index, position and sorted both refer to tags by their place in entries.
 */
#include "catalog_core/tags/tags_snapshot.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/tags/tag_lists.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <algorithm>
#include <unordered_set>

namespace tessellor {

const TagEntry* TagIndex::find(std::string_view tag) const {
    const auto found = position.find(std::string(tag));
    return found == position.end() ? nullptr : &entries[found->second];
}

const TagEntry* TagIndex::find_same_key(std::string_view text) const {
    // Different tags can share a key and position knows only exact texts, so the entries are
    // scanned.
    const std::string key = normalize_label(text);
    for (const auto& entry : entries) {
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

std::vector<std::size_t> TagIndex::matching(std::string_view search) const {
    const std::string key = normalize_label(search);
    if (key.empty()) return sorted;
    std::vector<std::size_t> out;
    for (const std::size_t at : sorted) {
        if (entries[at].key.find(key) != std::string::npos) out.push_back(at);
    }
    return out;
}

TagIndex build_tag_index(const RecordList& products) {
    TagIndex index;
    for (std::size_t at = 0; at < products.size(); ++at) {
        const RecordPtr& product = products[at];
        // A skipped null still uses up its position, keeping the recorded positions true to the
        // list passed in.
        if (!product) continue;
        const std::string id = json::get_string(*product, "id");
        std::unordered_set<std::string> carried;
        for (const auto& raw : json::get_array(*product, "tags")) {
            std::string tag = text::trim_space(json::text_of(raw));
            // A product holding "a" and " a" is entered once, so count() counts products.
            if (tag.empty() || !carried.insert(tag).second) continue;
            // The number stored for a new tag is the slot the push_back below fills; a known tag
            // keeps its own.
            auto [found, added] = index.position.try_emplace(tag, index.entries.size());
            if (added) index.entries.push_back(TagEntry{tag, normalize_label(tag), {}, {}});
            index.entries[found->second].product_ids.push_back(id);
            index.entries[found->second].positions.push_back(at);
        }
    }
    index.sorted.resize(index.entries.size());
    for (std::size_t i = 0; i < index.sorted.size(); ++i) index.sorted[i] = i;
    // Only the positions are sorted; moving the entries would break the numbers held in position.
    std::sort(index.sorted.begin(), index.sorted.end(), [&index](std::size_t a, std::size_t b) {
        const TagEntry& x = index.entries[a];
        const TagEntry& y = index.entries[b];
        return x.key != y.key ? x.key < y.key : x.tag < y.tag;
    });
    return index;
}

const TagsProductRow* TagsSnapshot::row(std::string_view id) const {
    const auto found = row_of.find(std::string(id));
    return found == row_of.end() ? nullptr : rows[found->second].get();
}

std::shared_ptr<const TagsSnapshot> build_tags_snapshot(RecordList products) {
    // Nulls go first because the loop dereferences each product and rows must line up with
    // products.
    std::erase(products, nullptr);
    auto snapshot = std::make_shared<TagsSnapshot>();
    snapshot->rows.reserve(products.size());
    for (const RecordPtr& product : products) {
        TagsProductRow row;
        row.id = json::get_string(*product, "id");
        const std::string title = json::get_string(*product, "title");
        row.title = title.empty() ? row.id : title;
        row.tags_text = join_tags(tags_of(*product));
        // Made from the fetched title, not from the id shown in its place.
        row.title_key = normalize_label(title);
        row.tags_key = normalize_label(row.tags_text);
        if (!row.id.empty()) {
            // With a repeated id the last product wins in both maps.
            snapshot->by_id[row.id] = product;
            snapshot->row_of[row.id] = snapshot->rows.size();
        }
        snapshot->rows.push_back(std::make_shared<const TagsProductRow>(std::move(row)));
    }
    snapshot->index = build_tag_index(products);
    snapshot->products = std::move(products);
    return snapshot;
}

}  // namespace tessellor
