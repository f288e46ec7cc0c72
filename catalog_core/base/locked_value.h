/*
 * Guards one value with its own mutex: get copies it out and set replaces it, both under the lock,
 * and the assignment and conversion operators go through them.
 */
#pragma once
// A value written on one thread and read whole on others.

#include <mutex>
#include <utility>

namespace tessellor {

template <typename T>
class LockedValue {
public:
    LockedValue() = default;
    explicit LockedValue(T value) : value_(std::move(value)) {}
    LockedValue(const LockedValue&) = delete;
    LockedValue& operator=(const LockedValue&) = delete;

    T get() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard<std::mutex> guard(mutex_);
        value_ = std::move(value);
    }
    LockedValue& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    // Each conversion locks and copies anew; a read followed by a write is two steps, not one
    // atomic update.
    operator T() const { return get(); }

private:
    mutable std::mutex mutex_;
    T value_{};
};

}  // namespace tessellor
