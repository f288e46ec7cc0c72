/*
 * Compiles a pattern once and runs substitutions and whole-subject matches against it through the
 * PCRE2 C API. The constructor either leaves a compiled pattern in code_ or throws, and the
 * destructor frees it. Both matching methods only read code_ and keep their buffers and match data
 * local to the call. Matching failures are not thrown: a substitution falls back to the subject, a
 * full match to nullopt.
 */
#include "catalog_core/text/pcre2_pattern.h"

// Must come before pcre2.h, which uses it to map the generic names to the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>

namespace tessellor::text {
namespace {

pcre2_code* as_code(void* p) { return static_cast<pcre2_code*>(p); }
PCRE2_SPTR as_sptr(std::string_view s) { return reinterpret_cast<PCRE2_SPTR>(s.data()); }

struct MatchDataDeleter {
    void operator()(pcre2_match_data* m) const { pcre2_match_data_free(m); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

}  // namespace

Pcre2Pattern::Pcre2Pattern(std::string_view pattern, uint32_t extra_options) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(as_sptr(pattern), pattern.size(), PCRE2_UTF | PCRE2_UCP | extra_options, &error,
                          &offset, nullptr);
    if (code_ == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw std::invalid_argument("pattern error at " + std::to_string(offset) + ": " +
                                    reinterpret_cast<const char*>(message));
    }
}

Pcre2Pattern::~Pcre2Pattern() { pcre2_code_free(as_code(code_)); }

// Clearing the source leaves one owner, so the code is freed once; pcre2_code_free ignores null.
Pcre2Pattern::Pcre2Pattern(Pcre2Pattern&& other) noexcept : code_(other.code_) { other.code_ = nullptr; }

std::string Pcre2Pattern::replace_all(std::string_view subject, std::string_view replacement) const {
    // LITERAL inserts "$1" as those two characters. OVERFLOW_LENGTH makes a too small buffer
    // report the size it needs, which the second attempt relies on.
    const uint32_t options = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_LITERAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
    std::string out(subject.size() + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Capacity going in, result length coming out, so it is set anew for each attempt. A
        // 10-byte subject starts with 74 bytes.
        PCRE2_SIZE length = out.size();
        const int rc = pcre2_substitute(as_code(code_), as_sptr(subject), subject.size(), 0, options, nullptr,
                                        nullptr, as_sptr(replacement), replacement.size(),
                                        reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
        if (rc >= 0) {
            out.resize(length);
            return out;
        }
        if (rc != PCRE2_ERROR_NOMEMORY) break;
        out.assign(length, '\0');  // length now holds the size needed
    }
    return std::string(subject);
}

std::optional<std::vector<std::string>> Pcre2Pattern::full_match(std::string_view subject) const {
    MatchData data(pcre2_match_data_create_from_pattern(as_code(code_), nullptr));
    if (!data) return std::nullopt;
    // Anchoring at both ends inside the match lets PCRE2 backtrack to reach the end: a|ab matches
    // all of "ab" through its second alternative.
    const int rc = pcre2_match(as_code(code_), as_sptr(subject), subject.size(), 0,
                               PCRE2_ANCHORED | PCRE2_ENDANCHORED, data.get(), nullptr);
    if (rc < 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    uint32_t groups = 0;
    // The count comes from the pattern, not from rc, which stops at the highest group that took
    // part; the result thus has one entry per group.
    pcre2_pattern_info(as_code(code_), PCRE2_INFO_CAPTURECOUNT, &groups);
    std::vector<std::string> captures;
    for (uint32_t g = 1; g <= groups; ++g) {
        const PCRE2_SIZE b = ovector[2 * g];
        const PCRE2_SIZE e = ovector[2 * g + 1];
        // A group that took no part gives "", the same as one that matched nothing.
        captures.emplace_back(b == PCRE2_UNSET ? std::string() : std::string(subject.substr(b, e - b)));
    }
    return captures;
}

}  // namespace tessellor::text
