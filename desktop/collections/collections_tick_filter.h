#pragma once
// Clicks on the tick column of the collection list tick or untick the row
// without selecting it (the editor keeps its collection).

class QTreeView;

namespace tessellor {

class ManagerApp;

void install_collection_tick_filter(ManagerApp& app, QTreeView* list);

}  // namespace tessellor
