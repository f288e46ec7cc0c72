#pragma once
// The pace of one crawl: every request after the first waits until the
// request delay has passed since the previous request ended, whether that
// one succeeded or failed; and the whole crawl has a time limit, which also
// bounds the time budget of each request.

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace tessellor::storefront {

class RequestPacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds MINIMUM_REQUEST_TIME{500};

    RequestPacer(std::chrono::duration<double> delay, std::chrono::milliseconds time_limit)
        : delay_(std::chrono::duration_cast<Clock::duration>(delay)), deadline_(Clock::now() + time_limit) {}

    // Runs one request (a callable) at the crawl's pace.
    template <class Request>
    auto paced(Request&& request) {
        if (last_end_) {
            const auto ready = *last_end_ + delay_;
            const auto now = Clock::now();
            if (ready > now) std::this_thread::sleep_for(std::min(ready - now, Clock::duration(deadline_ - now)));
        }
        struct MarkEnd {
            RequestPacer& pacer;
            ~MarkEnd() { pacer.last_end_ = Clock::now(); }
        } mark{*this};
        return request();
    }

    // Too little time is left for one more request.
    bool out_of_time() const { return deadline_ - Clock::now() < MINIMUM_REQUEST_TIME; }
    // The time a request may take: the given budget, or less near the limit.
    std::chrono::milliseconds budget(std::chrono::milliseconds wanted) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        return std::max(std::min(wanted, left), std::chrono::milliseconds(1));
    }

private:
    Clock::duration delay_;
    Clock::time_point deadline_;
    std::optional<Clock::time_point> last_end_;
};

}  // namespace tessellor::storefront
