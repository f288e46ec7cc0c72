/*
 * Serves the chooser's ranked categories to a Qt view as a flat list. set_categories swaps the
 * whole vector, and the other methods read that same vector, so row n of the view is element n.
 */
#include "desktop/products/category_list_model.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/tree_roles.h"

namespace tessellor {

void CategoryListModel::set_categories(std::vector<TaxonomyCategory> categories) {
    // The reset makes attached views drop their selection and old indexes, so the chooser must
    // select a row again afterwards.
    beginResetModel();
    categories_ = std::move(categories);
    endResetModel();
}

std::optional<TaxonomyCategory> CategoryListModel::category_at(int row) const {
    // A row outside the list, such as -1 or the size itself, gives nullopt, not an out-of-range
    // read.
    if (row < 0 || row >= static_cast<int>(categories_.size())) return std::nullopt;
    return categories_[static_cast<std::size_t>(row)];
}

int CategoryListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children; a nonzero count here would turn the list into a tree.
    return parent.isValid() ? 0 : static_cast<int>(categories_.size());
}

QVariant CategoryListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const TaxonomyCategory& category = categories_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return qs(category.name);
    if (role == ROW_ID_ROLE) return QStringLiteral("cat_%1").arg(index.row());
    return {};
}

QVariant CategoryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole) {
        return qs(ui_text("Shopify Kategorisi"));
    }
    return QAbstractListModel::headerData(section, orientation, role);
}

}  // namespace tessellor
