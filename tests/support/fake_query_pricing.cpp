/*
 * Prices a parsed selection before it is run and keeps the point balance it is charged against.
 * The pricing functions recurse through the selection tree, passing the connection price down
 * unchanged, so nested connections multiply.
 */
#include "tests/support/fake_query_pricing.h"

#include <algorithm>

namespace tessellor::testing {
namespace {

// Returns -1 for a missing or non-numeric argument, so that a page size of 0 still counts as a
// connection.
double page_of(const GqlField& field, const char* key) {
    const json::value* v = field.arg(key);
    return v && v->is_number() ? v->to_number<double>() : -1;
}

double object_cost(const std::vector<GqlField>& selection, double price);

// One node of a connection: `nodes`, or `edges` → `node`.
double one_node(const GqlField& connection, double price) {
    // When neither nodes nor a node under edges is selected, as with pageInfo alone, an item costs
    // 1.
    for (const auto& child : connection.selection) {
        if (child.name == "nodes") return object_cost(child.selection, price);
        if (child.name != "edges") continue;
        for (const auto& edge : child.selection) {
            if (edge.name == "node") return object_cost(edge.selection, price);
        }
    }
    return 1;
}

double field_price(const GqlField& field, double price) {
    if (field.selection.empty()) return 0;
    if (const json::value* ids = field.arg("ids"); field.name == "nodes" && ids && ids->is_array()) {
        return static_cast<double>(ids->get_array().size()) * object_cost(field.selection, price);
    }
    const double page = std::max(page_of(field, "first"), page_of(field, "last"));
    // For first 10 over nodes with only scalars at price 1, this is 2 + 10 * 1 * 1 = 12.
    if (page >= 0) return 2 + page * price * one_node(field, price);
    return object_cost(field.selection, price);
}

double selection_price(const std::vector<GqlField>& selection, double price) {
    double sum = 0, fragment = 0;
    for (const auto& field : selection) {
        // Plain fields add up, but only the dearest fragment counts.
        if (field.is_fragment()) fragment = std::max(fragment, selection_price(field.selection, price));
        else sum += field_price(field, price);
    }
    return sum + fragment;
}

double object_cost(const std::vector<GqlField>& selection, double price) { return 1 + selection_price(selection, price); }

}  // namespace

double fake_requested_cost(const std::vector<GqlField>& selection, double connection_price) {
    return selection_price(selection, connection_price);
}

bool FakeBucket::take(double points, std::chrono::steady_clock::time_point now) {
    // The refill is kept even when the take is refused, and at moves along with it so no time is
    // credited twice.
    available = std::min(maximum, available + restore * std::chrono::duration<double>(now - at).count());
    at = now;
    if (points > available) return false;
    available -= points;
    return true;
}

json::object FakeBucket::throttle_status() const {
    return json::object{{"maximumAvailable", maximum}, {"currentlyAvailable", available}, {"restoreRate", restore}};
}

}  // namespace tessellor::testing
