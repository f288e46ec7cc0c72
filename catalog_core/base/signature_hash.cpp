/*
 * Folds texts and numbers word by word into two 64-bit lanes, then scrambles both lanes into the
 * result. Each word goes through one mixing step that also counts it. Finishing only reads the
 * state, so more parts can be added afterwards.
 */
#include "catalog_core/base/signature_hash.h"

#include <cstring>

namespace tessellor {

namespace {

constexpr std::uint64_t K1 = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t K2 = 0xC2B2AE3D27D4EB4FULL;

std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// The final avalanche of one lane (every input bit reaches every output bit).
std::uint64_t avalanche(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
}

}  // namespace

void SignatureHasher::mix_word(std::uint64_t word) {
    a_ = rotl(a_ ^ (word * K1), 31) * K2;
    // Uses the a_ updated just above, so the order of these two lines is part of the result.
    b_ = rotl(b_ + (word ^ a_), 27) * K1 + 0x52DCE729;
    ++count_;
}

SignatureHasher& SignatureHasher::add(std::string_view bytes) {
    mix_word(static_cast<std::uint64_t>(bytes.size()) ^ 0xA5A5A5A5A5A5A5A5ULL);
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        mix_word(word);
    }
    if (i < bytes.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, bytes.size() - i);
        // The 1 to 7 left-over bytes are zero-padded and tagged with their number: 10 bytes mix a
        // length word, one full word and a tail word tagged 2.
        mix_word(word ^ (static_cast<std::uint64_t>(bytes.size() - i) << 56));
    }
    return *this;
}

SignatureHasher& SignatureHasher::add(std::int64_t value) {
    // A text's length word could equal this marker only at a size of 2^64 - 1, so a number never
    // starts like a text.
    mix_word(0x5A5A5A5A5A5A5A5AULL);
    mix_word(static_cast<std::uint64_t>(value));
    return *this;
}

Signature128 SignatureHasher::finish() const {
    const std::uint64_t a = avalanche(a_ ^ count_);
    const std::uint64_t b = avalanche(b_ ^ rotl(a_, 17) ^ (count_ * K2));
    return {a, b};
}

}  // namespace tessellor
