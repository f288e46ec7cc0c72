#pragma once
// Pacing of reads by Shopify's leaky bucket: the throttle status of the last
// reply (points available, how fast they come back, the bucket's size) tells
// how long to wait before a read of a given requested cost, so that the read
// finds its points in the bucket instead of being refused as throttled.

#include "catalog_core/base/json_io.h"

#include <chrono>
#include <mutex>
#include <optional>

namespace tessellor {

// Shopify's `throttleStatus` as one reply gave it.
struct ThrottleStatus {
    double available = 0;  // currentlyAvailable
    double restore = 0;    // restoreRate, points a second
    double maximum = 0;    // maximumAvailable; 0: not given
    // The status of a reply's `extensions.cost`; nothing when it has none.
    static std::optional<ThrottleStatus> of_reply(const json::object& reply);
};

// Seconds to wait, `elapsed` seconds after `last` was reported, before a
// read of `requested` points: until the bucket, refilling at its restore
// rate, holds them (or is full, for a read dearer than the whole bucket).
// Never more than 30 seconds; 0 without a restore rate.
double pacing_wait_seconds(const ThrottleStatus& last, double elapsed, double requested);

// The last status seen by one store client; shared by its threads.
class ReadPacing {
public:
    using Clock = std::chrono::steady_clock;
    void observe(const json::object& reply, Clock::time_point now = Clock::now());
    double wait_before(double requested, Clock::time_point now = Clock::now()) const;

private:
    mutable std::mutex mutex_;
    std::optional<ThrottleStatus> last_;
    Clock::time_point seen_at_{};
};

}  // namespace tessellor
