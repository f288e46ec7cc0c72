#pragma once
// How one column of a prepared list looks: its id (the heading's
// COLUMN_ID_ROLE, used by heading sorts and saved settings), its heading
// (a Turkish source phrase or a message key, translated by the model), its
// width and alignment, whether it takes the spare width, and whether it is
// the tick column.

#include <Qt>

namespace tessellor {

struct ListColumnLayout {
    const char* id = "";
    const char* heading = "";
    int width = 100;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool stretch = false;
    bool tick = false;
};

}  // namespace tessellor
