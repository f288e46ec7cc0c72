/*
 * Fetches one storefront page and follows redirects itself, so that each target can be judged
 * before it is requested. The loop in fetch_url sends a request, resolves the Location header,
 * asks refusal_of and then records the hop or stops. One deadline covers the whole chain. The last
 * body is decoded to UTF-8 by its declared charset. Refused redirects are returned in the result,
 * while transport failures leave as exceptions that transport_failure_text can word.
 */
#include "catalog_core/storefront/storefront_fetch.h"

#include "catalog_core/net/http_client.h"
#include "catalog_core/storefront/storefront_url.h"
#include "catalog_core/text/ascii_text.h"
#include "catalog_core/text/unicode_text.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <memory>
#include <set>

namespace tessellor::storefront {
namespace {

using Clock = std::chrono::steady_clock;

// Other 3xx codes, such as 304, are final answers even when they carry a Location header.
bool is_redirect(long status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// The first reason that applies is the one reported, so the order matters: a step down to http on
// the same host is insecure, not other_site, and a return to a visited address is a loop even at
// the hop limit. The parts are known to have a host before it is compared with site.
RedirectRefusal refusal_of(const std::optional<std::string>& target, const std::string& site, int hops,
                           const std::set<std::string>& visited) {
    if (!target) return RedirectRefusal::bad_address;
    const auto parts = split_url(*target);
    if (!parts || !parts->has_authority || parts->host.empty()) return RedirectRefusal::bad_address;
    const std::string scheme = ascii_lower(parts->scheme);
    if (scheme == "http") return RedirectRefusal::insecure;
    if (scheme != "https") return RedirectRefusal::unsupported_scheme;
    if (!parts->userinfo.empty()) return RedirectRefusal::credentials;
    if (host_and_port(*parts) != site) return RedirectRefusal::other_site;
    if (visited.contains(request_url(*target))) return RedirectRefusal::loop;
    // hops counts the redirects already followed, so exactly REDIRECT_HOP_LIMIT of them are
    // followed and the next is refused.
    if (hops >= REDIRECT_HOP_LIMIT) return RedirectRefusal::too_many;
    return RedirectRefusal::none;
}

// Throws instead of returning zero or less, so a request never starts with a spent budget.
std::chrono::milliseconds remaining_until(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) throw http::TransportError(http::TransportError::Kind::timeout, "time budget used up");
    return left;
}

}  // namespace

FetchResult fetch_url(const std::string& url, const FetchOptions& options) {
    FetchResult result;
    result.url = url;
    const auto first = split_url(url);
    // If the start address does not parse, site is empty and any redirect to a host is refused as
    // other_site.
    const std::string site = first ? host_and_port(*first) : std::string();
    const Clock::time_point deadline = Clock::now() + options.timeout;

    RedirectRecorder recorder;
    // Holds the request form of each address, the same form refusal_of looks up. The start is
    // included, so a redirect back to it is a loop.
    std::set<std::string> visited{request_url(url)};
    std::string current = url;
    http::Response response;
    while (true) {
        http::Request request;
        request.url = request_url(current);
        request.headers = {{"User-Agent", USER_AGENT}, {"Accept", ACCEPT_HEADER}};
        // Taken anew for each hop: with a timeout of 10 seconds and 4 already used, the next
        // request gets at most 6.
        const auto budget = remaining_until(deadline);
        request.connect_timeout = budget;
        request.stall_timeout = budget;
        request.total_timeout = budget;
        request.max_body_bytes = options.max_bytes;
        request.cut_at_cap = true;
        request.ca_file = options.ca_file;
        response = http::perform(request);

        const std::string location = response.header("location");
        // A redirect status without a Location gives nothing to follow, so it is kept as the final
        // answer.
        if (!is_redirect(response.status) || location.empty()) break;
        // Resolved against the hop that sent it, since a relative Location refers to that address
        // and not to the start.
        const auto target = resolve_url(current, text::trim_space(location));
        const RedirectRefusal refusal =
            refusal_of(target, site, static_cast<int>(recorder.chain.size()), visited);
        if (refusal != RedirectRefusal::none) {
            result.refused = refusal;
            // An address that could not be resolved is reported in its raw form.
            result.refused_url = target ? *target : location;
            break;
        }
        recorder.record(static_cast<int>(response.status), *target);
        visited.insert(request_url(*target));
        current = *target;
    }

    result.status = response.status == 0 ? 200 : static_cast<int>(response.status);
    // After a refusal this is still the last address requested; the target is in refused_url.
    result.final_url = current;
    // Must be read before the headers are moved out of the response on the next line.
    result.content_type = response.header("content-type");
    result.headers = std::move(response.headers);
    result.redirects = std::move(recorder.chain);
    result.cut = response.cut;
    result.text = decode_body(response.body, result.content_type);
    return result;
}

std::string content_type_charset(std::string_view content_type) {
    const std::string lower = ascii_lower(content_type);
    const auto at = lower.find("charset=");
    if (at == std::string::npos) return {};
    std::string_view value = std::string_view(content_type).substr(at + 8);
    const auto end = value.find_first_of("; \t\r\n");
    // Without a delimiter, end is npos and substr keeps the rest. The value "text/html;
    // charset="ISO-8859-9"" gives ISO-8859-9 once the quotes are stripped.
    value = value.substr(0, end);
    while (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.remove_suffix(1);
    return std::string(value);
}

// An absent or unknown charset and a failed conversion all end in valid_utf8, so a bad header does
// not make the fetch fail.
std::string decode_body(std::string_view bytes, std::string_view content_type) {
    const std::string charset = ascii_lower(content_type_charset(content_type));
    if (charset.empty() || charset == "utf-8" || charset == "utf8") return text::valid_utf8(bytes);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset.c_str(), &status), &ucnv_close);
    if (U_FAILURE(status) || !converter) return text::valid_utf8(bytes);
    status = U_ZERO_ERROR;
    // ICU takes a 32-bit length, so the size cap on bodies must stay below 2 GiB.
    const icu::UnicodeString decoded(bytes.data(), static_cast<int32_t>(bytes.size()), converter.get(), status);
    if (U_FAILURE(status)) return text::valid_utf8(bytes);
    return text::to_utf8(decoded);
}

const char* redirect_refusal_text(RedirectRefusal refusal) {
    switch (refusal) {
        case RedirectRefusal::too_many: return "10'dan fazla yönlendirme";
        case RedirectRefusal::loop: return "yönlendirme döngüsü";
        case RedirectRefusal::other_site: return "mağaza dışına yönlendirme";
        case RedirectRefusal::insecure: return "şifresiz http adresine yönlendirme";
        case RedirectRefusal::unsupported_scheme: return "desteklenmeyen adres türüne yönlendirme";
        case RedirectRefusal::credentials: return "kullanıcı bilgisi içeren adrese yönlendirme";
        case RedirectRefusal::bad_address: return "geçersiz yönlendirme adresi";
        case RedirectRefusal::none: break;
    }
    return "";
}

std::string transport_failure_text(const std::exception& error) {
    // Known transport kinds get a Turkish phrase; stopped, other and all other exception types
    // fall through to their own message.
    if (const auto* transport = dynamic_cast<const http::TransportError*>(&error)) {
        switch (transport->kind()) {
            case http::TransportError::Kind::connect: return "bağlantı kurulamadı";
            case http::TransportError::Kind::timeout: return "zaman aşımı";
            case http::TransportError::Kind::tls: return "güvenli bağlantı kurulamadı";
            case http::TransportError::Kind::broken: return "yanıt yarıda kesildi";
            case http::TransportError::Kind::too_large: return "yanıt çok büyük";
            case http::TransportError::Kind::refused_url: return "adres desteklenmiyor";
            case http::TransportError::Kind::stopped:
            case http::TransportError::Kind::other: break;
        }
    }
    return error.what();
}

}  // namespace tessellor::storefront
