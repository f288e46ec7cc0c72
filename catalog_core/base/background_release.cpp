/*
 * Runs handed-over callables one after another on a single detached thread, which the first of
 * them starts. add and run share a queue under one mutex, and busy_ covers the time when a
 * callable has left the queue but has not finished, so wait_idle needs both an empty queue and a
 * clear flag.
 */
#include "catalog_core/base/background_release.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tessellor {
namespace {

class Releaser {
public:
    void add(std::function<void()> release) {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            queue_.push_back(std::move(release));
            if (!started_) {
                started_ = true;
                std::thread([this] { run(); }).detach();
            }
        }
        wake_.notify_one();
    }

    void wait_idle() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            std::function<void()> release = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            // Unlocked while the release runs, so add never waits for a long one and a release may
            // itself hand over more.
            lock.unlock();
            try {
                release();
                // Must happen before busy_ is cleared, or wait_idle could return while captured
                // values still live.
                release = nullptr;  // whatever it held goes here too
            } catch (...) {
                // a destructor that throws frees nothing more; the thread goes on
            }
            lock.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    bool started_ = false;
    bool busy_ = false;
};

// Never destroyed: the thread may still run while the process ends.
Releaser& releaser() {
    static Releaser* instance = new Releaser;
    return *instance;
}

}  // namespace

void release_in_background(std::function<void()> release) { releaser().add(std::move(release)); }

// Must not be called from inside a release: busy_ stays set until that release returns, so the
// wait would never end.
void wait_for_background_release() { releaser().wait_idle(); }

}  // namespace tessellor
