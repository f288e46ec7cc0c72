/*
 * Hands out memory by moving a pointer through large blocks and adding a block when the current
 * one is too short. Sealing switches new requests to the heap, so freeing has to tell the two
 * kinds apart by address. The block list therefore outlives the blocks, and a flag set at release
 * ends the address test.
 */
#include "catalog_core/catalog/record_arena.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace tessellor {
namespace {

// Blocks after the first: small, so the unused end of the last stays small.
constexpr std::size_t FURTHER_BLOCK = 256 * 1024;
constexpr std::size_t SMALLEST_FIRST_BLOCK = 4 * 1024;

char* aligned(char* p, std::size_t align) {
    // The outer remainder keeps an aligned address in place: with align 8, address 13 moves by 3
    // to 16, and 16 moves by 0.
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return p + ((align - address % align) % align);
}

}  // namespace

RecordArena* RecordArena::create(std::size_t expected_bytes) {
    return new RecordArena(std::max(expected_bytes, SMALLEST_FIRST_BLOCK));
}

void RecordArena::release() noexcept {
    // Set before the blocks are freed: the heap may hand their addresses out again, and owns()
    // must not claim those.
    released_.store(true, std::memory_order_release);
    for (const Block& block : blocks_) ::operator delete(block.begin);
}

std::size_t RecordArena::reserved_bytes() const noexcept {
    std::size_t sum = 0;
    for (const Block& block : blocks_) sum += block.size;
    return sum;
}

void* RecordArena::do_allocate(std::size_t bytes, std::size_t align) {
    if (sealed_) return ::operator new(bytes, std::align_val_t(align));
    char* start = aligned(next_, align);
    if (!next_ || static_cast<std::size_t>(start - next_) + bytes > left_) {
        // The extra align bytes leave room for padding, so the request fits wherever the new block
        // starts. The rest of the previous block is given up.
        const std::size_t size = std::max(blocks_.empty() ? first_block_ : FURTHER_BLOCK, bytes + align);
        char* block = static_cast<char*>(::operator new(size));
        blocks_.push_back(Block{block, size});
        next_ = block;
        left_ = size;
        start = aligned(next_, align);
    }
    const std::size_t taken = static_cast<std::size_t>(start - next_) + bytes;
    left_ -= taken;
    used_ += taken;
    next_ = start + bytes;
    return start;
}

void RecordArena::do_deallocate(void* p, std::size_t, std::size_t align) {
    // The arena's own memory goes with the arena.
    if (owns(p)) return;
    ::operator delete(p, std::align_val_t(align));
}

bool RecordArena::owns(const void* p) const noexcept {
    if (released_.load(std::memory_order_acquire)) return false;
    const char* c = static_cast<const char*>(p);
    return std::any_of(blocks_.begin(), blocks_.end(),
                       [c](const Block& b) { return c >= b.begin && c < b.begin + b.size; });
}

}  // namespace tessellor
