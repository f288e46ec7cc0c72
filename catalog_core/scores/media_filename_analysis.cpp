/*
 * Judges an image's file name against its product's title and collects a reason for each check
 * that fails; no reasons means the name passes. The name is cut to its stem, which is examined as
 * it stands, as a label and as a slug. The title's slug, slug parts and measurements are worked
 * out once and kept per thread for the next image. Checks that need a title run only when it
 * yields a slug, except the stray-letter check, which then finds no letter excused. Measurements
 * on both sides are reduced to grams or millilitres, so different units compare directly.
 */
#include "catalog_core/scores/media_filename_analysis.h"

#include "catalog_core/base/json_access.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tessellor {
namespace {

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_lower_ascii_letter(char32_t c) { return c >= 'a' && c <= 'z'; }
bool is_word_char(char32_t c) { return c == '_' || u_isalnum(static_cast<UChar32>(c)); }

// The parts are views into slug, whose text must outlive them. Empty parts are dropped, so a--b
// gives a and b, and an empty slug gives none.
std::vector<std::string_view> split_hyphens(std::string_view slug) {
    std::vector<std::string_view> parts;
    parts.reserve(8);
    std::size_t start = 0;
    while (start <= slug.size()) {
        std::size_t end = slug.find('-', start);
        if (end == std::string_view::npos) end = slug.size();
        if (end > start) parts.push_back(slug.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

template <class T>
void sort_unique(std::vector<T>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// ---- measurements ----

struct Unit {
    std::u32string_view text;
    bool weight;
    double factor;
};
// The factor converts to grams or millilitres. It is the following-letter test in
// _measurement_values, not this order, that keeps g from matching the start of gr.
constexpr std::array<Unit, 6> UNITS{{{U"kg", true, 1000}, {U"gr", true, 1}, {U"g", true, 1},
                                     {U"ml", false, 1}, {U"lt", false, 1000}, {U"l", false, 1000}}};

// The measurement text: folded, case-folded, commas as points, every run of
// hyphens and underscores one space.
std::u32string measurement_text(std::string_view text) {
    const std::u32string folded = text::to_code_points(text::case_fold(ascii_fold(text)));
    std::u32string out;
    out.reserve(folded.size());
    bool in_run = false;
    for (char32_t c : folded) {
        // Makes 500-ml or 500__ml in a file name read like 500 ml in a title.
        if (c == '-' || c == '_') {
            if (!in_run) out.push_back(' ');
            in_run = true;
            continue;
        }
        in_run = false;
        out.push_back(c == ',' ? U'.' : c);
    }
    return out;
}

// Only digits start a measurement. After folding, digits come from ASCII
// digits and from characters beyond ASCII that are no letters (fractions,
// full-width or superscript digits); letters such as ş or é never give one.
bool may_hold_digits(std::string_view text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            if (p[i] >= '0' && p[i] <= '9') return true;
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(p, i, n, c);
        // Malformed bytes and symbols count as possible digits: a wrong yes only costs the full
        // parse, while a wrong no would lose a measurement.
        if (c < 0 || !(u_isalpha(c) || text::is_unicode_space(static_cast<char32_t>(c)))) return true;
    }
    return false;
}

// The caller passes a range of ASCII digits with at most one point, so narrowing to char loses
// nothing. Unlike strtod, from_chars expects the point in every locale.
double parse_ascii_number(const std::u32string& t, std::size_t begin, std::size_t end) {
    std::string ascii;
    for (std::size_t i = begin; i < end; ++i) ascii.push_back(static_cast<char>(t[i]));
    double value = 0;
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return value;
}

// Removes the small errors of multiplying by the unit factor, since the values are later compared
// for exact equality.
double round4(double value) { return std::round(value * 10000.0) / 10000.0; }

// A whole value without decimals, any other in the shortest general form
// of at most six significant digits.
std::string measurement_number(double value) {
    char buffer[64];
    std::to_chars_result r{};
    // The bound keeps the cast within long long. 1500 is written as 1500, and 2.5 as 2.5 by the
    // other branch.
    if (std::floor(value) == value && std::fabs(value) < 1e15) {
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    } else {
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    }
    return std::string(buffer, r.ptr);
}

// ---- file names ----

// The last path component without its extension (a leading dot is no
// extension separator).
std::string_view file_stem(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot == std::string_view::npos) return base;
    const std::size_t first_other = base.find_first_not_of('.');
    // In .jpg or ..jpg only dots stand before the last one, so the whole name is kept; a.b.jpg
    // gives a.b.
    if (first_other == std::string_view::npos || first_other > dot) return base;
    return base.substr(0, dot);
}

bool is_camera_name(std::string_view stem) {
    static constexpr std::array<std::string_view, 8> NAMES{"img",   "dsc",     "image",      "photo",
                                                           "picture", "pxl", "screenshot", "whatsapp"};
    // Every name starts with one of these letters (in either case).
    const char first = stem.empty() ? '\0' : static_cast<char>(stem.front() | 0x20);
    // An empty stem gives the null character, which is not in this set, so it is turned away here
    // too.
    if (std::string_view("idpsw").find(first) == std::string_view::npos) return false;
    if (!text::is_ascii(stem)) return false;
    const std::string lower = text::case_fold(stem);
    for (std::string_view name : NAMES) {
        if (lower.compare(0, name.size(), name) != 0) continue;
        std::string_view rest = std::string_view(lower).substr(name.size());
        if (rest.empty()) return true;
        // One separator at most is dropped: IMG_1234, img1234 and photo 7 match, while img__12 and
        // image-red do not.
        if (rest.front() == '-' || rest.front() == '_' || rest.front() == ' ') rest.remove_prefix(1);
        // The empty test matters because all_of is true for an empty range, which would make a
        // bare img_ a camera name.
        if (!rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return true;
        }
    }
    return false;
}

// Only lower-case hexadecimal digits count. A label of 16 to 64 decimal digits passes this test
// and is_number_name, so it receives both reasons.
bool is_hash(std::string_view label) {
    return label.size() >= 16 && label.size() <= 64 &&
           std::all_of(label.begin(), label.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Three digits are the least: 042 counts, 42 does not.
bool is_number_name(std::string_view label) {
    return label.size() >= 3 && std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A single letter among the stem's pieces that the title's slug does not
// have as a part of its own.
bool has_stray_letter(std::string_view stem, const std::vector<std::string_view>& title_parts) {
    if (text::is_ascii(stem)) {  // folding changes nothing but the case
        const auto separator = [](char c) { return c == '-' || c == '_' || c == ' ' || (c >= 0x09 && c <= 0x0D); };
        std::size_t i = 0;
        while (i < stem.size()) {
            while (i < stem.size() && separator(stem[i])) ++i;
            const std::size_t start = i;
            while (i < stem.size() && !separator(stem[i])) ++i;
            // A length of 0 comes from separators at the end of the stem, a length above 1 from an
            // ordinary word.
            if (i - start != 1) continue;
            char letter = stem[start];
            if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
            // A digit standing alone is not a stray letter.
            if (letter < 'a' || letter > 'z') continue;
            // In vitamin-c the c is accepted when the title's parts hold c; otherwise it marks the
            // name as broken.
            if (std::find(title_parts.begin(), title_parts.end(), std::string_view(&letter, 1)) == title_parts.end()) {
                return true;
            }
        }
        return false;
    }
    // The same rule on code points, so that a letter of several UTF-8 bytes still counts as one
    // character.
    const std::u32string folded = text::to_code_points(text::case_fold(ascii_fold(stem)));
    std::size_t i = 0;
    while (i < folded.size()) {
        const auto separator = [](char32_t c) { return c == '-' || c == '_' || text::is_unicode_space(c); };
        while (i < folded.size() && separator(folded[i])) ++i;
        const std::size_t start = i;
        while (i < folded.size() && !separator(folded[i])) ++i;
        if (i - start != 1 || !u_isalpha(static_cast<UChar32>(folded[start]))) continue;
        std::string letter;
        const UChar32 c = static_cast<UChar32>(folded[start]);
        if (c < 0x80) {
            letter.push_back(static_cast<char>(c));
        } else {
            // A letter that folding left outside ASCII is compared with the title's parts by its
            // UTF-8 bytes.
            letter = text::to_utf8(icu::UnicodeString(c));
        }
        if (std::find(title_parts.begin(), title_parts.end(), letter) == title_parts.end()) return true;
    }
    return false;
}

bool is_generic_word(std::string_view slug) {
    static constexpr std::array<std::string_view, 14> WORDS{"ana",   "qix",    "foto",    "vesp",   "main",
                                                            "urun",  "image",  "photo",   "resim",  "gorsel",
                                                            "picture", "product", "quorvel", "brimoss"};
    // The whole slug must be one of these words: photo is generic, photo-red is not.
    return std::find(WORDS.begin(), WORDS.end(), slug) != WORDS.end();
}

// The content words of a slug.
std::vector<std::string> slug_tokens(std::string_view slug) {
    // Sorted and free of repeats, as the binary search and the share of distinct words in
    // weak_title_match require. The slug krem-ile-50-ml-nem-krem gives krem and nem.
    std::vector<std::string> tokens;
    for (std::string_view part : split_hyphens(slug)) {
        if (part.size() < 3) continue;
        if (std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        if (part == "ile" || part == "adet" || part == "numara") continue;
        tokens.emplace_back(part);
    }
    sort_unique(tokens);
    return tokens;
}

// Fewer than 35 % of the title's content words appear in the stem (both
// given as slugs).
bool weak_title_match(std::string_view title_slug, std::string_view stem_slug) {
    const auto title_tokens = slug_tokens(title_slug);
    // With so few words, a single missing one would weigh too much, so short titles are not
    // judged.
    if (title_tokens.size() < 4) return false;
    const auto stem_tokens = slug_tokens(stem_slug);
    if (title_tokens.size() < 4 || stem_tokens.empty()) return false;
    std::size_t shared = 0;
    for (const auto& token : title_tokens) {
        shared += std::binary_search(stem_tokens.begin(), stem_tokens.end(), token);
    }
    // Whole-number arithmetic avoids rounding at the limit. Of 4 title words, 1 shared gives 100 <
    // 140 and is weak, while 2 give 200 and are not; of 6, 2 shared give 200 < 210 and are still
    // weak.
    return shared * 100 < 35 * title_tokens.size();
}

}  // namespace

MeasurementSets _measurement_values(std::string_view text) {
    MeasurementSets sets;
    if (!may_hold_digits(text)) return sets;
    const std::u32string t = measurement_text(text);
    const std::size_t n = t.size();
    std::size_t i = 0;
    while (i < n) {
        // A number may not begin inside a word or another number: the 500 in x500ml is skipped.
        if (!is_digit(t[i]) || (i > 0 && is_word_char(t[i - 1]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && is_digit(t[end])) ++end;
        // A point belongs to the number only when a digit follows, so the full stop after 500 at
        // the end of a sentence is left out.
        if (end + 1 < n && t[end] == '.' && is_digit(t[end + 1])) {
            end += 1;
            while (end < n && is_digit(t[end])) ++end;
        }
        std::size_t unit_at = end;
        while (unit_at < n && text::is_unicode_space(t[unit_at])) ++unit_at;
        const Unit* unit = nullptr;
        for (const Unit& u : UNITS) {
            const std::size_t after = unit_at + u.text.size();
            if (after > n || std::u32string_view(t).substr(unit_at, u.text.size()) != u.text) continue;
            // A following letter means the unit is only the start of a longer word, as in 5 gold
            // or 2 litre, neither of which gives a measurement.
            if (after < n && is_lower_ascii_letter(t[after])) continue;
            unit = &u;
            break;
        }
        if (!unit) {
            // One step is enough: the digits left of a rejected 150 follow another digit, so the
            // test at the top of the loop skips them.
            ++i;
            continue;
        }
        // For example, 1,5 kg is stored as 1500 grams and 0.5 l as 500 millilitres.
        const double value = round4(parse_ascii_number(t, i, end) * unit->factor);
        (unit->weight ? sets.grams : sets.millilitres).push_back(value);
        i = unit_at + unit->text.size();
    }
    // Callers search these lists by bisection and take the first entry as the smallest.
    sort_unique(sets.grams);
    sort_unique(sets.millilitres);
    return sets;
}

namespace {

std::string mismatch_reason(const MeasurementSets& title, std::string_view file_stem) {
    // Without a measurement in the title nothing can disagree, so the stem is not parsed.
    if (title.grams.empty() && title.millilitres.empty()) return {};
    const MeasurementSets stem = _measurement_values(file_stem);
    const auto mismatch = [](const std::vector<double>& a, const std::vector<double>& b, const char* unit) {
        // A kind named on one side only is no mismatch.
        if (a.empty() || b.empty()) return std::string();
        for (double v : a) {
            // One common value is enough: a title with 50 ml and 100 ml agrees with a file name
            // holding only 100 ml.
            if (std::binary_search(b.begin(), b.end(), v)) return std::string();
        }
        // The smallest value of each side is shown, in the base unit: 1 kg against 500 g reads
        // 1000 g ≠ 500 g.
        return std::string(FILENAME_REASON_MEASUREMENT) + " (" + measurement_number(a.front()) + " " + unit +
               " ≠ " + measurement_number(b.front()) + " " + unit + ")";
    };
    std::string reason = mismatch(title.grams, stem.grams, "g");
    // Volumes are compared only when the weights gave no reason, so at most one mismatch is
    // reported.
    if (reason.empty()) reason = mismatch(title.millilitres, stem.millilitres, "ml");
    return reason;
}

// What the checks need of a product title. The images of one product follow
// each other in the lists, so the facts of the last title are kept per thread.
struct TitleFacts {
    std::string title;
    std::string slug;
    std::vector<std::string_view> parts;  // of slug
    MeasurementSets measurements;
};

// The reference stays valid on its thread, but its contents are replaced by the next call with a
// different title; a caller must finish with it before then.
const TitleFacts& title_facts(std::string_view title) {
    thread_local TitleFacts facts;
    thread_local bool filled = false;
    if (filled && facts.title == title) return facts;
    facts.title.assign(title);
    facts.slug = slugify_handle(title);
    // These views point into facts.slug, so they have to be rebuilt whenever the slug is assigned.
    facts.parts = split_hyphens(facts.slug);
    facts.measurements = _measurement_values(title);
    filled = true;
    return facts;
}

}  // namespace

std::string _measurement_mismatch_reason(std::string_view product_title, std::string_view file_stem) {
    // Parses the title afresh and leaves the per-thread facts as they are.
    return mismatch_reason(_measurement_values(product_title), file_stem);
}

std::vector<std::string> _filename_semantic_tokens(std::string_view text) { return slug_tokens(slugify_handle(text)); }

std::vector<std::string> media_filename_issues(std::string_view file_name, std::string_view product_title) {
    const std::string name = normalize_excel_text(file_name);
    if (name.empty()) return {FILENAME_REASON_BLANK};
    // A view into name, which therefore has to live as long as the checks below.
    const std::string_view stem = file_stem(name);
    const std::string label = normalize_label(stem);
    const TitleFacts& title = title_facts(product_title);
    const std::string& title_slug = title.slug;
    const std::vector<std::string_view>& title_parts = title.parts;

    std::vector<std::string> reasons;
    // Kept as flags because such names skip the weak-match test below; they already carry a reason
    // that explains the missing title words.
    const bool camera = is_camera_name(stem);
    const bool hash = is_hash(label);
    const bool number = is_number_name(label);
    if (camera) reasons.emplace_back(FILENAME_REASON_CAMERA);
    if (hash) reasons.emplace_back(FILENAME_REASON_HASH);
    if (number) reasons.emplace_back(FILENAME_REASON_NUMBER);
    if (has_stray_letter(stem, title_parts)) reasons.emplace_back(FILENAME_REASON_BROKEN);
    const std::string stem_slug = slugify_handle(stem);
    // The name passes only when it is exactly its own slug.
    if (stem != stem_slug) reasons.emplace_back(FILENAME_REASON_NOT_SLUG);
    if (!title_slug.empty()) {
        // A stem of one part is too short for a title of three or more; against a title of one or
        // two parts it is accepted unless generic.
        const bool short_name = split_hyphens(stem_slug).size() <= 1 && title_parts.size() >= 3;
        // A generic word is allowed when it is the entire title.
        if (short_name || (is_generic_word(stem_slug) && stem_slug != title_slug)) {
            reasons.emplace_back(FILENAME_REASON_TOO_SHORT);
        }
        // The title's content words are parts of its slug: fewer than four
        // parts can never make the four words the test needs.
        if (!camera && !hash && !number && title_parts.size() >= 4 && weak_title_match(title_slug, stem_slug)) {
            reasons.emplace_back(FILENAME_REASON_WEAK_MATCH);
        }
        // Uses the title's stored measurements; only the stem is parsed, and the facts behind
        // title are not replaced.
        std::string mismatch = mismatch_reason(title.measurements, stem);
        if (!mismatch.empty()) reasons.push_back(std::move(mismatch));
    }
    return reasons;
}

bool media_filename_is_clean(std::string_view file_name, std::string_view product_title) {
    return media_filename_issues(file_name, product_title).empty();
}

std::string media_filename_title_for_product(const ProductRecord& product) {
    const auto* title = json::find(product, "title");
    return title ? normalize_excel_text(*title) : std::string();
}

std::vector<std::string> media_filename_issues_for_product(std::string_view file_name, const ProductRecord& product) {
    return media_filename_issues(file_name, media_filename_title_for_product(product));
}

std::string media_primary_title(const MediaIndexItem& image) {
    const auto& titles = json::get_array(image, "product_titles");
    if (titles.empty()) return {};
    // An image used by several products is judged by the first title listed.
    return normalize_excel_text(titles.front());
}

std::string media_file_name_of(const MediaIndexItem& image) {
    std::string name = json::get_string(image, "filename");
    // The blank test works on a normalized copy, but the stored name is returned unchanged;
    // media_filename_issues normalizes it itself.
    if (!normalize_excel_text(name).empty()) return name;
    return media_filename(image);
}

}  // namespace tessellor
