/*
 * Keeps the latest throttle status and works out from it how long a read should wait. Both methods
 * take the same mutex, so a status and its time are read as a pair. The wait is only computed;
 * sleeping is left to the caller.
 */
#include "catalog_core/store/read_pacing.h"

#include "catalog_core/base/json_access.h"

#include <algorithm>

namespace tessellor {
namespace {

constexpr double LONGEST_PACING_WAIT = 30.0;

std::optional<double> number_at(const json::object& o, std::string_view key) {
    const auto* v = json::find(o, key);
    if (!v || !v->is_number()) return std::nullopt;
    return json::double_of(*v);
}

}  // namespace

std::optional<ThrottleStatus> ThrottleStatus::of_reply(const json::object& reply) {
    const json::object& cost = json::get_object(json::get_object(reply, "extensions"), "cost");
    const json::object& status = json::get_object(cost, "throttleStatus");
    const auto available = number_at(status, "currentlyAvailable");
    const auto restore = number_at(status, "restoreRate");
    if (!available || !restore) return std::nullopt;
    return ThrottleStatus{*available, *restore, number_at(status, "maximumAvailable").value_or(0)};
}

double pacing_wait_seconds(const ThrottleStatus& last, double elapsed, double requested) {
    if (last.restore <= 0 || requested <= 0) return 0;
    // With 100 points, 50 a second and 2 seconds elapsed, 200 are expected; a read of 400 waits
    // 200 / 50 = 4 seconds.
    double expected = last.available + last.restore * std::max(elapsed, 0.0);
    double needed = requested;
    if (last.maximum > 0) {
        expected = std::min(expected, last.maximum);
        // A full bucket is the most that can be waited for.
        needed = std::min(needed, last.maximum);
    }
    if (expected >= needed) return 0;
    return std::min((needed - expected) / last.restore, LONGEST_PACING_WAIT);
}

void ReadPacing::observe(const json::object& reply, Clock::time_point now) {
    auto status = ThrottleStatus::of_reply(reply);
    // A reply without a status leaves the earlier one in force.
    if (!status) return;
    std::lock_guard<std::mutex> guard(mutex_);
    last_ = *status;
    seen_at_ = now;
}

double ReadPacing::wait_before(double requested, Clock::time_point now) const {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!last_) return 0;
    return pacing_wait_seconds(*last_, std::chrono::duration<double>(now - seen_at_).count(), requested);
}

}  // namespace tessellor
