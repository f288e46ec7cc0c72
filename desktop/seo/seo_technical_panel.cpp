// The storefront scan is not part of the program yet: the page keeps the
// panel's place empty and hidden.
#include "desktop/seo/seo_technical_panel.h"

#include <QWidget>

namespace tessellor {

void _build_seo_technical_panel_for_app(ManagerApp&, QWidget* host) {
    if (host) host->hide();
}

}  // namespace tessellor
