#pragma once
// The SEO score filter of the product and image lists: "0-39", "40-69" and
// "70-100", read from their Turkish source phrases; any other phrase
// ("Tümü" among them) passes every score.

#include <string_view>

namespace tessellor {

enum class ScoreRangeChoice { all, low, middle, high };

inline ScoreRangeChoice score_range_choice(std::string_view source_phrase) {
    if (source_phrase == "0-39") return ScoreRangeChoice::low;
    if (source_phrase == "40-69") return ScoreRangeChoice::middle;
    if (source_phrase == "70-100") return ScoreRangeChoice::high;
    return ScoreRangeChoice::all;
}

inline bool score_in_range(int score, ScoreRangeChoice range) {
    switch (range) {
        case ScoreRangeChoice::low:
            return score <= 39;
        case ScoreRangeChoice::middle:
            return score >= 40 && score <= 69;
        case ScoreRangeChoice::high:
            return score >= 70 && score <= 100;
        case ScoreRangeChoice::all:
            return true;
    }
    return true;
}

}  // namespace tessellor
