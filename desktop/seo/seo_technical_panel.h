#pragma once
// The technical SEO panel of the SEO centre: the storefront scan controls
// (start, stop, workbook export, scan settings with scope, page limit and
// pause), the status line, the counts of the last scan and its result cards.
// The SEO centre gives it a host between its commands and its card sections;
// the panel's button swaps the card row and lists for the panel and back.
// Window thread.

class QPushButton;
class QWidget;

namespace tessellor {

class ManagerApp;

// Fills host (an empty widget with a vertical layout that the page placed)
// with the panel's button and the panel, hidden until the button shows it.
void _build_seo_technical_panel_for_app(ManagerApp& app, QWidget* host);

// The pieces, for a page that places them itself: the panel
// (app.seo_technical_frame), hidden, its cards drawn; and its button.
QWidget* _build_technical_seo_panel_for_app(ManagerApp& app, QWidget* parent);
// The button that shows and hides the panel (app.seo_manual_technical_btn).
QPushButton* _build_technical_seo_button_for_app(ManagerApp& app, QWidget* parent);

// Shows or hides the scan settings above the result cards.
void _toggle_storefront_scan_settings_for_app(ManagerApp& app);
// Swaps the SEO centre's card row and section body (the card sections of key
// "seo") for the technical panel, or back; nothing without the panel.
void _toggle_manual_technical_seo_for_app(ManagerApp& app);

}  // namespace tessellor
