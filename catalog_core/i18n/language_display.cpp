/*
 * Builds the label of each language from its flag and name, and finds the code again from a chosen
 * label. The way back rebuilds the labels and compares them, so both directions must go through
 * _language_display() to agree.
 */
#include "catalog_core/i18n/language_display.h"

#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/text/unicode_text.h"

namespace tessellor {
namespace {

// LANGUAGE_FLAG_FALLBACK
std::string fallback_flag(std::string_view code) {
    if (code == "tr") return "\U0001F1F9\U0001F1F7";
    // This row is needed because the two-letter rule in _language_flag() would pair E with N; the
    // code points here are those of G and B. For tr and es that rule gives the same pairs as these
    // rows.
    if (code == "en") return "\U0001F1EC\U0001F1E7";
    if (code == "es") return "\U0001F1EA\U0001F1F8";
    return {};
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void append_regional_indicator(std::string& out, char letter) {
    // Setting bit 0x20 lowers an ASCII letter, so 'D' and 'd' both give offset 3 and U+1F1E9,
    // written as F0 9F 87 A9. Other characters would give a wrong code point, so callers check
    // is_ascii_letter() first.
    const char32_t cp = 0x1F1E6 + static_cast<char32_t>((letter | 0x20) - 'a');
    // Four-byte UTF-8 of a code point in U+10000..U+10FFFF.
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
}

}  // namespace

std::string _language_flag(std::string_view raw_code) {
    const std::string code = i18n::normalize_code(raw_code);
    std::string flag = text::trim_space(json::get_string(i18n::language_meta(code), "flag"));
    if (!flag.empty()) return flag;
    flag = fallback_flag(code);
    if (!flag.empty()) return flag;
    // A code with a region, such as "pt-br", is too long for this rule and gets the globe unless
    // its pack names a flag.
    if (code.size() == 2 && is_ascii_letter(code[0]) && is_ascii_letter(code[1])) {
        append_regional_indicator(flag, code[0]);
        append_regional_indicator(flag, code[1]);
        return flag;
    }
    return "\U0001F310";
}

std::string _language_display(std::string_view raw_code) {
    const std::string code = i18n::normalize_code(raw_code);
    return text::trim_space(_language_flag(code) + "  " + i18n::language_name(code));
}

std::vector<std::string> _language_display_values() {
    std::vector<std::string> out;
    for (const auto& entry : i18n::SUPPORTED_LANGUAGES) out.push_back(_language_display(entry.code));
    return out;
}

std::string _language_code_from_display(std::string_view display, std::string_view fallback) {
    const std::string wanted = text::trim_space(display);
    for (const auto& entry : i18n::SUPPORTED_LANGUAGES) {
        // The bare name is accepted too, so text without a flag still resolves. When two languages
        // share a name, the first listed wins. Empty text matches nothing, since discovery gives
        // each entry a non-empty name, and yields the fallback.
        if (_language_display(entry.code) == wanted || entry.name == wanted) return entry.code;
    }
    return std::string(fallback);
}

}  // namespace tessellor
