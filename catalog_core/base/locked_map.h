#pragma once
// A map by text key that workers fill while the window thread reads it: every
// access takes the map's own lock, and values are handed out as copies.

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace tessellor {

template <typename V>
class LockedMap {
public:
    LockedMap() = default;
    LockedMap(const LockedMap&) = delete;
    LockedMap& operator=(const LockedMap&) = delete;

    std::optional<V> find(const std::string& key) const {
        std::lock_guard<std::mutex> guard(mutex_);
        const auto found = values_.find(key);
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }
    bool contains(const std::string& key) const {
        std::lock_guard<std::mutex> guard(mutex_);
        return values_.count(key) != 0;
    }
    void put(const std::string& key, V value) {
        std::lock_guard<std::mutex> guard(mutex_);
        values_.insert_or_assign(key, std::move(value));
    }
    // True when the key was there.
    bool erase(const std::string& key) {
        std::lock_guard<std::mutex> guard(mutex_);
        return values_.erase(key) != 0;
    }
    void clear() {
        std::lock_guard<std::mutex> guard(mutex_);
        values_.clear();
    }
    std::size_t size() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return values_.size();
    }
    bool empty() const { return size() == 0; }

private:
    mutable std::mutex mutex_;
    std::map<std::string, V> values_;
};

}  // namespace tessellor
