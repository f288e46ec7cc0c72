/*
 * Recognises a rate refusal by searching the error text for fixed marks.
 */
#include "catalog_core/store/rate_limit_text.h"

#include "catalog_core/text/unicode_text.h"

#include <array>
#include <string>

namespace tessellor {

bool is_rate_limit_error_text(std::string_view error_text) {
    // Written in lower case because the text is folded before the search; "throttl" matches both
    // "throttled" and "throttling".
    static constexpr std::array<std::string_view, 5> MARKS = {"throttl", "429", "too many requests", "rate limit",
                                                              "quota exceeded"};
    const std::string folded = text::case_fold(error_text);
    for (std::string_view mark : MARKS) {
        if (folded.find(mark) != std::string::npos) return true;
    }
    return false;
}

}  // namespace tessellor
