#pragma once
// The window that lists the changes of the selected image's editor plan
// before they are staged: a heading with the image's title and one row per
// changed field with its current and new value. It is not modal.

#include "desktop/changes/plan_change_window.h"

namespace tessellor {

class MediaPlanPreview : public PlanChangeWindow {
public:
    MediaPlanPreview(QWidget* parent, const PendingPlan& plan);
};

// Opens the window over parent and returns it (it deletes itself when closed).
MediaPlanPreview* open_media_plan_preview(QWidget* parent, const PendingPlan& plan);

}  // namespace tessellor
