#pragma once
// What a read document will cost in Shopify's query-cost points, computed
// before it is sent by the rules Shopify publishes for its requested cost:
// a scalar or enum field costs nothing, an object 1, a connection 2 plus its
// page size (`first` or `last`) times the cost of one node, a list of nodes
// by id the number of ids times the cost of one node; of the inline
// fragments of one selection only the dearest counts (a node has one type).

#include "catalog_core/base/json_io.h"

#include <string>

namespace tessellor {

// The largest requested cost Shopify accepts for one query.
inline constexpr double SHOPIFY_SINGLE_QUERY_COST_LIMIT = 1000;

// The requested cost of the document's query with these variables; 0 for a
// document that does not parse.
double estimated_query_cost(const std::string& document, const json::object& variables = {});

}  // namespace tessellor
