/*
 * Holds the fixed table of editable fields and turns a record into the text to match and, after a
 * replacement, into the update to stage. A field is looked up by key, its document fetches the
 * records, and its value key then selects the branch both when reading the value and when building
 * the update. The two must agree on that key, or the update would change something other than what
 * was matched.
 */
#include "catalog_core/bulk/bulk_fields.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/bulk/literal_text.h"

namespace tessellor {
namespace {

// Each of these documents asks for id and title besides its own field, because a preview row is
// identified by the one and shown by the other. $after may be null, which asks for the first page;
// endCursor then feeds the next request.
const char* const PRODUCT_TITLE_READ =
    R"gql(query TessellorBulkProductTitle($first:Int!,$after:String){products(first:$first,after:$after,sortKey:ID){nodes{id title}pageInfo{hasNextPage endCursor}}})gql";
const char* const PRODUCT_TAGS_READ =
    R"gql(query TessellorBulkProductTags($first:Int!,$after:String){products(first:$first,after:$after,sortKey:ID){nodes{id title tags}pageInfo{hasNextPage endCursor}}})gql";
const char* const PRODUCT_SEO_TITLE_READ =
    R"gql(query TessellorBulkProductSeoTitle($first:Int!,$after:String){products(first:$first,after:$after,sortKey:ID){nodes{id title seo{title}}pageInfo{hasNextPage endCursor}}})gql";
const char* const COLLECTION_TITLE_READ =
    R"gql(query TessellorBulkCollectionTitle($first:Int!,$after:String){collections(first:$first,after:$after,sortKey:ID){nodes{id title}pageInfo{hasNextPage endCursor}}})gql";
const char* const COLLECTION_SEO_TITLE_READ =
    R"gql(query TessellorBulkCollectionSeoTitle($first:Int!,$after:String){collections(first:$first,after:$after,sortKey:ID){nodes{id title seo{title}}pageInfo{hasNextPage endCursor}}})gql";

// The operation name in each row has to equal the name inside its document. Both SEO rows read
// through the value key "seo_title" but name the payload field "seo.title", since the title sits
// inside a nested object.
const std::array<BulkField, 5> FIELDS = {{
    {"product_title", "bulk.field.product_title", "product", "title", "title", "TessellorBulkProductTitle",
     PRODUCT_TITLE_READ},
    {"product_tags", "bulk.field.tags", "product", "tags", "tags", "TessellorBulkProductTags", PRODUCT_TAGS_READ},
    {"product_seo_title", "bulk.field.product_seo_title", "product", "seo_title", "seo.title",  // tl-not-a-key
     "TessellorBulkProductSeoTitle", PRODUCT_SEO_TITLE_READ},
    {"collection_title", "bulk.field.collection_title", "collection", "title", "title", "TessellorBulkCollectionTitle",
     COLLECTION_TITLE_READ},
    {"collection_seo_title", "bulk.field.collection_seo_title", "collection", "seo_title", "seo.title",  // tl-not-a-key
     "TessellorBulkCollectionSeoTitle", COLLECTION_SEO_TITLE_READ},
}};

std::string joined_tags(const json::object& record) {
    std::string out;
    bool first = true;
    for (const auto& tag : json::get_array(record, "tags")) {
        // A flag rather than a test for empty output: with an empty first tag, ["", "x"] still
        // gives " | x".
        if (!first) out += BULK_TAG_SEPARATOR;
        out += json::text_of(tag);
        first = false;
    }
    return out;
}

}  // namespace

const std::array<BulkField, 5>& bulk_fields() { return FIELDS; }

const BulkField* bulk_field(std::string_view key) {
    for (const auto& field : FIELDS) {
        // The returned pointer refers to the static table, so it stays valid and the caller does
        // not own it.
        if (field.key == key) return &field;
    }
    return nullptr;
}

std::string bulk_field_value(const json::object& record, const BulkField& field) {
    if (field.value_key == "tags") return joined_tags(record);
    if (field.value_key == "seo_title") return json::get_string(json::get_object(record, "seo"), "title");
    return json::get_string(record, "title");
}

json::object bulk_update_payload(const json::object& record, const BulkField& field, std::string_view after,
                                 const BulkReplace& replace) {
    json::object payload{{"id", json::get_string(record, "id")}};
    if (field.value_key == "tags") {
        json::array tags;
        // Tags are rebuilt from the record's own array and the joined text in after is not used:
        // splitting it would break a tag that itself contains " | ". With "red" replaced by
        // "blue", ["red", "dark red"] becomes ["blue", "dark blue"].
        for (const auto& tag : json::get_array(record, "tags")) {
            tags.emplace_back(replace_text(tag, replace.find, replace.replacement, replace.case_sensitive));
        }
        payload["tags"] = std::move(tags);
    } else if (field.value_key == "seo_title") {
        // Carries only the SEO title; merge_collection_payload keeps an SEO description already
        // staged for a collection.
        payload["seo"] = json::object{{"title", after}};
    } else {
        payload["title"] = after;
    }
    return payload;
}

}  // namespace tessellor
