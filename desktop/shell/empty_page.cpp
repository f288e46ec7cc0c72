/*
 * Adds a page with its banner and a stretch below, which keeps the banner at the top.
 */
#include "desktop/shell/empty_page.h"

#include "desktop/shell/manager_app.h"

#include <QBoxLayout>

namespace tessellor {

void _build_empty_page_for_app(ManagerApp& app, const std::string& title, const std::string& subtitle) {
    QWidget* page = app._add_page(title);
    app._build_page_banner(page, title, subtitle);
    static_cast<QBoxLayout*>(page->layout())->addStretch(1);
}

}  // namespace tessellor
