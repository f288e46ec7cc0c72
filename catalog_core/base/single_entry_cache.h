#pragma once
// A process-wide cache holding one entry at a time: storing the entry of a new
// key drops the old one. Entries are immutable and handed out shared, so a
// reader that holds the previous entry keeps it intact; the lock is held while
// an entry is built, so no caller ever sees a half-built one and two callers
// of one key build it once.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tessellor {

template <class Key, class Value>
class SingleEntryCache {
public:
    using Handle = std::shared_ptr<const Value>;

    Handle get_or_build(const Key& key, const std::function<Value()>& build) {
        std::lock_guard lock(mutex_);
        if (value_ && key_ == key) return value_;
        Handle built = std::make_shared<const Value>(build());
        key_ = key;
        value_ = built;
        return built;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        key_.reset();
        value_.reset();
    }

private:
    std::mutex mutex_;
    std::optional<Key> key_;
    Handle value_;
};

}  // namespace tessellor
