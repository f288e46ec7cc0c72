#pragma once
// A quick first test of a search in a long list: the set of pairs of
// neighbouring characters of a text, folded into 64 bits. A text holding
// another holds all of its pairs, so a row whose set lacks one of the
// search's pairs cannot match, and its texts need not be read.

#include <cstdint>
#include <string_view>

namespace tessellor {

inline std::uint64_t search_pair_mask(std::string_view text) {
    std::uint64_t mask = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const auto pair = static_cast<unsigned>(static_cast<unsigned char>(text[i - 1])) * 31u +
                          static_cast<unsigned char>(text[i]);
        mask |= std::uint64_t{1} << (pair % 64);
    }
    return mask;
}

// True when a text with the pairs `row` may hold a text with the pairs `query`.
inline bool may_contain_pairs(std::uint64_t row, std::uint64_t query) { return (row & query) == query; }

}  // namespace tessellor
