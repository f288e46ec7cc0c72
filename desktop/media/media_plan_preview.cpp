#include "desktop/media/media_plan_preview.h"

#include "desktop/changes/plan_change_window.h"

namespace tessellor {

MediaPlanPreview::MediaPlanPreview(QWidget* parent, const PendingPlan& plan) : QWidget(parent, Qt::Window) {
    setObjectName("mediaPlanPreview");
    change_list = fill_plan_change_window(
        this, plan, {"Seçili Görsel • Değişiklik Önizleme", "mediaPlanChanges", 900, 440, 860, {150, 320, 360}, {}});
}

MediaPlanPreview* open_media_plan_preview(QWidget* parent, const PendingPlan& plan) {
    auto* window = new MediaPlanPreview(parent, plan);
    window->show();
    return window;
}

}  // namespace tessellor
