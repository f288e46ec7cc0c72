#pragma once
// The sort keys a prepared list keeps beside its rows, one per row and
// column in one contiguous array per column, so that sorting 50,000 rows
// compares numbers next to each other instead of following each row to its
// texts. A number column keeps the number; a text column keeps the first 24
// bytes of its folded text packed into three words (byte order is text
// order) and the text's length. Two texts whose first 24 bytes are equal and
// of which one is longer are told apart by the texts themselves. No Qt.

#include <array>
#include <cstdint>
#include <string_view>

namespace tessellor {

struct TextSortKey {
    std::array<std::uint64_t, 3> words{};
    std::uint32_t length = 0;
};

inline constexpr std::size_t TEXT_SORT_KEY_BYTES = 24;

inline TextSortKey make_text_sort_key(std::string_view text) {
    TextSortKey key;
    key.length = static_cast<std::uint32_t>(text.size());
    const std::size_t n = text.size() < TEXT_SORT_KEY_BYTES ? text.size() : TEXT_SORT_KEY_BYTES;
    for (std::size_t i = 0; i < n; ++i) {
        key.words[i / 8] |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (56 - 8 * (i % 8));
    }
    return key;
}

// The order of two keys: negative, 0 or positive; nothing (the texts must
// decide) when the packed bytes are equal and a text is longer than them.
struct TextKeyOrder {
    int order = 0;
    bool decided = true;
};

inline TextKeyOrder compare_text_sort_keys(const TextSortKey& a, const TextSortKey& b) {
    for (std::size_t w = 0; w < a.words.size(); ++w) {
        if (a.words[w] != b.words[w]) return {a.words[w] < b.words[w] ? -1 : 1, true};
    }
    if (a.length <= TEXT_SORT_KEY_BYTES && b.length <= TEXT_SORT_KEY_BYTES) {
        return {a.length == b.length ? 0 : (a.length < b.length ? -1 : 1), true};
    }
    return {0, false};
}

}  // namespace tessellor
