/*
 * Replaces HTML character references with the characters they stand for, in one pass from left to
 * right. decode_html_references copies the text between ampersands and hands each ampersand to the
 * numeric or the named decoder. A decoder appends its result and returns the position after the
 * reference; if it returns the ampersand's own position it has appended nothing, and the ampersand
 * is copied as it stands.
 */
#include "catalog_core/text/html_entities.h"

#include <algorithm>
#include <cstring>

#include <unicode/utf8.h>

namespace tessellor::text {
namespace {

constexpr std::size_t LONGEST_ENTITY_NAME = 32;  // "CounterClockwiseContourIntegral;"

// The binary search relies on the table's byte order. lower_bound may stop at the next greater
// name, hence the test for equality.
const HtmlEntity* find_entity(std::string_view name) {
    const HtmlEntity* end = HTML_ENTITIES + HTML_ENTITY_COUNT;
    const HtmlEntity* it = std::lower_bound(HTML_ENTITIES, end, name, [](const HtmlEntity& e, std::string_view n) {
        return std::string_view(e.name) < n;
    });
    return (it != end && std::string_view(it->name) == name) ? it : nullptr;
}

// The code points 0x80 to 0x9F that the standard reads as Windows-1252.
char32_t windows_1252(char32_t c) {
    static const char32_t table[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178,
    };
    // The caller must keep c within 0x80 to 0x9F, the 32 entries of the table; 0x80 reads entry 0,
    // the euro sign.
    return table[c - 0x80];
}

void append_code_point(std::string& out, char32_t c) {
    uint8_t buf[4];
    int32_t len = 0;
    [[maybe_unused]] UBool error = false;
    // The error flag can go unread: numeric_reference_value has already replaced surrogates and
    // values above 0x10FFFF, and four bytes hold any other code point.
    U8_APPEND(buf, len, 4, static_cast<UChar32>(c), error);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(len));
}

char32_t numeric_reference_value(unsigned long long n, bool overflow) {
    if (overflow || n == 0 || n > 0x10FFFF) return 0xFFFD;
    if (n >= 0xD800 && n <= 0xDFFF) return 0xFFFD;
    if (n >= 0x80 && n <= 0x9F) return windows_1252(static_cast<char32_t>(n));
    return static_cast<char32_t>(n);
}

bool is_digit(char c, bool hex) {
    if (c >= '0' && c <= '9') return true;
    return hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

unsigned digit_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    // Setting bit 0x20 lower-cases the letter, so "F" and "f" both give 15. Only characters
    // accepted by is_digit may come here.
    return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// Decodes the numeric reference at text[amp]; the position after it, or amp
// when the text there is no numeric reference.
size_t decode_numeric(std::string_view text, size_t amp, std::string& out) {
    size_t i = amp + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const size_t digits = i;
    unsigned long long n = 0;
    bool overflow = false;
    while (i < text.size() && is_digit(text[i], hex)) {
        n = n * (hex ? 16 : 10) + digit_value(text[i]);
        // Holding n just above the limit keeps the multiplication from wrapping, however many
        // digits follow; overflow stays set for the rest of the run.
        if (n > 0x10FFFF) overflow = true, n = 0x110000;
        ++i;
    }
    // Without digits, as in "&#;" or "&#x;", nothing is decoded and the text stays literal.
    if (i == digits) return amp;
    if (i < text.size() && text[i] == ';') ++i;
    append_code_point(out, numeric_reference_value(n, overflow));
    return i;
}

// Decodes the named reference at text[amp] (longest table name that follows).
size_t decode_named(std::string_view text, size_t amp, std::string& out) {
    const std::string_view rest = text.substr(amp + 1);
    // Longest first, so "&notin;" is not taken for the shorter "&not" followed by "in;". With
    // fewer than two characters left the loop does not run.
    for (size_t len = std::min(LONGEST_ENTITY_NAME, rest.size()); len >= 2; --len) {
        if (const HtmlEntity* e = find_entity(rest.substr(0, len))) {
            out.append(e->value);
            return amp + 1 + len;
        }
    }
    return amp;
}

}  // namespace

std::string decode_html_references(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, amp - i));
        const bool numeric = amp + 1 < text.size() && text[amp + 1] == '#';
        // Decoded output is not scanned again: "&amp;lt;" becomes "&lt;" and stays so.
        const size_t next = numeric ? decode_numeric(text, amp, out) : decode_named(text, amp, out);
        if (next == amp) {
            out.push_back('&');
            i = amp + 1;
        } else {
            i = next;
        }
    }
    return out;
}

}  // namespace tessellor::text
