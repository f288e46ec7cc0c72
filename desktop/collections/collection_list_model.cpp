/*
 * Keeps the prepared collection rows as a flat Qt table and lays a filtering, ordering proxy over
 * it. set_rows and update_row compare new content with old, so that views are told only about what
 * changed. Ticks live apart from the rows in a set of ids and therefore survive a replacement of
 * the rows. The proxy reads rows and ticks directly from the model instead of through data(). Its
 * dynamic sorting is off, so after a change of rows the caller has to ask for a new pass with
 * refilter_and_sort.
 */
#include "desktop/collections/collection_list_model.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"

#include <algorithm>
#include <array>

namespace tessellor {
namespace {

// Both arrays follow the order of the Column enum. Leaving an entry out still compiles but puts a
// null pointer at the end, which column_of would then compare with.
constexpr std::array<const char*, CollectionListModel::COLUMN_COUNT> COLUMN_NAMES = {
    "pick", "title", "type", "count", "score", "status"};
constexpr std::array<const char*, CollectionListModel::COLUMN_COUNT> HEADINGS = {
    "common.select", "Koleksiyon", "Tip", "Ürün", "Puan", "Durum"};

// The two strings are built once and shared, since painting asks for a glyph for each visible row.
const QString& tick_glyph(bool ticked) {
    static const QString on = QStringLiteral("☑");
    static const QString off = QStringLiteral("☐");
    return ticked ? on : off;
}

}  // namespace

CollectionListModel::CollectionListModel(QObject* parent)
    : QAbstractTableModel(parent),
      automated_text_(qs(ui_text("Otomatik"))),
      manual_text_(qs(ui_text("Manuel"))),
      changed_text_(qs(ui_text("● Değiştirildi"))) {}

const char* CollectionListModel::column_name(int column) {
    return column >= 0 && column < COLUMN_COUNT ? COLUMN_NAMES[static_cast<std::size_t>(column)] : "";
}

int CollectionListModel::column_of(const std::string& name) {
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        if (name == COLUMN_NAMES[static_cast<std::size_t>(c)]) return c;
    }
    return -1;
}

// A valid parent gets zero rows, as Qt expects of a table whose cells have no children.
int CollectionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CollectionListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

QVariant CollectionListModel::data(const QModelIndex& index, int role) const {
    // row_at does not check its range, so the bounds are tested here first.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= COLUMN_COUNT) return {};
    const CollectionRow& row = row_at(index.row());
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            switch (column) {
                case PICK: return tick_glyph(is_ticked(row.id));
                case TITLE: return qs(row.title);
                case TYPE: return row.automated ? automated_text_ : manual_text_;
                case COUNT: return QString::number(row.count);
                case SCORE: return QStringLiteral("%1/100").arg(row.score);
                case STATUS: return row.pending ? changed_text_ : QString();
            }
            return {};
        case Qt::TextAlignmentRole:
            return column == TITLE ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
        // The id is the same for each column, so a caller can read it from whichever cell of the
        // row it holds.
        case ROW_ID_ROLE: return qs(row.id);
        case SORT_KEY_ROLE: {
            // A sort naming only this column yields its typed key: numbers go out as qlonglong,
            // the rest as text. The proxy's own ordering does not use this role, as lessThan
            // compares whole rows.
            CollectionSort by_column;
            by_column.heading = COLUMN_NAMES[static_cast<std::size_t>(column)];
            const auto key = collection_sort_key(row, by_column, is_ticked(row.id));
            return key.is_number ? QVariant(static_cast<qlonglong>(key.number)) : QVariant(QString::fromUtf8(key.text.data(), static_cast<qsizetype>(key.text.size())));
        }
        default: return {};
    }
}

QVariant CollectionListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT) return {};
    if (role == Qt::DisplayRole) return qs(ui_text(HEADINGS[static_cast<std::size_t>(section)]));
    if (role == COLUMN_ID_ROLE) return QString::fromLatin1(COLUMN_NAMES[static_cast<std::size_t>(section)]);
    if (role == Qt::TextAlignmentRole) {
        return section == TITLE ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    }
    return {};
}

// The pick cell is not user-checkable for Qt; its tick is drawn as text and changes through the
// tick methods.
Qt::ItemFlags CollectionListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void CollectionListModel::set_rows(std::vector<CollectionRow> rows) {
    // The comparison avoids a needless reset, which would cost the view its selection.
    const bool same_ids = rows.size() == rows_.size() &&
                          std::equal(rows.begin(), rows.end(), rows_.begin(),
                                     [](const CollectionRow& a, const CollectionRow& b) { return a.id == b.id; });
    if (!same_ids) {
        beginResetModel();
        rows_ = std::move(rows);
        row_by_id_.clear();
        // emplace keeps the first entry, so with a duplicate id row_of gives the earlier row.
        for (std::size_t i = 0; i < rows_.size(); ++i) row_by_id_.emplace(rows_[i].id, static_cast<int>(i));
        endResetModel();
        return;
    }
    std::vector<int> changed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!(rows[i] == rows_[i])) changed.push_back(static_cast<int>(i));
    }
    // Stored before the signals, because views read data() in response. row_by_id_ remains right,
    // as ids and order are the same.
    rows_ = std::move(rows);
    if (changed.empty()) return;
    // With 10 rows, 5 changes send five signals, since 10 is not above 10, while 6 changes send
    // one signal for the whole table.
    if (changed.size() * 2 > rows_.size()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, COLUMN_COUNT - 1));
        return;
    }
    for (const int r : changed) emit dataChanged(index(r, 0), index(r, COLUMN_COUNT - 1));
}

// An id that is not listed is ignored, and an equal row sends no signal, so nothing is repainted
// for it.
void CollectionListModel::update_row(CollectionRow row) {
    const int r = row_of(row.id);
    if (r < 0) return;
    if (rows_[static_cast<std::size_t>(r)] == row) return;
    rows_[static_cast<std::size_t>(r)] = std::move(row);
    emit dataChanged(index(r, 0), index(r, COLUMN_COUNT - 1));
}

int CollectionListModel::row_of(const std::string& id) const {
    const auto found = row_by_id_.find(id);
    return found == row_by_id_.end() ? -1 : found->second;
}

void CollectionListModel::tick_cells_changed(const std::vector<int>& rows) {
    if (rows.empty()) return;
    if (rows.size() * 2 > rows_.size()) {
        // Only the display text of the pick column is reported, which leaves the other cells
        // unpainted. One ticks_changed follows for the whole batch.
        emit dataChanged(index(0, PICK), index(rowCount() - 1, PICK), {Qt::DisplayRole});
    } else {
        for (const int r : rows) emit dataChanged(index(r, PICK), index(r, PICK), {Qt::DisplayRole});
    }
    emit ticks_changed();
}

void CollectionListModel::set_ticked(const std::string& id, bool ticked) {
    if (ticked == is_ticked(id)) return;
    if (ticked) ticked_.insert(id);
    else ticked_.erase(id);
    const int r = row_of(id);
    // An unlisted id has no cell to repaint, yet the count of ticks changed, so the signal is sent
    // directly.
    if (r >= 0) tick_cells_changed({r});
    else emit ticks_changed();
}

void CollectionListModel::tick_ids(const std::vector<std::string>& ids) {
    std::vector<int> rows;
    for (const auto& id : ids) {
        // insert reports false for an id that was already ticked, so only cells that flip are
        // repainted.
        if (!ticked_.insert(id).second) continue;
        if (const int r = row_of(id); r >= 0) rows.push_back(r);
    }
    tick_cells_changed(rows);
}

void CollectionListModel::clear_ticks() {
    std::vector<int> rows;
    for (const auto& id : ticked_) {
        if (const int r = row_of(id); r >= 0) rows.push_back(r);
    }
    // Cleared only after the rows were gathered from it, and before the signals, so that views
    // read the unticked state.
    ticked_.clear();
    tick_cells_changed(rows);
    // tick_cells_changed stays silent for an empty list, so the signal comes from here instead;
    // either way it is sent once.
    if (rows.empty()) emit ticks_changed();
}

CollectionListProxy::CollectionListProxy(CollectionListModel* model, QObject* parent)
    : QSortFilterProxyModel(parent), model_(model) {
    setDynamicSortFilter(false);
    setSortRole(CollectionListModel::SORT_KEY_ROLE);
    setSourceModel(model);
    // Turns sorting on, as the proxy otherwise keeps the source order. The column is of no account
    // because lessThan ignores it, and the direction stays ascending here since descending is part
    // of sort_.
    sort(0, Qt::AscendingOrder);
}

void CollectionListProxy::set_filter(const CollectionFilter& filter) {
    const bool same = filter.query == filter_.query && filter.type == filter_.type && filter.score == filter_.score &&
                      filter.status == filter_.status;
    if (same) return;
    filter_ = filter;
    // Worked out once per filter change instead of once for each row tested.
    query_key_ = collection_search_key(filter.query);
    invalidateRowsFilter();
}

void CollectionListProxy::set_sort(const CollectionSort& sort) {
    if (sort.heading == sort_.heading && sort.descending == sort_.descending && sort.mode == sort_.mode) return;
    sort_ = sort;
    // The proxy's column and direction have not changed, so a new sort_ takes effect only through
    // a full invalidation.
    invalidate();
}

void CollectionListProxy::refilter_and_sort() { invalidate(); }

bool CollectionListProxy::filterAcceptsRow(int source_row, const QModelIndex&) const {
    return collection_row_passes(model_->row_at(source_row), filter_, query_key_);
}

// Tick state is looked up by id for both rows because it is not part of CollectionRow, and the
// comparison needs it to order by the pick column.
bool CollectionListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const CollectionRow& a = model_->row_at(left.row());
    const CollectionRow& b = model_->row_at(right.row());
    return collection_row_before(a, model_->is_ticked(a.id), b, model_->is_ticked(b.id), sort_);
}

}  // namespace tessellor
