#pragma once
// A few worker threads for tasks of which only the newest matter (the
// thumbnails of the focused image): at most `workers` run at once, at most
// `waiting` wait, and a task added to a full queue pushes out the oldest
// waiting one. Threads start when work arrives and end when the queue is
// empty, so an idle pool holds no thread. The state lives in a shared block,
// so the pool may be destroyed while its last tasks still run.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace tessellor {

class BoundedTaskPool {
public:
    using Task = std::function<void()>;

    BoundedTaskPool(std::size_t workers, std::size_t waiting);

    // Queues the task; a task pushed out of the queue is dropped without running.
    void submit(Task task);

    // Tasks running now and tasks waiting (for tests).
    std::size_t running() const;
    std::size_t waiting() const;
    // Tasks dropped from a full queue so far.
    std::size_t dropped() const;

private:
    struct Shared {
        std::mutex lock;
        std::deque<Task> queue;
        std::size_t running = 0;
        std::size_t dropped = 0;
        std::size_t workers = 1;
        std::size_t waiting = 1;
    };
    static void work(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
};

}  // namespace tessellor
