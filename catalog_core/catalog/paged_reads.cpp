/*
 * Reads Shopify's cursor-paged lists from the first page to the last and returns the nodes in page
 * order. Each exported reader supplies a document, its starting variables and a callback that
 * finds the connection in a reply. One shared loop then sends the requests, gathers the nodes and
 * follows the cursor. Below that loop, a single-page step retries a page that was refused for its
 * cost. A malformed reply or an unusable cursor raises ShopifyError and discards what was
 * gathered.
 */
#include "catalog_core/catalog/paged_reads.h"

#include "catalog_core/text/ascii_text.h"

#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/i18n/ui_text.h"

#include <algorithm>
#include <unordered_set>

namespace tessellor {
namespace {

// Picks the connection out of one reply; nullptr ends the read with what it has.
using ConnectionOf = std::function<const json::object*(const json::object& data)>;

// One page. A page refused for asking more than Shopify's single-query
// cost limit is asked again at half the size, down to 1; the smaller size
// stays for the pages after it.
json::object read_page(const ShopifyRead& read, const std::string& document, json::object& variables, int& page_size,
                       const SyncCheckpoint& checkpoint) {
    for (;;) {
        // `variables` belongs to the page loop, and its "after" is untouched here, so a retry asks
        // for the same position with fewer nodes.
        variables["first"] = page_size;
        try {
            return read(document, variables);
        } catch (const ShopifyError& e) {
            // Only a cost refusal is worth a smaller page. Other errors, and a refusal at size 1,
            // go to the caller, which also ends this loop.
            if (e.kind() != ShopifyError::Kind::cost_limit || page_size <= 1) throw;
        }
        // From 100 the sizes run 50, 25, 12, 6, 3, 1. page_size is a reference, so the page loop
        // keeps the reduced value.
        page_size = std::max(1, page_size / 2);
        // The retry is a request of its own, so a cancel or pause must be able to take effect
        // before it too.
        if (checkpoint) checkpoint();
    }
}

std::vector<json::value> read_all_pages(const ShopifyRead& read, const std::string& document, json::object variables,
                                        int page_size, const SyncCheckpoint& checkpoint,
                                        const ConnectionOf& connection_of, const std::string& missing_cursor_text,
                                        const PageDone& page_done = {}) {
    const std::string operation = document_operation_name(document);
    std::vector<json::value> nodes;
    // Holds every cursor followed so far, not just the last, so a longer cycle such as A, B, A is
    // caught as well.
    std::unordered_set<std::string> seen_cursors;
    json::value cursor = nullptr;
    for (;;) {
        if (checkpoint) checkpoint();
        // Null on the first pass, which Shopify takes as the start of the list.
        variables["after"] = cursor;
        const json::object data = read_page(read, document, variables, page_size, checkpoint);
        const json::object* connection = connection_of(data);
        if (!connection) return nodes;
        const auto* page = json::find(*connection, "nodes");
        if (page && page->is_array()) {
            // Nodes are copied because the reply they sit in is destroyed at the end of each pass.
            for (const auto& node : page->get_array()) nodes.push_back(node);
        } else if (page && !page->is_null()) {
            // Absent or null "nodes" counts as an empty page and paging goes on; any other
            // non-array is an error.
            throw ShopifyError(ui_text("sync.reply_malformed", {{"operation", operation}}));
        }
        // Passes the running total, not the page's own count: pages of 100, 100 and 30 report 100,
        // 200 and 230.
        if (page_done) page_done(static_cast<std::int64_t>(nodes.size()));
        const json::object& info = json::get_object(*connection, "pageInfo");
        if (!json::get_bool(info, "hasNextPage")) return nodes;
        const std::string next = json::get_string(info, "endCursor");
        // Checked only when another page is promised, so the last page needs no cursor.
        if (next.empty()) throw ShopifyError(missing_cursor_text);
        // A server that hands back a cursor it gave before would page forever.
        if (!seen_cursors.insert(next).second) {
            throw ShopifyError(ui_text("sync.cursor_repeated", {{"operation", operation}}));
        }
        cursor = next;
    }
}

// The named member as an object; null or absent gives nullptr; any other kind is malformed.
const json::object* object_member(const json::object& parent, const char* key, const std::string& operation) {
    const auto* v = json::find(parent, key);
    if (!v || v->is_null()) return nullptr;
    if (!v->is_object()) throw ShopifyError(ui_text("sync.reply_malformed", {{"operation", operation}}));
    return &v->get_object();
}

// Reads product.<field> page by page. A null product or field ends the read without an error: on
// the first page the result is empty, on a later one it holds the nodes gathered until then.
std::vector<json::value> product_connection(const ShopifyRead& read, const std::string& document,
                                            const std::string& product_id, const char* field, int page_size,
                                            const SyncCheckpoint& checkpoint, const std::string& missing_cursor) {
    const std::string operation = document_operation_name(document);
    return read_all_pages(
        read, document, json::object{{"id", product_id}}, page_size, checkpoint,
        [&](const json::object& data) -> const json::object* {
            const json::object* product = object_member(data, "product", operation);
            return product ? object_member(*product, field, operation) : nullptr;
        },
        missing_cursor);
}

}  // namespace

// Takes the letters, digits and underscores after the first "query" and any spaces. The result is
// empty when the word is missing or no name follows it, as in "query {".
std::string document_operation_name(const std::string& document) {
    auto pos = document.find("query");
    if (pos == std::string::npos) return {};
    pos += 5;
    while (pos < document.size() && ascii_is_space(document[pos])) ++pos;
    auto end = pos;
    while (end < document.size() && (ascii_is_alnum(document[end]) || document[end] == '_'))
        ++end;
    return document.substr(pos, end - pos);
}

std::vector<json::value> paged_nodes(const ShopifyRead& read, const std::string& document,
                                     const std::string& root_field, int page_size, const SyncCheckpoint& checkpoint,
                                     const PageDone& page_done) {
    const std::string operation = document_operation_name(document);
    return read_all_pages(
        read, document, {}, page_size, checkpoint,
        [&](const json::object& data) -> const json::object* {
            const json::object* connection = object_member(data, root_field.c_str(), operation);
            if (!connection) {
                // A top-level list must be present, so its absence is an error here, whereas a
                // product read treats a missing connection as the end.
                throw ShopifyError(
                    ui_text("sync.root_missing", {{"operation", operation}, {"field", root_field}}));
            }
            return connection;
        },
        ui_text("sync.cursor_missing", {{"operation", operation}}), page_done);
}

std::vector<json::value> get_product_media(const ShopifyRead& read, const std::string& product_id,
                                           const SyncCheckpoint& checkpoint) {
    // The operation name is written out for the error text, so renaming it in the document means
    // changing it here too.
    return product_connection(read, PRODUCT_MEDIA_QUERY, product_id, "media", PRODUCT_MEDIA_PAGE_SIZE, checkpoint,
                              ui_text("sync.cursor_missing", {{"operation", "ManagerProductMedia"}}));
}

std::vector<json::value> _get_cleaner_product_variants(const ShopifyRead& read, const std::string& product_id,
                                                       const SyncCheckpoint& checkpoint) {
    // Starts from the first variant, so the result already includes those a cleaner product record
    // carries.
    return product_connection(read, CLEANER_PRODUCT_VARIANTS_QUERY, product_id, "variants",
                              CLEANER_VARIANTS_PAGE_SIZE, checkpoint,
                              ui_text("Cleaner varyant sayfalamasında endCursor alınamadı."));
}

}  // namespace tessellor
