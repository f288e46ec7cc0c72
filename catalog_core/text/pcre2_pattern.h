#pragma once
// A compiled PCRE2 pattern over UTF-8 text (always PCRE2_UTF | PCRE2_UCP, so
// \s, \d and \w know non-ASCII characters). Compiled once, shared read-only by
// any number of threads; every match uses match data of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor::text {

class Pcre2Pattern {
public:
    // Throws std::invalid_argument when the pattern does not compile.
    explicit Pcre2Pattern(std::string_view pattern, uint32_t extra_options = 0);
    ~Pcre2Pattern();
    Pcre2Pattern(const Pcre2Pattern&) = delete;
    Pcre2Pattern& operator=(const Pcre2Pattern&) = delete;
    Pcre2Pattern(Pcre2Pattern&& other) noexcept;

    // Every match replaced by the literal replacement. Subject must be valid
    // UTF-8; on any matching error the subject is returned unchanged.
    std::string replace_all(std::string_view subject, std::string_view replacement) const;
    // The capture groups 1..n when the pattern matches the whole subject.
    std::optional<std::vector<std::string>> full_match(std::string_view subject) const;

private:
    void* code_ = nullptr;  // pcre2_code_8
};

}  // namespace tessellor::text
