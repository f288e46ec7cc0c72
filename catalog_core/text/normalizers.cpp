/*
 * Makes the plain text forms of cell values, labels and handles. The normalize_excel_text
 * overloads turn each kind of value into text; ascii_fold starts from that trimmed text, and
 * choice_key and slugify_handle start from ascii_fold. normalize_label works on the raw value
 * instead, as it keeps only letters and digits anyway. Both folds try a quick path for ASCII and
 * Turkish letters before they turn to ICU, and the two paths must agree on the letters they share.
 */
#include "catalog_core/text/normalizers.h"

#include "catalog_core/text/ascii_text.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/base/json_io.h"
#include "catalog_core/text/unicode_text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>
#include <cstdio>
#include <optional>

namespace tessellor {
namespace {

using text::to_ustring;
using text::to_utf8;

// Case-preserving Turkish fold of ascii_fold.
UChar32 turkish_ascii(UChar32 c) {
    // The dotless "ı" has no Unicode decomposition, so removing marks would leave it as it is; it
    // has to be mapped by hand.
    switch (c) {
        case U'ç': return 'c';
        case U'Ç': return 'C';
        case U'ğ': return 'g';
        case U'Ğ': return 'G';
        case U'ı': return 'i';
        case U'İ': return 'I';
        case U'ö': return 'o';
        case U'Ö': return 'O';
        case U'ş': return 's';
        case U'Ş': return 'S';
        case U'ü': return 'u';
        case U'Ü': return 'U';
        default: return c;
    }
}

// Lower-casing Turkish fold of normalize_label (TR_MAP).
UChar32 turkish_lower_ascii(UChar32 c) {
    // "İ" must be mapped before case folding, which would make it an "i" followed by a combining
    // dot.
    switch (c) {
        case U'ı': case U'İ': return 'i';
        case U'ş': case U'Ş': return 's';
        case U'ğ': case U'Ğ': return 'g';
        case U'ü': case U'Ü': return 'u';
        case U'ö': case U'Ö': return 'o';
        case U'ç': case U'Ç': return 'c';
        default: return c;
    }
}

template <class Map>
icu::UnicodeString map_code_points(const icu::UnicodeString& s, Map map) {
    icu::UnicodeString out;
    // Stepping by code point hands a surrogate pair to map as one character.
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) out.append(map(s.char32At(i)));
    return out;
}

// NFKD with every character of a non-zero combining class removed.
icu::UnicodeString decompose_without_marks(const icu::UnicodeString& s) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    // When ICU fails, the text comes back undecomposed with its marks, not empty.
    if (U_FAILURE(status)) return s;
    const icu::UnicodeString decomposed = nfkd->normalize(s, status);
    if (U_FAILURE(status)) return s;
    icu::UnicodeString out;
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
        const UChar32 c = decomposed.char32At(i);
        // "é" decomposes to "e" and an accent of class 230, so only "e" is kept.
        if (u_getCombiningClass(c) == 0) out.append(c);
    }
    return out;
}

// The text with map applied to every non-ASCII character, when that leaves
// only ASCII (the common case of Turkish catalog texts); nothing otherwise,
// and the caller takes the full Unicode road.
template <class Map>
std::optional<std::string> fold_to_ascii(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t i = 0;
    const auto n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c >= 0x80) c = map(c);
        // U8_NEXT gives a negative value for malformed bytes, which map passes through, so they
        // end the quick path too. "Çanta" gives "Canta"; "Café" gives nothing.
        if (c < 0 || c >= 0x80) return std::nullopt;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

bool is_ascii_alnum_lower(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::string two_digits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

}  // namespace

std::string normalize_excel_text(std::string_view value) { return text::trim_space(value); }
std::string normalize_excel_text(std::nullptr_t) { return {}; }
std::string normalize_excel_text(bool value) { return value ? "True" : "False"; }
std::string normalize_excel_text(std::int64_t value) { return std::to_string(value); }

std::string normalize_excel_text(double value) {
    // JSON has no number for NaN or the infinities, so they are answered before the JSON formatter
    // is reached.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return json::format_number(value);
}

std::string normalize_excel_text(const DateTimeValue& v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%s-%s %s:%s:%s", v.year, two_digits(v.month).c_str(),
                  two_digits(v.day).c_str(), two_digits(v.hour).c_str(), two_digits(v.minute).c_str(),
                  two_digits(v.second).c_str());
    std::string out = buf;
    if (v.microsecond != 0) {
        // Padded to six digits: 1500 microseconds give ".001500", and zero adds no fraction at
        // all.
        std::snprintf(buf, sizeof buf, ".%06d", v.microsecond);
        out += buf;
    }
    return out;
}

std::string normalize_excel_text(const boost::json::value& value) {
    switch (value.kind()) {
        case boost::json::kind::null: return {};
        case boost::json::kind::bool_: return normalize_excel_text(value.get_bool());
        case boost::json::kind::int64: return normalize_excel_text(value.get_int64());
        // Kept apart from int64, because a value above the signed maximum would turn negative in a
        // cast.
        case boost::json::kind::uint64: return std::to_string(value.get_uint64());
        case boost::json::kind::double_: return normalize_excel_text(value.get_double());
        case boost::json::kind::string: return normalize_excel_text(std::string_view(value.get_string()));
        // Arrays and objects become their JSON text.
        default: return text::trim_space(json::dump_line(value));
    }
}

std::string ascii_fold(std::string_view value) {
    std::string trimmed = normalize_excel_text(value);
    if (text::is_ascii(trimmed)) return trimmed;
    if (auto folded = fold_to_ascii(trimmed, turkish_ascii)) return *folded;
    // Turkish letters are mapped first, then the marks of the other letters are removed. Letters
    // without an ASCII base, such as Greek ones, remain, so callers cannot count on pure ASCII.
    return to_utf8(decompose_without_marks(map_code_points(to_ustring(trimmed), turkish_ascii)));
}

// " Kırmızı  Renk " gives "kirmizi renk", so spellings that differ in case, accents or spacing
// share one key.
std::string choice_key(std::string_view value) {
    return text::case_fold(text::trim_space(text::collapse_space(ascii_fold(value))));
}

std::string clean_visible_text(std::string_view value) {
    // Trimming first would change nothing: the runs at both ends become one
    // space each, which the trim removes.
    return text::trim_space(text::collapse_space(value));
}

// Each run of other characters becomes a single hyphen, with none at either end: "Çok Güzel!"
// gives "cok-guzel". A text without usable characters gives an empty handle.
std::string slugify_handle(std::string_view value) {
    const std::string folded = ascii_fold(value);
    std::string out;
    bool pending_hyphen = false;
    auto add = [&](UChar32 c) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            // The hyphen waits for the next letter or digit, which is why a trailing run leaves
            // none; the test for an empty out does the same for a leading run.
            if (pending_hyphen && !out.empty()) out.push_back('-');
            pending_hyphen = false;
            out.push_back(static_cast<char>(c));
        } else {
            pending_hyphen = true;
        }
    };
    if (text::is_ascii(folded)) {
        for (char c : folded) add(ascii_lower(c));
        return out;
    }
    const icu::UnicodeString u = to_ustring(folded);
    // A letter still outside ASCII after folding counts as a separator: "Straße 5" gives
    // "stra-e-5".
    for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) add(u_tolower(u.char32At(i)));
    return out;
}

// "T-Shirt Ürün" gives "tshirturun": spaces and punctuation vanish, so labels that differ only in
// these are equal. A label without letters or digits that survive the folding gives an empty
// string.
std::string normalize_label(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    // One pass while every character is ASCII or a Turkish letter; anything
    // else takes the full Unicode road below.
    const auto* p = reinterpret_cast<const uint8_t*>(value.data());
    const auto n = static_cast<int32_t>(value.size());
    int32_t i = 0;
    bool folded = true;
    while (i < n) {
        UChar32 c = p[i];
        if (c < 0x80) {
            ++i;
        } else {
            U8_NEXT(p, i, n, c);
            c = c < 0 ? c : turkish_lower_ascii(c);
            if (c < 0 || c >= 0x80) {
                folded = false;
                break;
            }
        }
        // c is below 0x80 here, so the cast loses nothing.
        const char lower = ascii_lower(static_cast<char>(c));
        if (is_ascii_alnum_lower(lower)) out.push_back(lower);
    }
    if (folded) return out;
    // The full road starts again from the beginning of value, so what the quick pass has written
    // must go first.
    out.clear();
    icu::UnicodeString s = map_code_points(to_ustring(value), turkish_lower_ascii);
    // Folding can lengthen the text: "ß" becomes "ss", so "Straße" gives "strasse".
    s.foldCase(U_FOLD_CASE_DEFAULT);
    const icu::UnicodeString plain = decompose_without_marks(s);
    // Going by code unit is enough, since both halves of a surrogate pair lie above 0x80 and are
    // dropped.
    for (int32_t i = 0; i < plain.length(); ++i) {
        const char16_t c = plain.charAt(i);
        if (c < 0x80 && is_ascii_alnum_lower(static_cast<char>(c))) out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace tessellor
