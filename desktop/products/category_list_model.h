#pragma once
// The result list of the category chooser: one column, one row per category
// in rank order, showing its full path. The row key of row n is "cat_n".

#include "catalog_core/taxonomy/categories_text.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

namespace tessellor {

class CategoryListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // A whole new result replaces the old one.
    void set_categories(std::vector<TaxonomyCategory> categories);
    const std::vector<TaxonomyCategory>& categories() const { return categories_; }
    std::optional<TaxonomyCategory> category_at(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TaxonomyCategory> categories_;
};

}  // namespace tessellor
