/*
 * Adds no behaviour of its own: the constructor hands the plan and fixed window settings to
 * PlanChangeWindow, and the opener relies on open_plan_change_window.
 */
#include "desktop/media/media_plan_preview.h"

namespace tessellor {

MediaPlanPreview::MediaPlanPreview(QWidget* parent, const PendingPlan& plan)
    : PlanChangeWindow(parent, "mediaPlanPreview", plan,
                       {"Seçili Görsel • Değişiklik Önizleme", "mediaPlanChanges", 900, 440, 860, {150, 320, 360}, {}}) {}

MediaPlanPreview* open_media_plan_preview(QWidget* parent, const PendingPlan& plan) {
    return open_plan_change_window<MediaPlanPreview>(parent, plan);
}

}  // namespace tessellor
