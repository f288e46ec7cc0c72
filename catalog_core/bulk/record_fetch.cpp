/*
 * Walks one top-level connection with a cursor and returns its object nodes as shared, read-only
 * records.
 */
#include "catalog_core/bulk/record_fetch.h"

#include "catalog_core/base/json_access.h"

namespace tessellor {

RecordList fetch_connection_nodes(const ShopifyRead& read, const std::string& document, std::string_view root,
                                  int page_size, const FetchProgress& progress, const SyncCheckpoint& checkpoint) {
    RecordList records;
    std::string cursor;
    while (true) {
        if (checkpoint) checkpoint();
        json::object variables{{"first", page_size}};
        if (!cursor.empty()) variables["after"] = cursor;
        const json::object data = read(document, variables);
        const json::object& connection = json::get_object(data, root);
        for (const auto& node : json::get_array(connection, "nodes")) {
            // The node is copied, because the reply that holds it ends with this pass of the loop.
            if (node.is_object()) records.push_back(std::make_shared<const json::object>(node.get_object()));
        }
        // Counts the records kept, so nodes that are not objects are left out of the number.
        if (progress) progress(records.size());
        const json::object& page = json::get_object(connection, "pageInfo");
        const auto* more = json::find(page, "hasNextPage");
        cursor = json::get_string(page, "endCursor");
        // An empty cursor ends the loop even when more pages are announced: without `after`, the
        // next request would fetch the first page again.
        if (!more || !more->is_bool() || !more->get_bool() || cursor.empty()) break;
    }
    return records;
}

}  // namespace tessellor
