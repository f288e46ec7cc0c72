#pragma once
// The two lists of the tags centre: every tag of the fetch with its product
// count (filtered by the search through a proxy, in the index's order), and
// the products of the selected tag. Both read the fetch's snapshot; data()
// only reads prepared fields.

#include "catalog_core/tags/tags_snapshot.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessellor {

class TagListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TAG = 0, COUNT, COLUMN_COUNT };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Every tag of the snapshot, in the index's sorted order (nullptr: none).
    void set_snapshot(std::shared_ptr<const TagsSnapshot> snapshot);
    const TagEntry& entry_at(int row) const;
    // The row of a tag, or -1.
    int row_of(const std::string& tag) const;

private:
    std::shared_ptr<const TagsSnapshot> snapshot_;
    std::unordered_map<std::string, int> row_by_tag_;
};

// The tags whose label key contains the search text's key, in source order.
class TagListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TagListProxy(TagListModel* model, QObject* parent = nullptr);
    // Re-filters only when the search key changed.
    void set_search(const std::string& text);

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

private:
    TagListModel* model_;
    std::string key_;
};

class TagProductsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { PRODUCT = 0, TAGS, COLUMN_COUNT };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The products at these positions of the snapshot's fetched list.
    void set_products(std::shared_ptr<const TagsSnapshot> snapshot, std::vector<std::size_t> positions);
    const TagsProductRow& row_at(int row) const;

private:
    std::shared_ptr<const TagsSnapshot> snapshot_;
    std::vector<std::size_t> positions_;
};

}  // namespace tessellor
