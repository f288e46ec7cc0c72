// The connection strip at the top of the content area and the connection
// indicator. The strip is a one-pixel bar; its short status label belongs to
// it without being placed, so no page shows the connection texts (the
// sidebar card and the account page do).
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/page_builders.h"
#include "desktop/shell/qt_text.h"
#include "desktop/store/account_actions.h"
#include "desktop/store/store_connection.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace tessellor {

const char* connection_indicator_colour(const std::string& state) {
    if (state == "ok") return "#8FD694";
    if (state == "error") return "#FF8A80";
    return "#D0D4D8";
}

void _build_connection(ManagerApp& app) {
    auto* strip = new QFrame(app.content_area);
    strip->setObjectName("connectionStrip");
    strip->setFixedHeight(1);
    strip->setStyleSheet(QStringLiteral("QFrame#connectionStrip { background: #F5F6F8; border: 0; }"));
    app.connection_short_var.set(ui_text("connection.not_connected_short"));
    auto* label = new QLabel(qs(app.connection_short_var.get()), strip);
    label->setObjectName("connectionShortLabel");
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("background: #F5F6F8; color: #666666;"));
    label->hide();
    app.connection_short_var.subscribe(label, [label](const std::string& text) { label->setText(qs(text)); });
    app.connection_strip = strip;
    app.connection_short_label = label;
    app.content_area->layout()->addWidget(strip);
}

void _set_connection_indicator_for_app(ManagerApp& app, const std::string& state, const std::string& short_text) {
    app.connection_short_var.set(short_text);
    if (app.connection_short_label) {
        app.connection_short_label->setProperty("tlState", qs(state));
        app.connection_short_label->setStyleSheet(
            QStringLiteral("background: #F5F6F8; color: %1;").arg(connection_indicator_colour(state)));
    }
    _refresh_sidebar_profile_for_app(app);
}

}  // namespace tessellor
