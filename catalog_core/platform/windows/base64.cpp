/*
 * Converts bytes to padded Base64 text and back, packing three bytes or four characters into one
 * 24-bit group. The decode table is built from the encoder's alphabet at compile time, so the two
 * directions cannot drift apart. Malformed text decodes to nothing, while empty input gives an
 * empty result both ways.
 */
#include "catalog_core/platform/windows/base64.h"

#include <array>
#include <cstdint>

namespace tessellor::platform::win {
namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int NOT_BASE64 = -1;

constexpr std::array<int, 256> make_decode_table() {
    std::array<int, 256> table{};
    for (int& value : table) value = NOT_BASE64;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(ALPHABET[i])] = i;
    return table;
}

constexpr std::array<int, 256> DECODE_TABLE = make_decode_table();

// Past the end this gives zero, which fills up a short last group. The cast keeps bytes above 0x7F
// from sign-extending into their neighbours' bits.
std::uint32_t byte_at(std::string_view bytes, size_t i) {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t present = bytes.size() - i < 3 ? bytes.size() - i : 3;
        const std::uint32_t group = byte_at(bytes, i) << 16 | byte_at(bytes, i + 1) << 8 | byte_at(bytes, i + 2);
        out += ALPHABET[group >> 18 & 63];
        out += ALPHABET[group >> 12 & 63];
        // A lone "A" (0x41) makes the group 0x410000 and comes out as "QQ==".
        out += present > 1 ? ALPHABET[group >> 6 & 63] : '=';
        out += present > 2 ? ALPHABET[group & 63] : '=';
    }
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last_group = i + 4 == text.size();
        std::uint32_t group = 0;
        int padding = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int value = 0;
            // "=" is padding only in the last two places of the last group; elsewhere the table
            // rejects it. Its value stays 0 so the shifts still line up.
            if (c == '=' && last_group && k >= 2) {
                ++padding;
            } else {
                if (padding > 0) return std::nullopt;  // data after the padding
                value = DECODE_TABLE[static_cast<unsigned char>(c)];
                if (value == NOT_BASE64) return std::nullopt;
            }
            group = group << 6 | static_cast<std::uint32_t>(value);
        }
        out += static_cast<char>(group >> 16 & 0xFF);
        // "QUI=" has one padding character and so yields two bytes, "AB".
        if (padding < 2) out += static_cast<char>(group >> 8 & 0xFF);
        if (padding < 1) out += static_cast<char>(group & 0xFF);
    }
    return out;
}

}  // namespace tessellor::platform::win
