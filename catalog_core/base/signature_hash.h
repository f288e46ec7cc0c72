#pragma once
// A 128-bit fingerprint of a tuple of texts and numbers, for memos that must
// notice any change of their inputs without keeping a copy of them (a
// product's description may be many kilobytes). Not cryptographic: it only
// tells apart the inputs the program itself produces. Each part is length
// prefixed, so ("ab", "c") and ("a", "bc") differ.

#include <cstdint>
#include <string_view>

namespace tessellor {

struct Signature128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool operator==(const Signature128&) const = default;
};

class SignatureHasher {
public:
    SignatureHasher& add(std::string_view bytes);
    SignatureHasher& add(std::int64_t value);
    Signature128 finish() const;

private:
    void mix_word(std::uint64_t word);

    std::uint64_t a_ = 0x243F6A8885A308D3ULL;
    std::uint64_t b_ = 0x13198A2E03707344ULL;
    std::uint64_t count_ = 0;
};

}  // namespace tessellor
