/*
 * Wraps a read in a function that repeats it; the attempt count and the wait are local, so each
 * call starts afresh.
 */
#include "catalog_core/catalog/resilient_read.h"

#include "catalog_core/store/shopify_error.h"

#include <algorithm>
#include <thread>

namespace tessellor {
namespace {

constexpr std::chrono::milliseconds CHECK_EVERY{100};

void wait_with_checkpoint(std::chrono::milliseconds wait, const SyncCheckpoint& checkpoint) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + wait;
    for (auto now = Clock::now(); now < until; now = Clock::now()) {
        if (checkpoint) checkpoint();
        // The last sleep is cut to the time left: a wait of 250 ms sleeps about 100, 100 and 50.
        std::this_thread::sleep_for(std::min<Clock::duration>(CHECK_EVERY, until - now));
    }
    if (checkpoint) checkpoint();
}

}  // namespace

ShopifyRead resilient_read(ShopifyRead read, SyncCheckpoint checkpoint, ReadRetry retry) {
    return [read = std::move(read), checkpoint = std::move(checkpoint), retry](const std::string& document,
                                                                              const json::object& variables) {
        auto wait = retry.first_wait;
        for (int attempt = 0;; ++attempt) {
            try {
                return read(document, variables);
            } catch (const ShopifyError& e) {
                // With repeats at 3, attempts 0 to 3 make four reads, and a fourth passing failure
                // is rethrown.
                if (e.kind() != ShopifyError::Kind::passing || attempt >= retry.repeats) throw;
            }
            // This runs outside the try block, so an exception from the checkpoint ends the read
            // instead of counting as a failed attempt.
            wait_with_checkpoint(wait, checkpoint);
            wait *= 2;
        }
    };
}

}  // namespace tessellor
