/*
 * Keeps a score row's placeholder values in a small inline array and turns rows into display text.
 * The values are set while scoring; the text functions look the messages up only when called.
 */
#include "catalog_core/scores/score_row.h"

#include "catalog_core/i18n/ui_text.h"

#include <algorithm>
#include <charconv>

namespace tessellor {

void ScoreParams::set(std::string_view name, std::string value) {
    for (std::size_t i = 0; i < size_; ++i) {
        if (items_[i].name == name) {
            items_[i].value = std::move(value);
            return;
        }
    }
    // Tested after the search, so a name already present can still be changed when the array is
    // full.
    if (size_ == CAPACITY) return;
    items_[size_++] = ScoreParam{name, std::move(value)};
}

void ScoreParams::set(std::string_view name, long long value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    set(name, std::string(buffer, end));
}

const std::string* ScoreParams::find(std::string_view name) const {
    for (std::size_t i = 0; i < size_; ++i) {
        if (items_[i].name == name) return &items_[i].value;
    }
    return nullptr;
}

TextParams ScoreParams::text_params() const {
    TextParams out;
    for (const auto& p : *this) out.emplace(std::string(p.name), p.value);
    return out;
}

// Order counts: the same names and values set in another order compare as different.
bool ScoreParams::operator==(const ScoreParams& other) const {
    return size_ == other.size_ && std::equal(begin(), end(), other.begin());
}

std::string score_row_label(const ScoreRow& row) {
    return ui_text(row.label_key.empty() ? row.key : row.label_key);
}

std::string score_row_detail(const ScoreRow& row) {
    if (row.detail_key.empty()) return {};
    return ui_text(row.detail_key, row.params.text_params());
}

std::string score_row_points(const ScoreRow& row) {
    return std::to_string(row.score) + "/" + std::to_string(row.max);
}

}  // namespace tessellor
