/*
 * Keeps one cancel test per thread and runs it between short sleeps. A scope swaps its test in and
 * puts the former one back when it ends, so scopes nest, provided they end in reverse order on the
 * thread that made them.
 */
#include "catalog_core/base/task_cancel_scope.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tessellor {
namespace {

thread_local std::function<void()> current_checkpoint;

}  // namespace

TaskCancelScope::TaskCancelScope(std::function<void()> checkpoint) : previous_(std::move(current_checkpoint)) {
    current_checkpoint = std::move(checkpoint);
}

TaskCancelScope::~TaskCancelScope() { current_checkpoint = std::move(previous_); }

void sleep_unless_cancelled(double seconds) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
    const auto step = std::chrono::duration<double>(CANCEL_TEST_INTERVAL_SECONDS);
    for (;;) {
        // Tested before the clock is read, so a wait of zero or less still tests once, and a
        // cancel during the last sleep is still noticed before returning.
        if (current_checkpoint) current_checkpoint();
        const auto now = clock::now();
        if (now >= end) return;
        std::this_thread::sleep_for(std::min<clock::duration>(end - now, std::chrono::duration_cast<clock::duration>(step)));
    }
}

}  // namespace tessellor
