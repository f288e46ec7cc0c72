#pragma once
// The cancel test of the long task running on this thread, for waits deep
// inside a read (a throttle wait) that must end soon after a cancel. A task's
// worker installs it for as long as the task runs; threads without one wait
// to the end.

#include <functional>

namespace tessellor {

class TaskCancelScope {
public:
    // `checkpoint` returns, or throws (OperationCancelled) once the task is cancelled.
    explicit TaskCancelScope(std::function<void()> checkpoint);
    ~TaskCancelScope();
    TaskCancelScope(const TaskCancelScope&) = delete;
    TaskCancelScope& operator=(const TaskCancelScope&) = delete;

private:
    std::function<void()> previous_;
};

// The longest stretch of a wait between two cancel tests.
inline constexpr double CANCEL_TEST_INTERVAL_SECONDS = 0.2;

// Sleeps `seconds`, running this thread's cancel test before the wait and at
// least every CANCEL_TEST_INTERVAL_SECONDS; what the test throws passes to
// the caller.
void sleep_unless_cancelled(double seconds);

}  // namespace tessellor
