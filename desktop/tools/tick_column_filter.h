#pragma once
// A left click on a cell of a list's tick column toggles that row and goes
// no further (the selection does not change); other clicks reach the list.

#include <QModelIndex>
#include <QObject>

#include <functional>

class QAbstractItemView;

namespace tessellor {

// Installs the filter on the list's viewport; toggle gets the clicked index.
void install_tick_column_filter(QAbstractItemView* list, int column, std::function<void(const QModelIndex&)> toggle);

}  // namespace tessellor
