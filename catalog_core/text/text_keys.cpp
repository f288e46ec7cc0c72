/*
 * Turns JSON values and plain texts into cleaned texts, comparison keys and lists of distinct ids.
 * JSON input is first made text by raw_text, then follows the same path as plain text. Keys build
 * on the cleaned text, while ids are only trimmed, so case and inner spacing still tell ids apart.
 */
#include "catalog_core/text/text_keys.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/text/unicode_text.h"

#include <unicode/normalizer2.h>

#include <unordered_set>

namespace tessellor {
namespace {

// The text of a value before any cleaning; "" for a value that counts as empty.
std::string raw_text(const boost::json::value& value) {
    if (json::counts_as_empty(value)) return {};
    if (value.is_array() || value.is_object()) return json::dump_compact(value);
    return json::text_of(value);
}

std::string collapse_and_trim(std::string_view text) { return text::collapse_and_trim_space(text); }

template <class Texts>
std::vector<std::string> unique_trimmed(const Texts& values) {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (const auto& value : values) {
        std::string id = text::trim_space(value);
        // The set keeps its own copy, so id can still be moved into the result. " 7", "7" and ""
        // give just "7".
        if (id.empty() || !seen.insert(id).second) continue;
        out.push_back(std::move(id));
    }
    return out;
}

}  // namespace

std::string clean_text(std::string_view value) { return collapse_and_trim(value); }

std::string clean_text(const boost::json::value& value) {
    // Strings are cleaned directly from a view, without the copy raw_text would make.
    if (const auto* text = value.if_string()) return clean_text(std::string_view(*text));
    return clean_text(raw_text(value));
}

std::string canonical_key(std::string_view value) {
    const std::string cleaned = clean_text(value);
    if (cleaned.empty()) return {};
    // ASCII is its own NFKC form and folds to its lower case.
    if (text::is_ascii(cleaned)) return text::case_fold(cleaned);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    icu::UnicodeString text = text::to_ustring(cleaned);
    if (U_SUCCESS(status)) {
        // Normalised into a separate string, so that on failure the cleaned text is still there to
        // be folded.
        icu::UnicodeString normalised = nfkc->normalize(text, status);
        if (U_SUCCESS(status)) text = normalised;
    }
    text.foldCase(U_FOLD_CASE_DEFAULT);
    // Cleaned again because NFKC can bring in new blanks: U+00B4 becomes a space and a combining
    // accent.
    return collapse_and_trim(text::to_utf8(text));
}

std::string canonical_key(const boost::json::value& value) { return canonical_key(raw_text(value)); }

std::vector<std::string> unique_record_ids(const boost::json::array& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const auto& value : values) texts.push_back(raw_text(value));
    return unique_trimmed(texts);
}

std::vector<std::string> unique_record_ids(const std::vector<std::string>& values) { return unique_trimmed(values); }

}  // namespace tessellor
