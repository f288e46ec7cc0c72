/*
 * Gets a message out of an error reply in two steps. kestrova_error_message picks the service's
 * own words from JSON, else the raw body or a status description; kestrova_display_message then
 * cuts an HTML page, such as a gateway's error page, down to a short line. The first result stays
 * whole for code that searches it, the second is for the user.
 */
#include "catalog_core/account/kestrova_reply.h"

#include "catalog_core/account/backend_text.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"

namespace tessellor {
namespace {

constexpr size_t DISPLAY_LIMIT = 200;  // characters of an HTML page shown

bool looks_like_html(std::string_view text) {
    // Only the first 512 bytes are examined, so a long body is not lower-cased just for this test.
    const std::string head = lower_text(trim_text(text.substr(0, 512)));
    return head.starts_with("<!doctype html") || head.starts_with("<html") || head.find("<body") != std::string::npos ||
           head.find("<head") != std::string::npos || head.find("<title") != std::string::npos;
}

// The text between the tags, with white space runs made single blanks.
std::string visible_text(std::string_view html) {
    std::string out;
    bool in_tag = false;
    bool space = false;
    for (char c : html) {
        if (c == '<') { in_tag = true; space = true; continue; }
        if (c == '>') { in_tag = false; continue; }
        if (in_tag) continue;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') { space = true; continue; }
        // A blank is written only when more text follows, so none stands at either end.
        // "<p>Bad</p> <p>Gateway</p>" gives "Bad Gateway": tags and white space between the words
        // merge into one blank.
        if (space && !out.empty()) out.push_back(' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

std::string title_of(const std::string& html) {
    const std::string lower = lower_text(html);
    // Searched without the closing bracket so that a title tag with attributes is found too. A
    // missing or unclosed title gives an empty text, and the caller falls back to the page's
    // visible text.
    auto open = lower.find("<title");
    if (open == std::string::npos) return {};
    open = lower.find('>', open);
    if (open == std::string::npos) return {};
    const auto close = lower.find("</title", open);
    if (close == std::string::npos) return {};
    return trim_text(visible_text(std::string_view(html).substr(open + 1, close - open - 1)));
}

// At most `limit` characters (code points), with an ellipsis when cut.
std::string shorten(const std::string& text, size_t limit) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Counts only bytes that start a character and cuts where the first one over the limit
        // begins, so no character is split. With a limit of 200, a text of 200 characters stays
        // whole and one of 201 keeps 200 plus the ellipsis.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++chars > limit) {
            return trim_text(std::string_view(text).substr(0, i)) + "…";
        }
    }
    return text;
}

}  // namespace

std::string http_status_description(long status) {
    switch (status) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 413: return "Payload Too Large";
        case 422: return "Unprocessable Entity";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        // Statuses not listed still get a text: 507 gives "Server Error", 418 gives "HTTP Error".
        default: return status >= 500 ? "Server Error" : "HTTP Error";
    }
}

std::string kestrova_error_message(long status, const std::string& body_text) {
    if (body_text.empty()) return http_status_description(status);
    auto parsed = json::parse(body_text);
    if (parsed && parsed->is_object()) {
        const auto& o = parsed->get_object();
        for (const char* key : {"msg", "message", "error_description", "error"}) {
            std::string value = json::get_string(o, key);
            // Empty values are passed over, so an empty msg does not hide a filled message.
            if (!value.empty()) return value;
        }
    }
    return body_text;
}

std::string kestrova_display_message(const std::string& message) {
    if (!looks_like_html(message)) return message;
    std::string text = title_of(message);
    if (text.empty()) text = trim_text(visible_text(message));
    // A page with neither title nor text still shows something after the status.
    if (text.empty()) text = "HTML";
    return shorten(text, DISPLAY_LIMIT);
}

}  // namespace tessellor
