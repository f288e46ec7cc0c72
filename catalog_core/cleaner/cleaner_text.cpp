/*
 * Reduces names to signatures so that different spellings compare equal, and counts the written
 * forms of a group to pick one of them. A signature starts from the cleaned text and takes a short
 * path for pure ASCII or a per-character Unicode path otherwise; both feed the same append step,
 * which decides where blanks go. The form counter keeps its forms in order of first appearance and
 * settles ties by case-folded text.
 */
#include "catalog_core/cleaner/cleaner_text.h"

#include "catalog_core/text/text_keys.h"
#include "catalog_core/text/unicode_text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>

namespace tessellor {
namespace {

bool is_ascii_word(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Beyond ASCII the Unicode general category decides: letters and numbers of every script count as
// word characters, everything else separates words.
bool is_word_point(UChar32 c) {
    if (c < 0x80) return is_ascii_word(static_cast<char>(c));
    const auto mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool is_mark_point(UChar32 c) { return c >= 0x80 && (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// Appends the code point; runs of non-word characters become one blank, and
// no blank leads or trails.
void append_signature_point(std::string& out, UChar32 c, bool& gap) {
    if (!is_word_point(c)) {
        // A separator is only remembered here and written before the next word character. For "-a
        // - b-" the first dash finds no output and sets no gap, the middle run leaves one gap, and
        // the last gap is never written, giving "a b".
        gap = !out.empty();
        return;
    }
    if (gap) out.push_back(' ');
    gap = false;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
        return;
    }
    // Four bytes hold the longest UTF-8 sequence; the macro below does not check the bounds.
    char buf[4];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buf, length, c);
    out.append(buf, static_cast<std::size_t>(length));
}

// Decomposition and mark removal leave ASCII unchanged, so lowering A to Z is enough to give the
// same result as the Unicode path.
std::string ascii_signature(std::string_view cleaned) {
    std::string out;
    out.reserve(cleaned.size());
    bool gap = false;
    for (char c : cleaned) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        append_signature_point(out, static_cast<unsigned char>(c), gap);
    }
    return out;
}

// The signature form of one character: NFKD, full case folding, combining
// marks removed, dotless ı made i. Every step works character by character
// (the reordering of marks by NFKD does not matter once they are removed), so
// the signature of a text is made of the forms of its characters.
std::u32string character_signature(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    icu::UnicodeString text(c);
    // If the normalizer is not available, the character goes on undecomposed and is still
    // case-folded.
    if (U_SUCCESS(status)) {
        icu::UnicodeString decomposed = nfkd->normalize(text, status);
        if (U_SUCCESS(status)) text = std::move(decomposed);
    }
    text.foldCase(U_FOLD_CASE_DEFAULT);
    std::u32string out;
    for (int32_t i = 0; i < text.length();) {
        UChar32 point = text.char32At(i);
        // A character outside the basic plane takes two UTF-16 units, so the step depends on the
        // code point.
        i += U16_LENGTH(point);
        if (is_mark_point(point)) continue;
        out.push_back(static_cast<char32_t>(point == 0x0131 ? 'i' : point));
    }
    return out;
}

// The forms of the Latin letters beyond ASCII (Turkish, Western and Central
// European), made once.
constexpr UChar32 LATIN_TABLE_END = 0x250;
// Takes only points from 0x80 up to, but not including, 0x250; the subtraction below would index
// outside the table for others. The static table is filled on first use, and C++ makes that
// initialization thread-safe.
const std::u32string& latin_signature(UChar32 c) {
    static const std::vector<std::u32string> TABLE = [] {
        std::vector<std::u32string> table(LATIN_TABLE_END - 0x80);
        for (UChar32 point = 0x80; point < LATIN_TABLE_END; ++point) table[point - 0x80] = character_signature(point);
        return table;
    }();
    return TABLE[static_cast<std::size_t>(c - 0x80)];
}

std::string unicode_signature(const std::string& cleaned) {
    std::string out;
    out.reserve(cleaned.size());
    bool gap = false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(cleaned.data());
    const auto n = static_cast<std::int32_t>(cleaned.size());
    for (std::int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        // A malformed sequence becomes the replacement character, which is no letter or number and
        // so separates words.
        if (c < 0) c = 0xFFFD;
        if (c < 0x80) {
            append_signature_point(out, c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c, gap);
        } else if (c < LATIN_TABLE_END) {
            // One character can give several points: "ß" folds to "ss", and "½" decomposes to 1, a
            // fraction slash and 2, which ends as "1 2".
            for (char32_t point : latin_signature(c)) append_signature_point(out, static_cast<UChar32>(point), gap);
        } else {
            for (char32_t point : character_signature(c)) append_signature_point(out, static_cast<UChar32>(point), gap);
        }
    }
    return out;
}

bool folded_before(const std::string& a_folded, const std::string& a, const std::string& b_folded,
                   const std::string& b) {
    if (a_folded != b_folded) return a_folded < b_folded;
    return a < b;
}

}  // namespace

std::size_t FormCounts::add(const std::string& form) {
    // The size is read before the new form is appended, so the stored index is the position the
    // form is about to take.
    auto [it, inserted] = index_.try_emplace(form, forms_.size());
    if (inserted) forms_.emplace_back(form, 0);
    ++forms_[it->second].second;
    return it->second;
}

std::string FormCounts::best() const {
    const std::string* best = nullptr;
    std::string best_folded;
    int best_count = 0;
    for (const auto& [form, count] : forms_) {
        // Forms below the best count are skipped before the costlier case folding.
        if (count < best_count) continue;
        std::string folded = text::case_fold(form);
        // The count starts at 0 and each stored form counts at least 1, so the first form wins by
        // count and the null pointer is never dereferenced. With "Acme" 2, "ACME" 2 and "acme" 1,
        // the first two fold alike and "ACME" wins because C sorts before c.
        if (count > best_count || folded_before(folded, form, best_folded, *best)) {
            best = &form;
            best_folded = std::move(folded);
            best_count = count;
        }
    }
    return best ? *best : std::string();
}

std::vector<std::string> FormCounts::sorted_forms() const {
    std::vector<std::pair<std::string, std::string>> keyed;  // (folded, form)
    keyed.reserve(forms_.size());
    for (const auto& entry : forms_) keyed.emplace_back(text::case_fold(entry.first), entry.first);
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> out;
    out.reserve(keyed.size());
    for (auto& entry : keyed) out.push_back(std::move(entry.second));
    return out;
}

std::string _best_variant(const std::vector<std::string>& values) {
    FormCounts counts;
    for (const auto& value : values) {
        if (std::string cleaned = clean_text(value); !cleaned.empty()) counts.add(cleaned);
    }
    return counts.best();
}

std::string _catalog_signature(std::string_view name) {
    const std::string cleaned = clean_text(name);
    return text::is_ascii(cleaned) ? ascii_signature(cleaned) : unicode_signature(cleaned);
}

const std::string& GroupKeyMemo::key(const std::string& cleaned) {
    auto it = keys_.find(cleaned);
    // References to elements of an unordered_map survive rehashing, so a returned key stays valid
    // while the memo lives.
    if (it == keys_.end()) it = keys_.emplace(cleaned, canonical_key(cleaned)).first;
    return it->second;
}

}  // namespace tessellor
