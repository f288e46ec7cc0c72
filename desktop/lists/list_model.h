#pragma once
// The part of every prepared list model that does not depend on its row
// type: the column layout and headings, the row ids and their index, and
// the ticks, kept as a set of ids (ticked records stay ticked while a filter
// hides them, while the list is sorted and across rebuilds).
//
// Roles: ROW_ID_ROLE gives the row's record id in every column;
// SORT_KEY_ROLE the column's typed sort key (a number or a folded text);
// Qt::DisplayRole of the tick column "☑" or "☐"; setData with
// Qt::CheckStateRole on the tick column ticks or unticks the row.

#include "desktop/lists/list_columns.h"

#include <QAbstractTableModel>
#include <QColor>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessellor {

// Record id -> row, looked up by any text view of an id.
struct RowIdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
};
using RowIndex = std::unordered_map<std::string, int, RowIdHash, std::equal_to<>>;

inline constexpr const char* TICK_ON = "☑";
inline constexpr const char* TICK_OFF = "☐";

class ListModelBase : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int SORT_KEY_ROLE = Qt::UserRole + 10;
    // No data: the proxies filter on it, so that changes of the shown texts
    // alone never make them filter again.
    static constexpr int FILTER_ROLE = Qt::UserRole + 11;

    explicit ListModelBase(std::vector<ListColumnLayout> columns, QObject* parent = nullptr);

    const std::vector<ListColumnLayout>& columns() const { return columns_; }
    // The position of a column id; -1 when the list has none.
    int column_of(std::string_view id) const;
    int tick_column() const { return tick_column_; }

    // The record id of a row; the row of an id (-1 when not listed).
    virtual const std::string& id_at(int row) const = 0;
    int row_of(std::string_view id) const;
    // The typed order of two rows in a column: negative, 0 or positive. The
    // tick column orders unticked rows first, by the ticks as they stood when
    // the rows came or the order was frozen (ticking does not move a row).
    virtual int compare_rows(int a, int b, int column) const = 0;

    bool is_ticked(std::string_view id) const;
    void set_ticked(const std::string& id, bool ticked);
    void toggle_tick(const std::string& id);
    // Ticks every id (listed or not) with one change signal.
    void tick_ids(const std::vector<std::string>& ids);
    // Ticks the rows (their ids) with one change signal.
    void tick_rows(const std::vector<int>& rows);
    // Unticks the rows (their ids) with one change signal.
    void untick_rows(const std::vector<int>& rows);
    // Empties the set, ticks of unlisted rows included.
    void clear_ticks();
    const std::unordered_set<std::string>& ticked_ids() const { return ticked_; }
    // The tick column's order takes the ticks as they stand now (a sort by
    // that column does so first).
    virtual void freeze_tick_order() = 0;
    // The ticked ids in row order (ids not listed are left out).
    std::vector<std::string> ticked_ids_in_row_order() const;

    // The background of highlighted rows (the pending rows of a centre).
    void set_highlight_colour(const QColor& colour) { highlight_ = colour; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The tick set changed (the counter of ticked rows follows it).
    void ticks_changed();

protected:
    virtual int row_total() const = 0;
    virtual QString cell_text(int row, int column) const = 0;
    virtual QVariant cell_sort_key(int row, int column) const = 0;
    virtual bool highlighted(int row) const = 0;

    // After the rows changed: the id index is made anew, or taken as made
    // elsewhere; take_index empties it while rows move.
    void reindex();
    void adopt_index(RowIndex index) { index_ = std::move(index); }
    RowIndex take_index() { return std::exchange(index_, {}); }

private:
    void tick_cells_changed(const std::vector<int>& rows);

    std::vector<ListColumnLayout> columns_;
    std::vector<QString> headings_;
    int tick_column_ = -1;
    RowIndex index_;
    std::unordered_set<std::string> ticked_;
    QColor highlight_;
};

}  // namespace tessellor
