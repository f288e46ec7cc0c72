#pragma once
// The prepared rows of a list, kept between builds. Records are immutable
// and shared, so a row made from the same record object (and the same extra
// state, such as "has a pending change") is the same row: a rebuild reuses
// it instead of working out its texts, keys and score again, and the list
// model sees the same row object and announces no change for it.
//
// One build at a time: a build holds the memo's lock (BuildScope) while it
// runs on its worker; a second build waits for the first.

#include "catalog_core/catalog_view/record_lists.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace tessellor {

template <class Row>
class PreparedRowMemo {
public:
    using RowPtr = std::shared_ptr<const Row>;

    class BuildScope {
    public:
        // A build in the given interface language: a build in another
        // language than the last starts from nothing (rows hold translated texts).
        BuildScope(PreparedRowMemo& memo, std::string language) : memo_(memo), guard_(memo.lock_) {
            if (language != memo_.language_) {
                memo_.entries_.clear();
                memo_.language_ = std::move(language);
            }
            ++memo_.generation_;
        }
        ~BuildScope() {
            // Ids the build did not ask for are gone from the list.
            std::erase_if(memo_.entries_, [this](const auto& kv) { return kv.second.generation != memo_.generation_; });
        }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

        // The row of id for this record and state: the kept one when both are
        // the same as at the last build, else make(record) kept in its place.
        template <class Make>
        RowPtr row_for(const std::string& id, const RecordPtr& record, std::uint32_t state, Make&& make) {
            auto& entry = memo_.entries_[id];
            entry.generation = memo_.generation_;
            if (entry.row && entry.record == record && entry.state == state) {
                ++memo_.reused_;
                return entry.row;
            }
            entry.record = record;
            entry.state = state;
            entry.row = std::make_shared<const Row>(make(record));
            ++memo_.made_;
            return entry.row;
        }

    private:
        PreparedRowMemo& memo_;
        std::lock_guard<std::mutex> guard_;
    };

    // Rows made and rows reused so far (for tests and benchmarks).
    std::pair<std::int64_t, std::int64_t> counts() const {
        std::lock_guard guard(lock_);
        return {made_, reused_};
    }
    void clear() {
        std::lock_guard guard(lock_);
        entries_.clear();
    }

private:
    struct Entry {
        RecordPtr record;
        std::uint32_t state = 0;
        RowPtr row;
        std::uint64_t generation = 0;
    };

    mutable std::mutex lock_;
    std::unordered_map<std::string, Entry> entries_;
    std::string language_;
    std::uint64_t generation_ = 0;
    std::int64_t made_ = 0;
    std::int64_t reused_ = 0;
};

}  // namespace tessellor
