/*
 * Builds a QTreeView set up to act as a flat table and returns it without a model, so the caller
 * attaches one and sizes the columns. A non-null parent owns the view.
 */
#include "desktop/tools/headings_list.h"

#include <QHeaderView>
#include <QTreeView>

namespace tessellor {

QTreeView* headings_only_list(QWidget* parent, const char* object_name) {
    auto* list = new QTreeView(parent);
    list->setObjectName(object_name);
    list->setRootIsDecorated(false);
    // Lets Qt take one row's height for all rows instead of measuring each.
    list->setUniformRowHeights(true);
    list->setItemsExpandable(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSortingEnabled(false);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->header()->setSectionsClickable(false);
    list->header()->setStretchLastSection(false);
    return list;
}

}  // namespace tessellor
