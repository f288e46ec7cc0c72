#pragma once
// The memory of records parsed together: a few large blocks instead of one
// heap allocation per value, freed together, block by block, without visiting
// the values. The records parsed into an arena are never destroyed one by
// one: they live until the arena is released, all at once.
//
// Once the parse is done the arena is sealed: what is allocated afterwards
// (a copy of a record, an edit of a copy) comes from the heap and goes back
// to it, from any thread, so a copy never grows the arena and may outlive
// it. For that, an arena object itself is never deleted: releasing it frees
// its blocks, and copies made from its records still find it.

#include <boost/json/memory_resource.hpp>
#include <boost/json/storage_ptr.hpp>

#include <atomic>
#include <cstddef>
#include <vector>

namespace tessellor {

class RecordArena final : public boost::json::memory_resource {
public:
    // A new arena whose first block holds `expected_bytes`.
    static RecordArena* create(std::size_t expected_bytes);
    // The storage of values parsed into the arena (it does not own the arena).
    boost::json::storage_ptr storage() { return boost::json::storage_ptr(this); }

    // After this the arena hands out no more of its blocks. Call it on the
    // parsing thread before the records are shared.
    void seal() noexcept { sealed_ = true; }
    // Frees the blocks: call it once no value in them is used any more.
    void release() noexcept;
    std::size_t reserved_bytes() const noexcept;
    std::size_t used_bytes() const noexcept { return used_; }

private:
    explicit RecordArena(std::size_t first_block) : first_block_(first_block) {}
    ~RecordArena() override = default;
    void* do_allocate(std::size_t bytes, std::size_t align) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t align) override;
    bool do_is_equal(const boost::json::memory_resource& other) const noexcept override { return this == &other; }
    bool owns(const void* p) const noexcept;

    struct Block {
        char* begin;
        std::size_t size;
    };
    std::size_t first_block_;
    std::vector<Block> blocks_;  // kept after the release, for the address test
    char* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t used_ = 0;
    bool sealed_ = false;
    std::atomic<bool> released_{false};
};

}  // namespace tessellor
