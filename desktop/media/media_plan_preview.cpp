#include "desktop/media/media_plan_preview.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/column_fit.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessellor {

MediaPlanPreview::MediaPlanPreview(QWidget* parent, const PendingPlan& plan) : QWidget(parent, Qt::Window) {
    setObjectName("mediaPlanPreview");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(qs(ui_text("Seçili Görsel • Değişiklik Önizleme")));
    resize(900, 440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    const std::string heading = json::get_string(plan, "title") + ui_text(" • Shopify'a henüz yazılmadı");
    column->addWidget(text_label(this, heading, TL_TEXT, nullptr, 12, true, 860));
    change_list = new QTreeWidget(this);
    change_list->setObjectName("mediaPlanChanges");
    change_list->setColumnCount(3);
    set_heading(change_list, 0, "Alan");
    set_heading(change_list, 1, "Mevcut");
    set_heading(change_list, 2, "Yeni");
    change_list->setRootIsDecorated(false);
    change_list->setWordWrap(true);
    fit_columns_to_width(change_list, {150, 320, 360});
    for (const auto& entry : json::get_array(plan, "diff")) {
        if (!entry.is_object()) continue;
        const json::object& e = entry.get_object();
        new QTreeWidgetItem(change_list, QStringList{qs(ui_text(json::get_string(e, "label"))),
                                                     qs(json::get_string(e, "old")), qs(json::get_string(e, "new"))});
    }
    column->addWidget(change_list, 1);
}

MediaPlanPreview* open_media_plan_preview(QWidget* parent, const PendingPlan& plan) {
    auto* window = new MediaPlanPreview(parent, plan);
    window->show();
    return window;
}

}  // namespace tessellor
