/*
 * Reads the details of many records by id in batches sized by query cost. The first size comes
 * from the estimated cost of a single id; when Shopify refuses a batch as too costly, the size is
 * halved and the same ids are asked for again. Records are collected only from a reply that passed
 * its checks, so a refused batch leaves nothing behind.
 */
#include "catalog_core/catalog/batched_reads.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/catalog/read_documents.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/store/query_cost.h"
#include "catalog_core/store/shopify_error.h"

#include <algorithm>
#include <cmath>

namespace tessellor {
namespace {

// Points kept free below the limit, so the estimate may be a little short.
constexpr double COST_MARGIN = 1;

json::array id_list(const std::vector<std::string>& ids, std::size_t from, std::size_t count) {
    json::array out;
    out.reserve(count);
    for (std::size_t i = from; i < from + count; ++i) out.emplace_back(ids[i]);
    return out;
}

// One batch: the reply's list, as many entries as ids.
json::array read_batch(const ShopifyRead& read, const std::string& document, const std::string& operation,
                       json::array ids) {
    // Taken before the ids are moved into the request, which leaves the list empty.
    const std::size_t wanted = ids.size();
    const json::object data = read(document, json::object{{"ids", std::move(ids)}});
    const auto* nodes = json::find(data, "nodes");
    if (!nodes || !nodes->is_array() || nodes->get_array().size() != wanted) {
        throw ShopifyError(ui_text("sync.reply_malformed", {{"operation", operation}}));
    }
    return nodes->get_array();
}

}  // namespace

int batch_size_for(const std::string& document) {
    // Prices the document for one id and divides, taking the cost to grow in step with the ids. If
    // one id cost 30 points under a limit of 1000, floor(999 / 30) would give 33.
    const double one = estimated_query_cost(document, json::object{{"ids", json::array{""}}});
    // No usable estimate: one id per batch, and no division by zero.
    if (one <= 0) return 1;
    const double fits = std::floor((SHOPIFY_SINGLE_QUERY_COST_LIMIT - COST_MARGIN) / one);
    return static_cast<int>(std::clamp(fits, 1.0, static_cast<double>(NODES_BY_ID_LIMIT)));
}

std::vector<json::object> read_by_ids(const ShopifyRead& read, const std::string& document,
                                      const std::vector<std::string>& ids, const SyncCheckpoint& checkpoint,
                                      const BatchDone& done) {
    const std::string operation = document_operation_name(document);
    std::vector<json::object> records;
    std::size_t size = static_cast<std::size_t>(batch_size_for(document));
    for (std::size_t from = 0; from < ids.size();) {
        if (checkpoint) checkpoint();
        const std::size_t count = std::min(size, ids.size() - from);
        json::array nodes;
        try {
            nodes = read_batch(read, document, operation, id_list(ids, from, count));
        } catch (const ShopifyError& e) {
            // A single id cannot be split further, so its refusal goes to the caller like every
            // other error.
            if (e.kind() != ShopifyError::Kind::cost_limit || count <= 1) throw;
            // Halves what was sent, not the planned size: the last batch may be smaller than that.
            size = std::max<std::size_t>(1, count / 2);  // the smaller size stays for the batches after it
            continue;
        }
        for (auto& node : nodes) {
            if (node.is_null()) continue;
            if (!node.is_object()) throw ShopifyError(ui_text("sync.reply_malformed", {{"operation", operation}}));
            // A node of another type than the fragment asks for comes back empty.
            if (!node.get_object().empty()) records.push_back(std::move(node.get_object()));
        }
        // Moves on by ids asked for, not records kept, so ids that gave no record count as done.
        from += count;
        if (done) done(static_cast<std::int64_t>(from));
    }
    return records;
}

}  // namespace tessellor
