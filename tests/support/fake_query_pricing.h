#pragma once
// The fake's own pricing of read documents, as Shopify prices them for its
// single-query limit and its leaky bucket: objects 1, scalars 0, a
// connection 2 plus its page size times one node (times a price factor, for
// a store whose API prices connections higher), a list of nodes by id the
// number of ids times one node, the dearest inline fragment of a selection.

#include "tests/support/fake_graphql_select.h"

#include <chrono>

namespace tessellor::testing {

double fake_requested_cost(const std::vector<GqlField>& selection, double connection_price = 1);

// Shopify's leaky bucket: `maximum` points that come back at `restore` a second.
struct FakeBucket {
    double maximum = 0;  // 0: no bucket
    double restore = 0;
    double available = 0;
    std::chrono::steady_clock::time_point at{};
    // Refills for the time passed, then takes the points when they are there.
    bool take(double points, std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
    json::object throttle_status() const;
};

}  // namespace tessellor::testing
