/*
 * Builds the merge keys that carry ids or names by joining fixed prefixes with the caller's parts,
 * and finds the fixed key of a payload field by scanning the header's table.
 */
#include "catalog_core/pending/merge_keys.h"

namespace tessellor::merge_key {
namespace {

std::string joined(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out.append(part);
    return out;
}

}  // namespace

std::string category_metafield(std::string_view ns, std::string_view key) {
    return joined({"category_metafield:", ns, ":", key});
}

std::string product_metafield(std::string_view metafield_id) { return joined({"product_metafield:", metafield_id}); }

std::string variant_field(std::string_view variant_id, std::string_view field) {
    return joined({"variant:", variant_id, ":", field});
}

std::string variant_option(std::string_view variant_id, std::string_view option_name) {
    return joined({"variant:", variant_id, ":option:", option_name});
}

std::string variant_metafield(std::string_view variant_id, std::string_view metafield_id) {
    return joined({"variant:", variant_id, ":metafield:", metafield_id});
}

// Kind and field must both match: "title" gives "Ürün Adı" for "product" but "Koleksiyon Adı" for
// "collection". The returned view points at a string literal, so it stays valid for the whole run.
std::string_view for_field(std::string_view kind, std::string_view field) {
    for (const auto& entry : PAYLOAD_FIELD_KEYS) {
        if (entry.kind == kind && entry.field == field) return entry.key;
    }
    return {};
}

}  // namespace tessellor::merge_key
