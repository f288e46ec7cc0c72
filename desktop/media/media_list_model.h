#pragma once
// The Media Center's list model: one prepared row per stored image in stored
// order (the proxy filters and orders them), the ticks, and the pending
// background "#FFF2CC".

#include "catalog_core/media/media_list_rows.h"
#include "desktop/lists/prepared_list_model.h"

#include <QObject>

namespace tessellor {

inline constexpr const char* MEDIA_PENDING_BACKGROUND = "#FFF2CC";

using MediaListModel = PreparedListModel<MediaListRow>;

// The seven columns: pick, score, product, filename, alt, size, status.
const MediaListModel::Columns& media_list_columns();
MediaListModel* make_media_list_model(QObject* parent);

}  // namespace tessellor
