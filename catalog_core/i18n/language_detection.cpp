/*
 * Turns the system's locale names into the code of an installed language and applies it at
 * start-up unless the stored preference is listed. Candidates are gathered in order of priority,
 * the first one with a known base language is chosen, and its name is then mapped to a pack code.
 * The list of languages must have been discovered before, since each result is checked against it;
 * with an empty list the answer is "tr".
 */
#include "catalog_core/i18n/language_detection.h"

#include "catalog_core/i18n/i18n.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/platform/platform.h"
#include "catalog_core/base/store_profile.h"
#include "catalog_core/text/unicode_text.h"
#include "catalog_core/i18n/ui_text.h"

#include <array>
#include <clocale>
#include <cstdlib>

namespace tessellor {
namespace {

// Holds base languages, not pack codes: "pt" is accepted here and becomes "pt-br" in
// _normalize_system_language_name().
constexpr std::array<std::string_view, 7> DETECTABLE_BASES = {"de", "en", "es", "fr", "it", "pt", "tr"};

std::string lower_with_hyphens(std::string_view s) {
    std::string out = i18n::normalize_code(s);
    for (char& c : out) {
        if (c == '_') c = '-';
    }
    return out;
}

std::string cut_before(std::string s, char c) {
    const size_t pos = s.find(c);
    if (pos != std::string::npos) s.resize(pos);
    return s;
}

// "pt_BR.UTF-8" becomes "pt-br.utf-8", then "pt-br", then "pt".
std::string base_language(std::string_view candidate) {
    return cut_before(cut_before(lower_with_hyphens(candidate), '.'), '-');
}

std::string listed_fallback() {
    if (i18n::is_supported("en")) return "en";
    if (!i18n::SUPPORTED_LANGUAGES.empty()) return i18n::SUPPORTED_LANGUAGES.front().code;
    return "tr";
}

// The language part of the process's character-type locale; empty for the
// C and POSIX locales, which name no language.
std::string process_locale_language() {
    // A null locale argument only queries the current setting and changes nothing.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (!current) return {};
    std::string name = cut_before(cut_before(current, '.'), '@');
    if (name.empty() || name == "C" || name == "POSIX") return {};
    return name;
}

}  // namespace

std::string _normalize_system_language_name(std::string_view name) {
    std::string value = lower_with_hyphens(name);
    std::string code;
    if (!value.empty()) {
        value = cut_before(cut_before(value, '.'), '@');
        if (value == "tr" || value == "tr-tr") code = "tr";
        else if (value == "en" || value == "de" || value == "fr" || value == "es" || value == "it") code = value;
        else if (value == "pt" || value == "pt-br") code = "pt-br";
        else {
            // Regional names fall back to their base, so "en-us" gives "en". Any form of
            // Portuguese, "pt-pt" included, ends at "pt-br".
            const std::string base = cut_before(value, '-');
            if (base == "tr" || base == "en" || base == "de" || base == "fr" || base == "es" || base == "it") code = base;
            else if (base == "pt") code = "pt-br";
        }
    }
    // Knowing the language is not enough: without an installed pack the listed fallback is used.
    if (!code.empty() && i18n::is_supported(code)) return code;
    return listed_fallback();
}

std::vector<std::string> _system_language_candidates() {
    std::vector<std::string> candidates;
    if (std::string windows = platform::user_default_locale_name(); !windows.empty()) candidates.push_back(windows);
    if (std::string process = process_locale_language(); !process.empty()) candidates.push_back(process);
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) candidates.push_back(cut_before(value, ':'));
    }
    return candidates;
}

// For {"ja-JP", "fr_FR"} the first is passed over and the second decides. The search ends there
// even if French is not installed; the result is then the listed fallback, not a later candidate.
std::string _detect_language_from(const std::vector<std::string>& candidates) {
    for (const auto& candidate : candidates) {
        const std::string base = base_language(candidate);
        for (std::string_view accepted : DETECTABLE_BASES) {
            if (base == accepted) return _normalize_system_language_name(candidate);
        }
    }
    return listed_fallback();
}

std::string detect_system_language() { return _detect_language_from(_system_language_candidates()); }

std::string choose_start_language(const json::object& store_profile) {
    const std::string stored = i18n::normalize_code(json::get_string(store_profile, "language"));
    // An absent or empty preference never passes, because discovery lists no empty code.
    if (i18n::is_supported(stored)) return stored;
    return detect_system_language();
}

std::string apply_start_language(json::object& store_profile) {
    const std::string chosen = choose_start_language(store_profile);
    const json::value* stored = json::find(store_profile, "language");
    // The raw stored text is compared with the normalised code, so a stored " EN " is rewritten as
    // "en" even though the language is the same.
    if (!stored || !stored->is_string() || stored->get_string() != chosen) {
        json::object copy = store_profile;
        copy["language"] = chosen;
        store_profile = copy;
        try {
            save_store_profile(copy);
        } catch (...) {
            // The window's record holds the new value; the next change saves it.
        }
    }
    // Runs whether or not the save succeeded, so a read-only profile does not block the language.
    set_ui_language(chosen);
    return chosen;
}

}  // namespace tessellor
