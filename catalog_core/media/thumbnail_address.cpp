/*
 * Rewrites an image address so that its query asks for a width. The fragment and then the query
 * are cut off the end, the query is decoded into ordered name and value pairs, and the address is
 * put together again from these parts. Names are compared after decoding, so differently escaped
 * spellings of one name count as the same.
 */
#include "catalog_core/media/thumbnail_address.h"

#include "catalog_core/links/mail_link.h"
#include "catalog_core/text/ascii_text.h"

#include <utility>
#include <vector>

namespace tessellor {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A form value: "+" is a blank, "%XX" a byte; a "%" without two hex digits stays.
std::string form_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, a slash, and both digits are skipped. In "a%2" the
            // bounds test fails (1 + 2 is not below 3), so the percent sign is kept.
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Form encoding: letters, digits and "-._~" as they are, a blank as "+", the
// rest as "%XX".
std::string form_encode(std::string_view text) {
    std::string encoded = percent_encode(text);
    std::string out;
    out.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // A percent sign of the input is itself escaped by now: a literal "%20" reads "%2520" here
        // and is not mistaken for a blank.
        if (encoded.compare(i, 3, "%20") == 0) {
            out.push_back('+');
            i += 2;
        } else {
            out.push_back(encoded[i]);
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> thumbnail_address(std::string_view address) {
    if (address.size() < 8 || ascii_lower(address.substr(0, 8)) != "https://") return std::nullopt;
    std::string_view fragment;
    // The fragment goes first: a "?" after the "#" belongs to it and must not start a query.
    if (const auto hash = address.find('#'); hash != std::string_view::npos) {
        fragment = address.substr(hash + 1);
        address = address.substr(0, hash);
    }
    std::string_view query;
    if (const auto mark = address.find('?'); mark != std::string_view::npos) {
        query = address.substr(mark + 1);
        address = address.substr(0, mark);
    }
    if (address.size() <= 8) return std::nullopt;  // no host

    std::vector<std::pair<std::string, std::string>> pairs;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (piece.empty()) continue;
        const auto eq = piece.find('=');
        std::string name = form_decode(piece.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : form_decode(piece.substr(eq + 1));
        bool replaced = false;
        // "a=1&b=2&a=3" ends as a=3, b=2.
        for (auto& [n, v] : pairs) {
            if (n == name) {
                v = std::move(value);
                replaced = true;
                break;
            }
        }
        if (!replaced) pairs.emplace_back(std::move(name), std::move(value));
    }
    bool has_width = false;
    // The match is case-sensitive; a blank "width=" counts as present and gets no default.
    for (const auto& pair : pairs) has_width |= pair.first == "width";
    if (!has_width) pairs.emplace_back("width", THUMBNAIL_WIDTH);

    std::string out(address);
    out += '?';
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i) out += '&';
        out += form_encode(pairs[i].first);
        out += '=';
        out += form_encode(pairs[i].second);
    }
    if (!fragment.empty()) {
        out += '#';
        out += fragment;
    }
    return out;
}

}  // namespace tessellor
