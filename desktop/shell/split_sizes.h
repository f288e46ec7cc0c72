#pragma once
// The sizes of a split pane's parts, set the first time it is laid out at
// its real size (sizes set before that are only kept as proportions).

#include <QList>

#include <functional>

class QSplitter;

namespace tessellor {

// sizes(width) gives the parts' sizes once the split pane is wider than min_width.
void size_split_on_first_layout(QSplitter* split, std::function<QList<int>(int width)> sizes, int min_width = 0);

}  // namespace tessellor
