/*
 * Reads what the product editor shows through the read function the caller passes in: a product
 * with its complete lists, the collections to choose from, and a category's definitions and
 * attributes. The product comes from one detail query, after which each of its three lists is
 * continued page by page from the cursor of the first page. Absent or null parts count as empty,
 * while a part of the wrong kind throws a ShopifyError naming the operation. An error leaves no
 * partial result, since each function returns only at its end.
 */
#include "catalog_core/product_editor/product_editor_reads.h"

#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/store/shopify_error.h"
#include "catalog_core/text/unicode_text.h"
#include "catalog_core/i18n/ui_text.h"

#include <unordered_set>

namespace tessellor {
namespace {

// The member as an object; absent or null gives nullptr, any other kind
// means the reply is not what the document asks for.
const json::object* object_member(const json::object& parent, std::string_view key, const std::string& operation) {
    const auto* v = json::find(parent, key);
    if (!v || v->is_null()) return nullptr;
    if (!v->is_object()) throw ShopifyError(ui_text("sync.reply_malformed", {{"operation", operation}}));
    return &v->get_object();
}

// Adds to what is already in the list, so successive pages build up one array. The elements are
// copied as they come, without a check of their kind.
void append_nodes(json::array& out, const json::object& connection, const std::string& operation) {
    const auto* nodes = json::find(connection, "nodes");
    if (!nodes || nodes->is_null()) return;
    if (!nodes->is_array()) throw ShopifyError(ui_text("sync.reply_malformed", {{"operation", operation}}));
    for (const auto& node : nodes->get_array()) out.push_back(node);
}

// Continues one list of the product after the detail's first page, 250 a
// page, and replaces it by {"nodes": every element}. A page without a product
// ends the list with what was read.
void complete_product_list(const ShopifyRead& read, json::object& product, const std::string& product_id,
                           std::string_view field, const char* document) {
    // The first page came with the detail query and the later ones come from the list's own
    // document, so each error names the operation whose reply was at fault.
    const std::string detail_operation = document_operation_name(PRODUCT_EDITOR_DETAIL_QUERY);
    const std::string operation = document_operation_name(document);
    json::array nodes;
    json::object info;
    // A product without this member skips the loop and still gets an empty "nodes" array, so
    // readers find the same shape.
    if (const json::object* first = object_member(product, field, detail_operation)) {
        append_nodes(nodes, *first, detail_operation);
        info = json::get_object(*first, "pageInfo");
    }
    // Remembers the cursors already used. If the replies led from c1 to c2 and back to c1, the
    // loop would not end; the second c1 throws before another request is sent.
    std::unordered_set<std::string> cursors;
    while (json::get_bool(info, "hasNextPage")) {
        const std::string cursor = json::get_string(info, "endCursor");
        // More pages are announced but there is no place to continue from, so this throws rather
        // than return a shortened list as if it were complete.
        if (cursor.empty()) throw ShopifyError(ui_text("sync.cursor_missing", {{"operation", operation}}));
        if (!cursors.insert(cursor).second) {
            throw ShopifyError(ui_text("sync.cursor_repeated", {{"operation", operation}}));
        }
        const json::object data =
            read(document, json::object{{"id", product_id}, {"first", PRODUCT_EDITOR_PAGE_SIZE}, {"after", cursor}});
        const json::object* page_product = object_member(data, "product", operation);
        const json::object* connection = page_product ? object_member(*page_product, field, operation) : nullptr;
        if (!connection) break;
        append_nodes(nodes, *connection, operation);
        // Copied out of the reply, which ends with this round, and needed by the loop condition
        // and the next cursor.
        info = json::get_object(*connection, "pageInfo");
    }
    // Replaces the whole connection, so the page info of the first page, which no longer describes
    // the list, goes with it.
    product[field] = json::object{{"nodes", std::move(nodes)}};
}

}  // namespace

ProductEditorDetail get_product_editor_detail(const ShopifyRead& read, const std::string& product_id) {
    const json::object data = read(PRODUCT_EDITOR_DETAIL_QUERY, json::object{{"id", product_id}});
    const json::object* found =
        object_member(data, "product", document_operation_name(PRODUCT_EDITOR_DETAIL_QUERY));
    // Checked before the lists, so a missing product costs one request and does not gain empty
    // lists that would make it look found.
    if (!found || found->empty()) return {};
    // A copy, because the reply is constant and the three lists are rewritten in place.
    ProductEditorDetail product = *found;
    // The lists are completed one after another, and a list that fits on its first page sends no
    // further request.
    complete_product_list(read, product, product_id, "variants", PRODUCT_EDITOR_VARIANTS_QUERY);
    complete_product_list(read, product, product_id, "media", PRODUCT_EDITOR_MEDIA_QUERY);
    complete_product_list(read, product, product_id, "collections", PRODUCT_EDITOR_COLLECTIONS_QUERY);
    return product;
}

json::array get_product_collection_choices(const ShopifyRead& read) {
    std::vector<json::value> nodes =
        paged_nodes(read, PRODUCT_COLLECTION_CHOICES_QUERY, "collections", COLLECTION_CHOICES_PAGE_SIZE);
    // The move iterators hand the elements over instead of copying each one; the vector is not
    // used afterwards.
    return json::array(std::make_move_iterator(nodes.begin()), std::make_move_iterator(nodes.end()));
}

// The trimmed id is what is sent. One request is made and its page info is not followed, so the
// result is a single page.
json::array get_category_metafield_definitions(const ShopifyRead& read, std::string_view category_id) {
    const std::string id = text::trim_space(category_id);
    if (id.empty()) return {};
    const std::string operation = document_operation_name(CATEGORY_METAFIELD_DEFINITIONS_QUERY);
    const json::object data = read(CATEGORY_METAFIELD_DEFINITIONS_QUERY, json::object{{"categoryId", id}});
    json::array out;
    if (const json::object* definitions = object_member(data, "metafieldDefinitions", operation)) {
        append_nodes(out, *definitions, operation);
    }
    return out;
}

json::array get_taxonomy_category_attributes(const ShopifyRead& read, std::string_view category_id) {
    const std::string id = text::trim_space(category_id);
    if (id.empty()) return {};
    const std::string operation = document_operation_name(TAXONOMY_CATEGORY_ATTRIBUTES_QUERY);
    const json::object data = read(TAXONOMY_CATEGORY_ATTRIBUTES_QUERY, json::object{{"id", id}});
    json::array out;
    // Two levels may be missing here: no node for the id, or a node without attributes. Both give
    // an empty array, the same as a category that has none.
    if (const json::object* node = object_member(data, "node", operation)) {
        if (const json::object* attributes = object_member(*node, "attributes", operation)) {
            append_nodes(out, *attributes, operation);
        }
    }
    return out;
}

}  // namespace tessellor
