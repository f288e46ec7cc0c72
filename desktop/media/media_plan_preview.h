#pragma once
// The window that lists the changes of the selected image's editor plan
// before they are staged: a heading with the image's title and one row per
// changed field with its current and new value. It is not modal.

#include "catalog_core/pending/pending_types.h"

#include <QWidget>

class QTreeWidget;

namespace tessellor {

class MediaPlanPreview : public QWidget {
public:
    MediaPlanPreview(QWidget* parent, const PendingPlan& plan);

    QTreeWidget* change_list = nullptr;
};

// Opens the window over parent and returns it (it deletes itself when closed).
MediaPlanPreview* open_media_plan_preview(QWidget* parent, const PendingPlan& plan);

}  // namespace tessellor
