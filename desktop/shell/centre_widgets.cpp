#include "desktop/shell/centre_widgets.h"

#include "catalog_core/base/constants.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace tessellor {

QHBoxLayout* row_layout(QWidget* holder, int spacing) {
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QLabel* bound_label(QWidget* parent, TextVar& var, const char* colour, bool bold) {
    auto* label = text_label(parent, var.get(), colour, nullptr, 9, bold);
    var.subscribe(label, [label](const std::string& v) { label->setText(qs(v)); });
    return label;
}

QLabel* bound_elided_label(QWidget* parent, TextVar& var, const char* colour, bool bold) {
    auto* label = new ElidedLabel(parent);
    style_text(label, colour, nullptr, 9, bold);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    var.subscribe(label, [label](const std::string& v) { label->set_full_text(qs(v)); });
    return label;
}

QPushButton* fixed_width(QPushButton* button) {
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QWidget* build_progress_strip(ManagerApp& app, QWidget* parent, const char* bar_name) {
    auto* holder = new QWidget(parent);
    auto* row = row_layout(holder, 8);
    row->setContentsMargins(0, 0, 0, 8);
    auto* bar = new QProgressBar(holder);
    bar->setObjectName(bar_name);
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    app.activity_progress_var.subscribe(bar, [bar](double v) { bar->setValue(static_cast<int>(v)); });
    row->addWidget(bar, 1);
    auto* status = text_label(holder, app.activity_status_var.get(), TL_MUTED, nullptr, 8, false);
    status->setFixedWidth(status->fontMetrics().averageCharWidth() * 38);
    app.activity_status_var.subscribe(status, [status](const std::string& v) {
        status->setText(status->fontMetrics().elidedText(qs(v), Qt::ElideRight, status->width()));
    });
    row->addWidget(status);
    return holder;
}

}  // namespace tessellor
