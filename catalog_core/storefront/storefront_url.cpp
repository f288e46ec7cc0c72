/*
 * Takes addresses apart into UrlParts, puts them back together and builds the other address forms
 * on that pair. resolve_url splits both texts, picks components from one or the other and joins
 * the result; request_url splits, encodes and joins. The comparison forms share lower_host and
 * default_port, so a written default port and an omitted one come out equal. _safe_internal_url
 * chains these steps for a link: clean, resolve, compare the sites, then filter by path. Nothing
 * is remembered between calls; the statics are constant tables.
 */
#include "catalog_core/storefront/storefront_url.h"

#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/text_keys.h"
#include "catalog_core/text/unicode_text.h"

#include <array>

namespace tessellor::storefront {
namespace {

bool is_scheme_char(char c) { return ascii_is_alnum(c) || c == '+' || c == '-' || c == '.'; }

// Splits "userinfo@host:port" into the parts; false for a bad port or host.
bool split_authority(std::string_view authority, UrlParts& parts) {
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        parts.userinfo = std::string(authority.substr(0, at));
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    // A bracketed IPv6 host holds colons of its own, so the port is looked for after "]":
    // "[::1]:8443" gives the host "[::1]", brackets included, and the port "8443".
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port = rest.substr(1);
        }
    } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    for (char c : port) {
        if (!ascii_is_digit(c)) return false;
    }
    parts.host = std::string(host);
    parts.port = std::string(port);
    return true;
}

// RFC 3986, 5.2.4.
std::string remove_dot_segments(std::string_view input) {
    // Input is consumed from the front while finished segments move to output. For "/a/b/../c",
    // "/a" and "/b" are moved, "/../c" shortens the input to "/c" and takes "/b" back off the
    // output, and the result is "/a/c".
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const auto last = output.rfind('/');
            // With nothing left to take back, a surplus ".." is dropped and does not climb above
            // the root: "/../x" gives "/x".
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            const auto next = input.find('/', input.front() == '/' ? 1 : 0);
            const std::string_view segment = input.substr(0, next);
            output.append(segment);
            input.remove_prefix(segment.size());
        }
    }
    return output;
}

// Replaces what follows the last "/" of the base path: "/x/y" with "z" gives "/x/z". A base with a
// host but no path needs the "/" added, or the reference would run straight into the host name.
std::string merge_paths(const UrlParts& base, std::string_view reference_path) {
    if (base.has_authority && base.path.empty()) return std::string("/").append(reference_path);
    const auto last = base.path.rfind('/');
    if (last == std::string::npos) return std::string(reference_path);
    return base.path.substr(0, last + 1) + std::string(reference_path);
}

std::string lower_host(std::string_view host) { return text::case_fold(host); }

// scheme://host[:port] in the comparison form (a default port left out).
std::string origin_text(const UrlParts& parts) {
    const std::string scheme = ascii_lower(parts.scheme);
    std::string out = scheme + "://" + lower_host(parts.host);
    if (!parts.port.empty() && parts.port != default_port(scheme)) out.append(":").append(parts.port);
    return out;
}

bool is_hex(char c) { return ascii_is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Percent-encodes what a request line may not carry; "%" stays where it
// begins an escape.
std::string encode_for_request(std::string_view text) {
    static constexpr std::string_view UNSAFE = "\"<>\\^`{|} ";
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // An escape needs two hex digits after the "%": "%20" is left alone, so encoding an
        // already encoded text does not change it, while "50%" becomes "50%25".
        const bool lone_percent =
            byte == '%' && !(i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2]));
        if (byte < 0x21 || byte >= 0x7F || UNSAFE.find(static_cast<char>(byte)) != std::string_view::npos ||
            lone_percent) {
            out.push_back('%');
            out.push_back(HEX[byte >> 4]);
            out.push_back(HEX[byte & 0x0F]);
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
    return out;
}

// The "/" test keeps the match on whole segments: with the root "/cart", "/cart" and "/cart/x"
// match but "/cartoon" does not.
bool path_is_at_or_below(std::string_view path, std::string_view root) {
    return path == root || (path.starts_with(root) && path.size() > root.size() && path[root.size()] == '/');
}

}  // namespace

std::optional<UrlParts> split_url(std::string_view url) {
    UrlParts parts;
    std::string_view rest = url;
    if (!rest.empty() && ascii_is_alpha(rest.front())) {
        std::size_t i = 1;
        while (i < rest.size() && is_scheme_char(rest[i])) ++i;
        if (i < rest.size() && rest[i] == ':') {
            parts.scheme = std::string(rest.substr(0, i));
            rest.remove_prefix(i + 1);
        }
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto end = rest.find_first_of("/?#");
        if (!split_authority(rest.substr(0, end), parts)) return std::nullopt;
        parts.has_authority = true;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    // The fragment is cut before the query, because a "?" after "#" belongs to the fragment:
    // "/a#b?c" has no query.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        parts.has_fragment = true;
        parts.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        parts.has_query = true;
        parts.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    parts.path = std::string(rest);
    return parts;
}

std::string join_url(const UrlParts& parts) {
    std::string out;
    if (!parts.scheme.empty()) out += parts.scheme + ":";
    // The has_ flags decide about the separators, not the texts, so "/a?" keeps its empty query
    // and comes back as "/a?".
    if (parts.has_authority) {
        out += "//";
        if (!parts.userinfo.empty()) out += parts.userinfo + "@";
        out += parts.host;
        if (!parts.port.empty()) out.append(":").append(parts.port);
    }
    out += parts.path;
    if (parts.has_query) out.append("?").append(parts.query);
    if (parts.has_fragment) out.append("#").append(parts.fragment);
    return out;
}

std::optional<std::string> resolve_url(std::string_view base_text, std::string_view reference) {
    const auto base = split_url(base_text);
    const auto ref = split_url(reference);
    if (!base || !ref || base->scheme.empty()) return std::nullopt;
    UrlParts target;
    if (!ref->scheme.empty()) {
        target = *ref;
        target.path = remove_dot_segments(ref->path);
    } else {
        if (ref->has_authority) {
            target = *ref;
            target.path = remove_dot_segments(ref->path);
        } else {
            target.has_authority = base->has_authority;
            target.userinfo = base->userinfo;
            target.host = base->host;
            target.port = base->port;
            if (ref->path.empty()) {
                target.path = base->path;
                target.has_query = ref->has_query || base->has_query;
                target.query = ref->has_query ? ref->query : base->query;
            } else {
                target.path = remove_dot_segments(ref->path.front() == '/' ? ref->path : merge_paths(*base, ref->path));
                target.has_query = ref->has_query;
                target.query = ref->query;
            }
        }
        target.scheme = base->scheme;
    }
    target.has_fragment = ref->has_fragment;
    target.fragment = ref->fragment;
    return join_url(target);
}

std::string default_port(std::string_view scheme) {
    const std::string lower = ascii_lower(scheme);
    if (lower == "https") return "443";
    if (lower == "http") return "80";
    return {};
}

std::string host_and_port(const UrlParts& parts) {
    if (!parts.has_authority || parts.host.empty()) return {};
    // The port is filled in from the scheme, so an http and an https address on one host name
    // differ, 80 against 443, unless a port is written.
    return lower_host(parts.host) + ":" + (parts.port.empty() ? default_port(parts.scheme) : parts.port);
}

std::string normal_url(std::string_view url) {
    const auto parts = split_url(url);
    if (!parts || !parts->has_authority || parts->scheme.empty()) return std::string(url);
    // Letter case in the path stays significant: "/A" and "/a" remain two addresses.
    std::string path = parts->path;
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (path.empty()) path.assign(1, '/');
    return origin_text(*parts) + path;
}

std::string _safe_internal_url(std::string_view base_url, std::string_view href) {
    const std::string cleaned = clean_text(href);
    if (cleaned.empty()) return {};
    const std::string lower = ascii_lower(cleaned);
    // These are recognised before resolving: with a base that has no path, "#top" would resolve to
    // the root and pass the later tests as the home page.
    for (std::string_view skipped : {"#", "mailto:", "tel:", "javascript:"}) {
        if (lower.starts_with(skipped)) return {};
    }
    std::string root(base_url);
    while (!root.empty() && root.back() == '/') root.pop_back();
    const auto resolved = resolve_url(root + "/", cleaned);
    if (!resolved) return {};
    const auto parts = split_url(*resolved);
    const auto base = split_url(base_url);
    if (!parts || !base) return {};
    const std::string scheme = ascii_lower(parts->scheme);
    if (scheme != "http" && scheme != "https") return {};
    const std::string site = host_and_port(*parts);
    // An empty site is refused on its own, since two addresses without a host would otherwise
    // compare equal.
    if (site.empty() || site != host_and_port(*base)) return {};

    const std::string path = parts->path.empty() ? "/" : parts->path;
    const std::string folded = text::case_fold(path);
    static constexpr std::array<std::string_view, 8> PRIVATE_PATHS = {
        "/cart", "/checkout", "/account", "/admin", "/search", "/apps", "/challenge", "/payments"};
    for (std::string_view root_path : PRIVATE_PATHS) {
        if (path_is_at_or_below(folded, root_path)) return {};
    }
    static constexpr std::array<std::string_view, 19> FILE_EXTENSIONS = {
        ".jpg", ".jpeg", ".png", ".gif", ".webp", ".svg", ".ico", ".css", ".js", ".json",
        ".xml", ".pdf", ".zip", ".mp4", ".webm", ".woff", ".woff2", ".ttf", ".eot"};
    for (std::string_view extension : FILE_EXTENSIONS) {
        if (folded.ends_with(extension)) return {};
    }
    static constexpr std::array<std::string_view, 5> FOLLOWED = {"/products/", "/collections/", "/pages/", "/blogs/",
                                                                 "/policies/"};
    bool followed = folded == "/";
    for (std::string_view prefix : FOLLOWED) followed = followed || folded.starts_with(prefix);
    if (!followed) return {};
    // The query and fragment are left out, so "/products/a?variant=1" and "/products/a" yield one
    // address; the path keeps its own letter case, as only the filters use the folded copy.
    return origin_text(*parts) + path;
}

std::string _url_type(std::string_view url) {
    const auto parts = split_url(url);
    // An address that cannot be split is tested as a whole text, and whatever matches no prefix
    // ends as "Ana Sayfa", not just "/".
    const std::string folded = text::case_fold(parts ? std::string_view(parts->path) : url);
    if (folded.starts_with("/products/")) return "Ürün";
    if (folded.starts_with("/collections/")) return "Koleksiyon";
    if (folded.starts_with("/blogs/")) return "Blog";
    if (folded.starts_with("/pages/")) return "Sayfa";
    if (folded.starts_with("/policies/")) return "Politika";
    return "Ana Sayfa";
}

std::string request_url(std::string_view url) {
    auto parts = split_url(url);
    if (!parts) return std::string(url);
    // join_url goes by has_fragment, so the flag has to be reset; clearing the text alone would
    // leave a "#" at the end.
    parts->has_fragment = false;
    parts->fragment.clear();
    parts->path = encode_for_request(parts->path);
    parts->query = encode_for_request(parts->query);
    return join_url(*parts);
}

std::string storefront_base_url(std::string_view given) {
    std::string base = text::trim_space(given);
    while (!base.empty() && base.back() == '/') base.pop_back();
    const std::string lower = ascii_lower(base);
    if (!lower.starts_with("http://") && !lower.starts_with("https://")) base.insert(0, "https://");
    return base;
}

}  // namespace tessellor::storefront
