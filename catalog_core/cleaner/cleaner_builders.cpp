/*
 * Turns raw JSON records into flat, cleaned fields that the finding builders can scan without
 * touching JSON again, and holds the helpers they share. The constructor visits each record's
 * members once and dispatches them by key; variant codes go into two catalog-wide lists that refer
 * back to products by index. The grouping and id helpers keep first-seen order, so the same input
 * gives the same findings.
 */
#include "catalog_core/cleaner/cleaner_builders.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/text_keys.h"
#include "catalog_core/text/unicode_text.h"

#include <unordered_set>

namespace tessellor {
namespace {

std::string cleaned(const json::value& value) { return clean_text(value); }

// Accepts a plain array or an object with a nodes array. The empty array is static because the
// result is a reference.
const json::array& nodes_of(const json::value& value) {
    static const json::array EMPTY;
    if (const auto* list = value.if_array()) return *list;
    if (const auto* object = value.if_object()) return json::get_array(*object, "nodes");
    return EMPTY;
}

// A value that is not an object, or an object without count, counts as 0.
std::int64_t count_of(const json::value& value) {
    const auto* object = value.if_object();
    const auto* count = object ? json::find(*object, "count") : nullptr;
    return count ? json::int_of(*count, 0) : 0;
}

// Members may come in any order, so both names are held until the loop ends and fullName then wins
// over name. A value that is not an object, such as null, leaves the record's defaults in place.
void read_category(CleanerRecord& out, const json::value& value) {
    const auto* category = value.if_object();
    if (!category) return;
    std::string full_name, name;
    for (const auto& member : *category) {
        const std::string_view key = member.key();
        if (key == "id") {
            out.category_missing = json::text_of(member.value()).empty();
            out.category_id = cleaned(member.value());
        } else if (key == "fullName") {
            full_name = cleaned(member.value());
        } else if (key == "name") {
            name = cleaned(member.value());
        }
    }
    out.category_name = full_name.empty() ? std::move(name) : std::move(full_name);
}

// Takes the product's index rather than its record because each code stores it.
void read_variants(CleanerAnalysis& analysis, std::size_t product, const json::value& value) {
    const json::array& nodes = nodes_of(value);
    // Counts every node, including those the loop skips.
    analysis.products[product].variant_nodes = static_cast<std::int64_t>(nodes.size());
    for (const auto& node : nodes) {
        const auto* variant = node.if_object();
        if (!variant) continue;
        for (const auto& member : *variant) {
            const std::string_view key = member.key();
            const bool sku = key == "sku";
            if (!sku && key != "barcode") continue;
            std::string code = cleaned(member.value());
            // Blank codes are not recorded, so variants without a code cannot look like duplicates
            // of each other.
            if (code.empty()) continue;
            (sku ? analysis.skus : analysis.barcodes).push_back(VariantCode{product, std::move(code)});
        }
    }
}

void read_tags(CleanerRecord& out, const json::value& value) {
    const auto* tags = value.if_array();
    if (!tags) return;
    out.tags.reserve(tags->size());
    for (const auto& tag : *tags) {
        // Blank tags are dropped; order and repeats are kept.
        if (std::string text = cleaned(tag); !text.empty()) out.tags.push_back(std::move(text));
    }
}

// One member of a product or collection record.
void read_member(CleanerAnalysis& analysis, std::size_t index, CleanerRecord& out, std::string_view key,
                 const json::value& value) {
    // Branches on key length first, so a key is compared with at most two names. A new key must go
    // under the case of its exact length or it will not be read: "productType" belongs to 11.
    switch (key.size()) {
    case 2:
        if (key == "id") out.id = json::text_of(value);
        break;
    case 4:
        if (key == "tags") read_tags(out, value);
        break;
    case 5:
        if (key == "title") out.title = cleaned(value);
        break;
    case 6:
        if (key == "vendor") out.vendor = cleaned(value);
        break;
    case 8:
        if (key == "category") read_category(out, value);
        else if (key == "variants") read_variants(analysis, index, value);
        break;
    case 10:
        // The flag tells a record that lacks the member from one whose count is 0.
        if (key == "mediaCount") out.has_media_count = true, out.media_count = count_of(value);
        break;
    case 11:
        if (key == "productType") out.product_type = cleaned(value);
        else if (key == "collections") out.has_collections = true, out.collections_empty = nodes_of(value).empty();
        break;
    case 13:
        if (key == "variantsCount") out.variants_count = count_of(value);
        else if (key == "productsCount") out.has_products_count = true, out.products_count = count_of(value);
        break;
    default:
        break;
    }
}

}  // namespace

CleanerAnalysis::CleanerAnalysis(const std::vector<const json::object*>& product_records,
                                 const std::vector<const json::object*>& collection_records) {
    // Sized before reading, so the references passed to read_member stay valid. The record
    // pointers must not be null.
    products.resize(product_records.size());
    // Room for four codes per product is an estimate that saves reallocations; the lists grow past
    // it if needed.
    skus.reserve(product_records.size() * 4);
    barcodes.reserve(product_records.size() * 4);
    for (std::size_t i = 0; i < product_records.size(); ++i) {
        for (const auto& member : *product_records[i]) read_member(*this, i, products[i], member.key(), member.value());
    }
    collections.resize(collection_records.size());
    for (std::size_t i = 0; i < collection_records.size(); ++i) {
        for (const auto& member : *collection_records[i]) {
            const std::string_view key = member.key();
            // The filter matters: a variants member let through here would write to the product at
            // the same index.
            if (key == "id" || key == "title" || key == "productsCount") {
                read_member(*this, i, collections[i], key, member.value());
            }
        }
    }
}

// Fills the identity of a finding and derives both text keys from its code, so a new code needs
// matching title and detail texts. Builders set the rest.
CleanerFinding new_cleaner_finding(std::string_view code, std::string_view severity, std::string_view field,
                                   std::string id) {
    CleanerFinding finding;
    finding.id = std::move(id);
    finding.code = std::string(code);
    finding.severity = std::string(severity);
    finding.field = std::string(field);
    finding.title_key = "cleaner.issue." + finding.code + ".title";
    finding.detail_key = "cleaner.issue." + finding.code + ".detail";
    return finding;
}

// Groups the indexes of equal keys and returns the groups with two or more members, ordered by
// first member. Empty keys belong to no group: a, b, a, empty, b gives {0, 2} and {1, 4}.
std::vector<std::vector<std::size_t>> repeated_key_groups(const std::vector<std::string>& keys) {
    // An open-addressing table of first occurrences: slot -> index + 1.
    const std::size_t n = keys.size();
    // A power of two lets the mask stand in for a modulo, and at least twice n slots ensure a free
    // one, without which the probe below might not end.
    std::size_t capacity = 16;
    while (capacity < 2 * n) capacity *= 2;
    // In slots 0 means free, hence index + 1. In first SIZE_MAX marks an empty key.
    std::vector<std::size_t> slots(capacity, 0), first(n, SIZE_MAX), hashes(n, 0);
    const std::hash<std::string_view> hash;
    for (std::size_t i = 0; i < n; ++i) {
        if (keys[i].empty()) continue;
        hashes[i] = hash(keys[i]);
        for (std::size_t pos = hashes[i] & (capacity - 1);; pos = (pos + 1) & (capacity - 1)) {
            if (slots[pos] == 0) {
                slots[pos] = i + 1;
                first[i] = i;
                break;
            }
            const std::size_t j = slots[pos] - 1;
            // The stored hash rules out most mismatches cheaply; the text still has to be
            // compared, as different keys can share a hash.
            if (hashes[j] == hashes[i] && keys[j] == keys[i]) {
                first[i] = j;
                break;
            }
        }
    }
    std::vector<std::size_t> counts(n, 0), group_of(n, SIZE_MAX);
    for (std::size_t i = 0; i < n; ++i) {
        if (first[i] != SIZE_MAX) ++counts[first[i]];
    }
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t f = first[i];
        if (f == SIZE_MAX || counts[f] < 2) continue;
        // The group is created when its first member comes by, which gives the groups their order.
        if (group_of[f] == SIZE_MAX) {
            group_of[f] = groups.size();
            groups.emplace_back().reserve(counts[f]);
        }
        groups[group_of[f]].push_back(i);
    }
    return groups;
}

// Trims the ids and keeps the first of each, in input order.
std::vector<std::string> unique_ids(const std::vector<std::string_view>& ids) {
    std::vector<std::string> out;
    std::unordered_set<std::string_view> seen;
    seen.reserve(ids.size());
    std::vector<std::string> trimmed;  // keeps the trimmed forms the set points into
    // Required for correctness, not just speed: growth would move the strings, and views into
    // short ones stored inline would dangle.
    trimmed.reserve(ids.size());
    for (std::string_view id : ids) {
        // Visible ASCII at both ends means there is nothing to trim, so no copy is made. A
        // non-ASCII end takes the slow path because it may be a Unicode space.
        const bool plain = !id.empty() && static_cast<unsigned char>(id.front()) > ' ' &&
                           static_cast<unsigned char>(id.front()) < 0x80 &&
                           static_cast<unsigned char>(id.back()) > ' ' && static_cast<unsigned char>(id.back()) < 0x80;
        if (!plain) {
            trimmed.push_back(text::trim_space(id));
            id = trimmed.back();
        }
        if (id.empty() || !seen.insert(id).second) continue;
        out.emplace_back(id);
    }
    return out;
}

// Joins the first limit texts; a limit of 0 gives an empty string.
std::string first_joined(const std::vector<std::string>& texts, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < texts.size() && i < limit; ++i) {
        if (i) out += ", ";
        out += texts[i];
    }
    return out;
}

}  // namespace tessellor
