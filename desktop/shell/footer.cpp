// The update banner (hidden until an update is available) and the footer
// with the status line, its progress bar and the activity button.
#include "catalog_core/base/constants.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessellor {

void ManagerApp::_build_update_banner(QVBoxLayout* content) {
    // Across the full width under the connection strip: 8 pixels at the sides,
    // 5 above and 2 below. The holder is what shows and hides.
    auto* holder = new QFrame(content_area);
    holder->setObjectName("updateBannerHolder");
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(8, 5, 8, 2);
    auto* banner = new QFrame(holder);
    banner->setObjectName("updateBanner");
    banner->setStyleSheet("QFrame#updateBanner { background: #FFF4CE; border: 1px solid #E0B64B; }");
    margins->addWidget(banner);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(0, 0, 8, 0);
    auto* text = new QLabel(banner);
    text->setTextFormat(Qt::PlainText);
    text->setContentsMargins(12, 8, 12, 8);
    style_text(text, TL_TEXT, nullptr, 9, true);
    update_banner_var.subscribe(text, [text](const std::string& v) { text->setText(qs(v)); });
    row->addWidget(text, 1);
    row->addWidget(make_button(banner, "update.install", [this] {
        if (hooks.start_update_download) hooks.start_update_download();
    }, "Primary.TButton"));
    holder->hide();
    update_banner = holder;
    content->addWidget(holder);
}

void ManagerApp::_build_footer(QVBoxLayout* content) {
    auto* holder = new QWidget(content_area);
    holder->setObjectName("tlContent");
    auto* margin = new QVBoxLayout(holder);
    margin->setContentsMargins(12, 0, 12, 10);
    auto* bar_frame = new QFrame(holder);
    bar_frame->setObjectName("tlCard");
    auto* row = new QHBoxLayout(bar_frame);
    row->setContentsMargins(10, 6, 8, 6);
    row->setSpacing(10);

    auto* progress = new QProgressBar(bar_frame);
    progress->setObjectName("footerProgress");
    progress->setRange(0, 100);
    progress->setTextVisible(false);
    progress->setFixedWidth(180);
    activity_progress_var.subscribe(progress, [progress](double v) { progress->setValue(static_cast<int>(v)); });
    row->addWidget(progress);

    // A long note (the first-start notice) ends in "…" and shows whole on hover.
    auto* status = new ElidedLabel(bar_frame);
    status->setObjectName("footerStatus");
    style_text(status, TL_MUTED, "#FFFFFF", 8, true);
    activity_status_var.subscribe(status, [status](const std::string& v) { status->set_full_text(qs(v)); });
    row->addWidget(status, 1);

    auto* feed = make_button(bar_frame, "İşlem Akışı", [this] { _show_activity_window(); });
    feed->setObjectName("footerActivity");
    row->addWidget(feed);

    margin->addWidget(bar_frame);
    footer = bar_frame;
    content->addWidget(holder);
}

}  // namespace tessellor
