#pragma once
// The window that lists the changes of the selected product's editor plan
// before they are staged: a heading with the product's title and one row per
// changed field with its current and new value. It is not modal.

#include "desktop/changes/plan_change_window.h"

namespace tessellor {

class PlanPreviewWindow : public PlanChangeWindow {
public:
    PlanPreviewWindow(QWidget* parent, const PendingPlan& plan);
};

// Opens the window over parent and returns it (it deletes itself when closed).
PlanPreviewWindow* open_plan_preview_window(QWidget* parent, const PendingPlan& plan);

}  // namespace tessellor
