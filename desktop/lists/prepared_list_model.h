#pragma once
// The item model of a large list: a vector of prepared rows (immutable,
// shared, made on a worker before they reach the model) and a table of
// columns saying how each row shows and sorts. data() only reads fields.
//
// What a new set of rows needs beyond the rows themselves (each column's
// sort keys in one contiguous array, the index from id to row) is worked out
// by prepare(), on the worker that made the rows, so installing them on the
// window thread moves vectors and compares row pointers.
//
// A new set of rows is announced as the smallest change: rows gone are
// removed, new rows inserted where they stand, and rows whose content
// differs announced with dataChanged (one range over every row when more
// than half of them changed). Only a new set whose common rows stand in
// another order resets the model. So the view keeps its selection, its
// scroll position and its current row through a refresh.
//
// Row needs a `std::string id` (unique in a set) and operator==. While
// set_rows adds or removes rows, row_of finds no row.

#include "desktop/lists/list_model.h"
#include "desktop/lists/sort_keys.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessellor {

// A column: how it looks, its shown text, and its typed order, given as a
// number or as a folded text compared byte by byte (one of the two; the tick
// column has neither).
template <class Row>
struct ListColumn {
    ListColumnLayout layout;
    QString (*text)(const Row&) = nullptr;
    std::int64_t (*number_key)(const Row&) = nullptr;
    std::string_view (*text_key)(const Row&) = nullptr;
};

// What the last set_rows announced (tests and benchmarks look at it).
struct ListUpdateCounts {
    bool reset = false;
    int removed = 0;
    int inserted = 0;
    int changed = 0;
};

// One column's sort keys, in row order: numbers, or packed texts.
struct ListColumnKeys {
    std::vector<std::int64_t> numbers;
    std::vector<TextSortKey> texts;
};

// A new set of rows ready for a model: made by PreparedListModel::prepare.
template <class Row>
struct PreparedRows {
    std::vector<std::shared_ptr<const Row>> rows;
    std::vector<ListColumnKeys> keys;           // by column; the tick column's keys are set by the model
    RowIndex index;                              // id -> row
    bool unique_ids = true;
};

template <class Row>
class PreparedListModel : public ListModelBase {
public:
    using RowPtr = std::shared_ptr<const Row>;
    using Columns = std::vector<ListColumn<Row>>;

    explicit PreparedListModel(Columns columns, bool (*is_highlighted)(const Row&) = nullptr,
                               QObject* parent = nullptr)
        : ListModelBase(layouts_of(columns), parent),
          typed_(std::move(columns)),
          keys_(typed_.size()),
          is_highlighted_(is_highlighted) {}

    // The keys and the index of a new set of rows; callable on any thread.
    static PreparedRows<Row> prepare(std::vector<RowPtr> rows, const Columns& columns) {
        PreparedRows<Row> prepared;
        prepared.keys.resize(columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].layout.tick) continue;
            if (columns[c].number_key) {
                auto& numbers = prepared.keys[c].numbers;
                numbers.reserve(rows.size());
                for (const auto& r : rows) numbers.push_back(columns[c].number_key(*r));
            } else if (columns[c].text_key) {
                auto& texts = prepared.keys[c].texts;
                texts.reserve(rows.size());
                for (const auto& r : rows) texts.push_back(make_text_sort_key(columns[c].text_key(*r)));
            }
        }
        prepared.index.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            prepared.unique_ids &= prepared.index.emplace(rows[i]->id, static_cast<int>(i)).second;
        }
        prepared.rows = std::move(rows);
        return prepared;
    }
    PreparedRows<Row> prepare(std::vector<RowPtr> rows) const { return prepare(std::move(rows), typed_); }
    const Columns& typed_columns() const { return typed_; }

    const std::vector<RowPtr>& rows() const { return rows_; }
    const Row& row(int r) const { return *rows_[static_cast<std::size_t>(r)]; }
    const RowPtr& row_ptr(int r) const { return rows_[static_cast<std::size_t>(r)]; }
    const ListUpdateCounts& last_update() const { return last_update_; }

    const std::string& id_at(int r) const override { return row(r).id; }

    void freeze_tick_order() override {
        const int c = tick_column();
        if (c < 0) return;
        auto& numbers = keys_[static_cast<std::size_t>(c)].numbers;
        numbers.resize(rows_.size());
        for (std::size_t r = 0; r < rows_.size(); ++r) numbers[r] = tick_key(*rows_[r]);
    }

    int compare_rows(int a, int b, int column) const override {
        if (column < 0 || column >= static_cast<int>(typed_.size())) return 0;
        const auto c = static_cast<std::size_t>(column);
        const auto ra = static_cast<std::size_t>(a);
        const auto rb = static_cast<std::size_t>(b);
        const ListColumnKeys& keys = keys_[c];
        if (!keys.numbers.empty()) {
            if (ra >= keys.numbers.size() || rb >= keys.numbers.size()) return 0;
            return keys.numbers[ra] == keys.numbers[rb] ? 0 : (keys.numbers[ra] < keys.numbers[rb] ? -1 : 1);
        }
        if (ra >= keys.texts.size() || rb >= keys.texts.size()) return 0;
        const TextKeyOrder order = compare_text_sort_keys(keys.texts[ra], keys.texts[rb]);
        if (order.decided) return order.order;
        const int full = typed_[c].text_key(row(a)).compare(typed_[c].text_key(row(b)));
        return full == 0 ? 0 : (full < 0 ? -1 : 1);
    }

    void set_rows(std::vector<RowPtr> rows) { set_rows(prepare(std::move(rows))); }

    void set_rows(PreparedRows<Row> fresh) {
        last_update_ = {};
        if (!rows_.empty() && same_ids_in_order(fresh.rows)) {
            change_rows(fresh);  // the common case of a refresh: the index stays as it is
            emit_changes();
            return;
        }
        if (!rows_.empty() && !fresh.rows.empty() && fresh.unique_ids && common_rows_in_order(fresh)) {
            update_in_place(fresh);
            emit_changes();
            return;
        }
        if (rows_.empty() && fresh.rows.empty()) return;
        beginResetModel();
        install(fresh);
        endResetModel();
        last_update_.reset = true;
    }

protected:
    int row_total() const override { return static_cast<int>(rows_.size()); }

    QString cell_text(int r, int column) const override {
        const auto text = typed_[static_cast<std::size_t>(column)].text;
        return text ? text(row(r)) : QString();
    }

    QVariant cell_sort_key(int r, int column) const override {
        const auto c = static_cast<std::size_t>(column);
        const auto& keys = keys_[c].numbers;
        if (column == tick_column()) {
            return QVariant(static_cast<qlonglong>(static_cast<std::size_t>(r) < keys.size() ? keys[static_cast<std::size_t>(r)] : 0));
        }
        const auto& typed = typed_[c];
        if (typed.number_key) return QVariant(static_cast<qlonglong>(typed.number_key(row(r))));
        if (typed.text_key) {
            const std::string_view key = typed.text_key(row(r));
            return QVariant(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
        }
        return {};
    }

    bool highlighted(int r) const override { return is_highlighted_ && is_highlighted_(row(r)); }

private:
    static std::vector<ListColumnLayout> layouts_of(const Columns& columns) {
        std::vector<ListColumnLayout> layouts;
        layouts.reserve(columns.size());
        for (const auto& c : columns) layouts.push_back(c.layout);
        return layouts;
    }

    // The tick column orders by the ticks as they were when its rows came
    // (or when it was last frozen): 1 ticked, 0 not.
    std::int64_t tick_key(const Row& r) const { return is_ticked(r.id) ? 1 : 0; }

    std::vector<std::int64_t> tick_keys(const std::vector<RowPtr>& rows) const {
        std::vector<std::int64_t> keys(rows.size(), 0);
        if (!ticked_ids().empty()) {
            for (std::size_t i = 0; i < rows.size(); ++i) keys[i] = tick_key(*rows[i]);
        }
        return keys;
    }

    // The fresh set becomes the model's (rows, keys, index).
    void install(PreparedRows<Row>& fresh) {
        rows_ = std::move(fresh.rows);
        keys_ = std::move(fresh.keys);
        keys_.resize(typed_.size());
        if (tick_column() >= 0) keys_[static_cast<std::size_t>(tick_column())].numbers = tick_keys(rows_);
        if (fresh.unique_ids) adopt_index(std::move(fresh.index));
        else reindex();
    }

    bool same_ids_in_order(const std::vector<RowPtr>& fresh) const {
        if (fresh.size() != rows_.size()) return false;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            if (fresh[i] != rows_[i] && fresh[i]->id != rows_[i]->id) return false;
        }
        return true;
    }

    // Whether the rows both sets hold stand in the same order in both.
    bool common_rows_in_order(const PreparedRows<Row>& fresh) const {
        int last = -1;
        for (const auto& old : rows_) {
            const auto found = fresh.index.find(old->id);
            if (found == fresh.index.end()) continue;
            if (found->second < last) return false;
            last = found->second;
        }
        return true;
    }

    // Rows gone are removed and new ones inserted where they stand, each run
    // with its signals; then the rows that stayed take their new content.
    void update_in_place(PreparedRows<Row>& fresh) {
        const RowIndex old_index = take_index();
        remove_rows_not_in(fresh);
        insert_new_rows(fresh, old_index);
        change_rows(fresh);
        if (tick_column() >= 0) fresh.keys[static_cast<std::size_t>(tick_column())] = keys_[static_cast<std::size_t>(tick_column())];
        keys_ = std::move(fresh.keys);
        keys_.resize(typed_.size());
        adopt_index(std::move(fresh.index));
    }

    void remove_rows_not_in(const PreparedRows<Row>& fresh) {
        const auto gone = [&](std::size_t r) { return !fresh.index.count(rows_[r]->id); };
        std::size_t end = rows_.size();
        while (end > 0) {
            if (!gone(end - 1)) {
                --end;
                continue;
            }
            std::size_t begin = end - 1;
            while (begin > 0 && gone(begin - 1)) --begin;
            beginRemoveRows({}, static_cast<int>(begin), static_cast<int>(end - 1));
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(begin), rows_.begin() + static_cast<std::ptrdiff_t>(end));
            for (auto& keys : keys_) {
                if (!keys.numbers.empty()) {
                    keys.numbers.erase(keys.numbers.begin() + static_cast<std::ptrdiff_t>(begin),
                                       keys.numbers.begin() + static_cast<std::ptrdiff_t>(end));
                }
                if (!keys.texts.empty()) {
                    keys.texts.erase(keys.texts.begin() + static_cast<std::ptrdiff_t>(begin),
                                     keys.texts.begin() + static_cast<std::ptrdiff_t>(end));
                }
            }
            endRemoveRows();
            last_update_.removed += static_cast<int>(end - begin);
            end = begin;
        }
    }

    // rows_ now holds the common rows in the fresh order; each run of fresh
    // rows that it lacks goes in where it stands, with its keys.
    void insert_new_rows(const PreparedRows<Row>& fresh, const RowIndex& old_index) {
        const auto is_new = [&](std::size_t i) { return !old_index.count(fresh.rows[i]->id); };
        std::size_t i = 0;
        while (i < fresh.rows.size()) {
            if (!is_new(i)) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < fresh.rows.size() && is_new(j)) ++j;
            const auto at = static_cast<std::ptrdiff_t>(i);
            const auto to = static_cast<std::ptrdiff_t>(j);
            beginInsertRows({}, static_cast<int>(i), static_cast<int>(j - 1));
            rows_.insert(rows_.begin() + at, fresh.rows.begin() + at, fresh.rows.begin() + to);
            for (std::size_t c = 0; c < keys_.size(); ++c) {
                auto& keys = keys_[c];
                if (static_cast<int>(c) == tick_column()) {
                    std::vector<std::int64_t> added;
                    for (std::size_t k = i; k < j; ++k) added.push_back(tick_key(*fresh.rows[k]));
                    keys.numbers.insert(keys.numbers.begin() + at, added.begin(), added.end());
                    continue;
                }
                const auto& from = fresh.keys[c];
                if (!from.numbers.empty()) {
                    keys.numbers.insert(keys.numbers.begin() + at, from.numbers.begin() + at, from.numbers.begin() + to);
                }
                if (!from.texts.empty()) {
                    keys.texts.insert(keys.texts.begin() + at, from.texts.begin() + at, from.texts.begin() + to);
                }
            }
            endInsertRows();
            last_update_.inserted += static_cast<int>(j - i);
            i = j;
        }
    }

    // The rows are replaced at once; the signals follow (emit_changes).
    void change_rows(PreparedRows<Row>& fresh) {
        changed_.clear();
        for (std::size_t i = 0; i < fresh.rows.size(); ++i) {
            if (fresh.rows[i] == rows_[i]) continue;
            if (!(*fresh.rows[i] == *rows_[i])) changed_.push_back(static_cast<int>(i));
            rows_[i] = std::move(fresh.rows[i]);
            for (std::size_t c = 0; c < keys_.size(); ++c) {
                if (static_cast<int>(c) == tick_column()) continue;  // the frozen ticks stay
                if (!fresh.keys[c].numbers.empty()) keys_[c].numbers[i] = fresh.keys[c].numbers[i];
                if (!fresh.keys[c].texts.empty()) keys_[c].texts[i] = fresh.keys[c].texts[i];
            }
        }
    }

    void emit_changes() {
        const std::vector<int> changed = std::move(changed_);
        changed_.clear();
        last_update_.changed = static_cast<int>(changed.size());
        if (changed.empty()) return;
        const int last_column = columnCount() - 1;
        if (changed.size() * 2 > rows_.size()) {
            emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, last_column));
            return;
        }
        std::size_t k = 0;
        while (k < changed.size()) {
            std::size_t m = k;
            while (m + 1 < changed.size() && changed[m + 1] == changed[m] + 1) ++m;
            emit dataChanged(index(changed[k], 0), index(changed[m], last_column));
            k = m + 1;
        }
    }

    Columns typed_;
    std::vector<ListColumnKeys> keys_;  // by column, in row order
    bool (*is_highlighted_)(const Row&) = nullptr;
    std::vector<RowPtr> rows_;
    std::vector<int> changed_;
    ListUpdateCounts last_update_;
};

}  // namespace tessellor
