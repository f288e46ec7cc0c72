#include "catalog_core/text/sequence_similarity.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessellor {
namespace {

// Two rows of the longest-block table, on the stack for short texts.
class BlockRows {
public:
    explicit BlockRows(std::size_t width) {
        if (width + 1 > SMALL) {
            heap_.resize(2 * (width + 1));
            previous_ = heap_.data();
            current_ = heap_.data() + width + 1;
        }
    }
    std::size_t* previous() { return previous_; }
    std::size_t* current() { return current_; }
    void swap() { std::swap(previous_, current_); }

private:
    static constexpr std::size_t SMALL = 64;
    std::array<std::size_t, 2 * SMALL> small_{};
    std::vector<std::size_t> heap_;
    std::size_t* previous_ = small_.data();
    std::size_t* current_ = small_.data() + SMALL;
};

struct Block {
    std::size_t a = 0, b = 0, size = 0;
};

// The longest common block of a[alo, ahi) and b[blo, bhi): of several of the
// same length the one starting first in a, then first in b.
Block longest_block(std::string_view a, std::string_view b, std::size_t alo, std::size_t ahi, std::size_t blo,
                    std::size_t bhi, BlockRows& rows) {
    Block best{alo, blo, 0};
    std::fill(rows.previous(), rows.previous() + (bhi - blo + 1), 0);
    for (std::size_t i = alo; i < ahi; ++i) {
        std::size_t* previous = rows.previous();
        std::size_t* current = rows.current();
        current[0] = 0;
        for (std::size_t j = blo; j < bhi; ++j) {
            const std::size_t col = j - blo + 1;
            if (a[i] != b[j]) {
                current[col] = 0;
                continue;
            }
            const std::size_t k = previous[col - 1] + 1;
            current[col] = k;
            if (k > best.size) best = {i + 1 - k, j + 1 - k, k};
        }
        rows.swap();
    }
    return best;
}

// The characters of the matching blocks of the two ranges.
std::size_t matched(std::string_view a, std::string_view b, std::size_t alo, std::size_t ahi, std::size_t blo,
                    std::size_t bhi, BlockRows& rows) {
    if (alo >= ahi || blo >= bhi) return 0;
    const Block block = longest_block(a, b, alo, ahi, blo, bhi, rows);
    if (block.size == 0) return 0;
    return block.size + matched(a, b, alo, block.a, blo, block.b, rows) +
           matched(a, b, block.a + block.size, ahi, block.b + block.size, bhi, rows);
}

}  // namespace

double sequence_similarity(std::string_view a, std::string_view b) {
    const std::size_t total = a.size() + b.size();
    if (total == 0) return 1.0;
    BlockRows rows(b.size());
    return 2.0 * static_cast<double>(matched(a, b, 0, a.size(), 0, b.size(), rows)) / static_cast<double>(total);
}

bool sequence_similarity_may_reach(std::string_view a, std::string_view b, double threshold) {
    const double total = static_cast<double>(a.size() + b.size());
    if (total == 0) return 1.0 >= threshold;
    // The blocks hold at most the shorter text, and at most the characters both share.
    if (2.0 * static_cast<double>(std::min(a.size(), b.size())) < threshold * total) return false;
    std::array<std::uint16_t, 256> counts{};
    for (char c : b) ++counts[static_cast<unsigned char>(c)];
    std::size_t shared = 0;
    for (char c : a) {
        std::uint16_t& left = counts[static_cast<unsigned char>(c)];
        if (left > 0) {
            --left;
            ++shared;
        }
    }
    return 2.0 * static_cast<double>(shared) >= threshold * total;
}

}  // namespace tessellor
