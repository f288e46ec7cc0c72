#pragma once
// One criterion of an explainable score and the score itself. Rows carry
// message keys and placeholder values, never translated text (except the
// image score's review reasons), so a kept result shows in any interface
// language: the display translates them when it draws.

#include "catalog_core/i18n/text_params.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessellor {

// One placeholder of a row's detail text. The name is one of the program's
// fixed placeholder names (a string literal).
struct ScoreParam {
    std::string_view name;
    std::string value;
    bool operator==(const ScoreParam&) const = default;
};

// The few placeholders of one row (at most three), kept inline.
class ScoreParams {
public:
    static constexpr std::size_t CAPACITY = 3;

    // Sets the value of name, adding it when new (beyond the capacity: ignored).
    void set(std::string_view name, std::string value);
    void set(std::string_view name, long long value);
    // The value of name; nullptr when the row has none.
    const std::string* find(std::string_view name) const;
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const ScoreParam* begin() const { return items_.data(); }
    const ScoreParam* end() const { return items_.data() + size_; }
    // The placeholders as the text lookup takes them.
    TextParams text_params() const;
    bool operator==(const ScoreParams& other) const;

private:
    std::array<ScoreParam, CAPACITY> items_{};
    std::size_t size_ = 0;
};

// One criterion. key, label_key and detail_key are the program's fixed ids
// and message keys (string literals), so a row copies cheaply and never
// dangles.
struct ScoreRow {
    std::string_view key;        // "description", "seo_title", "meta", "handle", "category", "products", "alt", "filename"
    std::string_view label_key;  // message key of the criterion's name
    int score = 0;               // points reached, 0..max
    int max = 0;                 // the criterion's maximum
    std::string_view detail_key; // message key of the explanation of this result
    ScoreParams params;          // placeholder values of detail_key
    bool operator==(const ScoreRow&) const = default;
};

// A score: the total (the sum of the rows' points) and its rows in their
// fixed order.
struct ScoreResult {
    int total = 0;
    std::vector<ScoreRow> rows;
    bool operator==(const ScoreResult&) const = default;
};

// The translated name of a criterion (its key when it has no label key).
std::string score_row_label(const ScoreRow& row);
// The translated explanation with the row's placeholders filled.
std::string score_row_detail(const ScoreRow& row);
// "12/25".
std::string score_row_points(const ScoreRow& row);

}  // namespace tessellor
