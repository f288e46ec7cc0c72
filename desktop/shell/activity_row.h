#pragma once
// One row of the activity feed and the insertion-ordered table that holds them.

#include <string>
#include <unordered_map>
#include <vector>

namespace tessellor {

struct ActivityRow {
    std::string time;      // "%H:%M:%S" of creation
    std::string status;    // translated status word
    std::string task;      // translated task text
    std::string detail;    // translated detail text
    std::string progress;  // shown unchanged ("0%", "—", "3/12")
};

// Row id -> row, iterated in order of first insertion.
class ActivityTable {
public:
    bool contains(const std::string& id) const { return rows_.count(id) != 0; }
    const ActivityRow* find(const std::string& id) const {
        auto it = rows_.find(id);
        return it == rows_.end() ? nullptr : &it->second;
    }
    void put(const std::string& id, ActivityRow row) {
        auto [it, inserted] = rows_.insert_or_assign(id, std::move(row));
        if (inserted) order_.push_back(id);
    }
    void clear() {
        rows_.clear();
        order_.clear();
    }
    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    const std::vector<std::string>& ids() const { return order_; }
    const ActivityRow& at(const std::string& id) const { return rows_.at(id); }

private:
    std::unordered_map<std::string, ActivityRow> rows_;
    std::vector<std::string> order_;
};

}  // namespace tessellor
