#pragma once
// The thumbnails shown so far, by image id: at most 64, first in first out
// (showing a kept thumbnail again does not renew it). Window thread only.

#include <QPixmap>

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>

namespace tessellor {

class ThumbnailCache {
public:
    static constexpr std::size_t CAPACITY = 64;

    const QPixmap* find(const std::string& image_id) const {
        const auto found = pictures_.find(image_id);
        return found == pictures_.end() ? nullptr : &found->second;
    }
    // Keeps the picture under the id; the oldest entry goes when the cache is full.
    void insert(const std::string& image_id, QPixmap picture) {
        if (auto found = pictures_.find(image_id); found != pictures_.end()) {
            found->second = std::move(picture);
            return;
        }
        while (order_.size() >= CAPACITY) {
            pictures_.erase(order_.front());
            order_.pop_front();
        }
        order_.push_back(image_id);
        pictures_.emplace(image_id, std::move(picture));
    }
    std::size_t size() const { return order_.size(); }
    void clear() {
        order_.clear();
        pictures_.clear();
    }

private:
    std::deque<std::string> order_;
    std::unordered_map<std::string, QPixmap> pictures_;
};

}  // namespace tessellor
