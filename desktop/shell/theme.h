#pragma once
// The look of the program: the palette of the TL_ constants, "Segoe UI" with
// a sans-serif fallback, and the named styles every page uses
// ("Primary.TButton", "Danger.TButton", "Card.TLabelframe", lists with rows
// 35 pixels high, "Manager.TNotebook").

#include <QColor>
#include <QFont>
#include <QString>

#include <string>

class QLabel;
class QWidget;

namespace tessellor {

inline constexpr int TREE_ROW_HEIGHT = 35;

QColor tl_color(const char* hex);
// "Segoe UI" at the point size, bold when asked; falls back to a sans-serif
// family where Segoe UI is not installed.
QFont tl_font(double point_size, bool bold = false);
// The same as a style-sheet fragment ("font-family: ...; font-size: 9pt; ...").
QString tl_font_css(double point_size, bool bold = false);

// The style sheet of the main window and every window opened over it.
QString theme_style_sheet();
// Applies the default font and the style sheet to the whole application.
void apply_theme();
// Gives a widget one of the named styles; re-polishes it.
void set_widget_style(QWidget* widget, const std::string& style);
// Sets a boolean state property used by the style sheet (e.g. "tlActive").
void set_style_state(QWidget* widget, const char* property, bool on);

}  // namespace tessellor

namespace tessellor {

// Colours and font of one widget through its own style sheet, which wins over
// the theme's: foreground, background (nullptr keeps the inherited one),
// "Segoe UI" at the point size. For labels and other leaves only: a style
// sheet without a selector on a container reaches every widget inside it and
// overrides the named styles there (a Primary.TButton would lose its blue);
// give containers a selector ("QWidget#name { ... }").
void style_text(QWidget* widget, const char* foreground, const char* background, double point_size, bool bold = false);
// A label of already translated text, plain, styled as style_text does;
// wraps at wrap_px when wrap_px > 0.
QLabel* text_label(QWidget* parent, const std::string& text, const char* colour, const char* background,
                   double size, bool bold = false, int wrap_px = 0);

}  // namespace tessellor
