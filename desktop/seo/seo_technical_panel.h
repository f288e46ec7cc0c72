#pragma once
// The technical SEO panel of the SEO centre: the live storefront scan and
// its results, shown between the page's commands and its card sections.

class QWidget;

namespace tessellor {

class ManagerApp;

// Builds the panel into host (an empty widget with a vertical layout, placed
// by the page); the host stays hidden while it holds nothing.
void _build_seo_technical_panel_for_app(ManagerApp& app, QWidget* host);

}  // namespace tessellor
