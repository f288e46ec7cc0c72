/*
 * Spreads a range over short-lived threads. The caller's thread runs the first chunk itself while
 * helpers run the others, and the helpers are joined before an error is thrown again, since they
 * use the locals here by reference.
 */
#include "catalog_core/base/parallel_chunks.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tessellor {

std::size_t parallel_pass_threads() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency gives 0 when the number is unknown; one thread is used then.
    return std::clamp<std::size_t>(cores == 0 ? 1 : cores, 1, 8);
}

void parallel_chunks(std::size_t count, std::size_t min_chunk,
                     const std::function<void(std::size_t begin, std::size_t end)>& work) {
    if (count == 0) return;
    const std::size_t threads =
        std::clamp<std::size_t>(count / std::max<std::size_t>(min_chunk, 1), 1, parallel_pass_threads());
    if (threads == 1) {
        work(0, count);
        return;
    }
    // Rounded up so that the chunks cover everything: 1000 items on 3 threads give chunks of 334,
    // 334 and 332.
    const std::size_t chunk = (count + threads - 1) / threads;
    std::mutex lock;
    std::exception_ptr first_error;
    const auto run = [&](std::size_t begin) {
        try {
            work(begin, std::min(count, begin + chunk));
        } catch (...) {
            std::lock_guard guard(lock);
            if (!first_error) first_error = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (std::size_t begin = chunk; begin < count; begin += chunk) helpers.emplace_back(run, begin);
    run(0);
    for (auto& helper : helpers) helper.join();
    if (first_error) std::rethrow_exception(first_error);
}

}  // namespace tessellor
