/*
 * Runs tasks on detached threads that submit starts on demand and that end themselves once the
 * queue is empty. The queue and the counters sit in one block under one lock, and each thread
 * holds its own reference to that block.
 */
#include "catalog_core/base/bounded_task_pool.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <thread>

namespace tessellor {

BoundedTaskPool::BoundedTaskPool(std::size_t workers, std::size_t waiting) : shared_(std::make_shared<Shared>()) {
    // Both limits are at least 1: without a worker nothing would run, and with no waiting place
    // submit would pop from an empty queue.
    shared_->workers = std::max<std::size_t>(workers, 1);
    shared_->waiting = std::max<std::size_t>(waiting, 1);
}

void BoundedTaskPool::submit(Task task) {
    bool start = false;
    {
        std::lock_guard guard(shared_->lock);
        if (shared_->queue.size() >= shared_->waiting) {
            shared_->queue.pop_front();
            ++shared_->dropped;
        }
        shared_->queue.push_back(std::move(task));
        if (shared_->running < shared_->workers) {
            // Counted here under the lock, not in the new thread, so quick submits cannot
            // overshoot the limit.
            ++shared_->running;
            start = true;
        }
    }
    if (start) std::thread([shared = shared_] { work(shared); }).detach();
}

void BoundedTaskPool::work(const std::shared_ptr<Shared>& shared) {
    for (;;) {
        Task task;
        {
            std::lock_guard guard(shared->lock);
            // Checking the queue and giving up the slot under one lock strands no task: submit
            // either queues it before this check or finds the slot free.
            if (shared->queue.empty()) {
                --shared->running;
                return;
            }
            task = std::move(shared->queue.front());
            shared->queue.pop_front();
        }
        // An exception leaving a detached thread would end the whole process.
        try {
            task();
        } catch (const std::exception& e) {
            std::cerr << "background task failed: " << e.what() << '\n';
        } catch (...) {
            std::cerr << "background task failed\n";
        }
    }
}

std::size_t BoundedTaskPool::running() const {
    std::lock_guard guard(shared_->lock);
    return shared_->running;
}

std::size_t BoundedTaskPool::waiting() const {
    std::lock_guard guard(shared_->lock);
    return shared_->queue.size();
}

std::size_t BoundedTaskPool::dropped() const {
    std::lock_guard guard(shared_->lock);
    return shared_->dropped;
}

}  // namespace tessellor
