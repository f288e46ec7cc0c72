#pragma once
// Freeing of large values away from the thread that drops them: freeing a
// whole catalog takes long enough to stall the window, so the value is
// handed to one thread of its own that frees the values in the order given.

#include <functional>
#include <memory>

namespace tessellor {

// Runs `release` (which frees something) on the freeing thread.
void release_in_background(std::function<void()> release);

// Owns `value`; when the last owner lets go, it is deleted on the freeing thread.
template <typename T>
std::shared_ptr<T> owned_with_background_release(T* value) {
    return std::shared_ptr<T>(value, [](T* dropped) { release_in_background([dropped] { delete dropped; }); });
}

// Waits until everything handed over so far is freed (tests and benchmarks).
void wait_for_background_release();

}  // namespace tessellor
