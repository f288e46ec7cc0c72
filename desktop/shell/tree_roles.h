#pragma once
// Item-data roles shared by every list: the row id of a row (column 0) and the
// column id of a heading (the short column names such as "score").

#include <Qt>

namespace tessellor {

inline constexpr int ROW_ID_ROLE = Qt::UserRole + 1;
inline constexpr int COLUMN_ID_ROLE = Qt::UserRole + 2;

}  // namespace tessellor
