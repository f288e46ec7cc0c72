/*
 * Fills a template in one pass from left to right and gives up as a whole on the first brace it
 * cannot resolve, so a caller never receives a half-filled text.
 */
#include "catalog_core/i18n/i18n_template.h"

namespace tessellor::i18n {
namespace {

// A leading digit marks a positional field such as {0}; the listed characters mark format specs,
// conversions, attribute access or nested fields. All of these are refused rather than taken as
// odd names.
bool is_name(std::string_view field) {
    if (field.empty() || (field[0] >= '0' && field[0] <= '9')) return false;
    for (char c : field) {
        if (c == ':' || c == '!' || c == '.' || c == '[' || c == ']' || c == '{') return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> fill_template(std::string_view tmpl, const TextParams& params) {
    std::string out;
    out.reserve(tmpl.size() + 16);
    // With n = "5", "{n} / {{x}}" becomes "5 / {x}".
    for (size_t i = 0; i < tmpl.size(); ++i) {
        const char c = tmpl[i];
        if (c == '}') {
            if (i + 1 < tmpl.size() && tmpl[i + 1] == '}') {
                out.push_back('}');
                ++i;
                continue;
            }
            return std::nullopt;  // a lone closing brace
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        if (i + 1 < tmpl.size() && tmpl[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        const size_t close = tmpl.find('}', i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view field = tmpl.substr(i + 1, close - i - 1);
        if (!is_name(field)) return std::nullopt;
        const auto it = params.find(field);
        if (it == params.end()) return std::nullopt;
        // The value goes straight to the output and is not scanned again, so braces inside a
        // parameter stay as they are.
        out += it->second;
        // Stops on the closing brace; the loop's own increment then steps past it.
        i = close;
    }
    return out;
}

}  // namespace tessellor::i18n
