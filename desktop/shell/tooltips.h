#pragma once
// Hover hints for every button of the program, chosen from the button's label
// by a fixed table of rules.

#include <string>

class QAbstractButton;
class QLabel;
class QString;

namespace tessellor {

class ManagerApp;

// Installs the hints for every button that exists or will exist; once.
void _install_global_button_tooltips_for_app(ManagerApp& app);
// The hint of a button (empty: none).
std::string _tooltip_text_for_button(const QAbstractButton* button);
// The hint's borderless window, not yet shown: one line when the text fits
// in 330 pixels, else wrapped at 330 pixels.
QLabel* make_hint_window(const QString& text);
// The hint of a label text; source: the phrase or message key the label was
// translated from, when known (else the label is mapped back to its phrase).
std::string tooltip_text_for_label(const std::string& label, const std::string& source = {});
// The property in which a button keeps the phrase or key it was made with;
// the hint reads it while the button still shows its translation.
inline constexpr const char* BUTTON_SOURCE_PROPERTY = "tlTextSource";
// The phrase or key the hint of a button reads whatever its label shows (the
// sidebar's buttons, whose labels carry an icon).
inline constexpr const char* BUTTON_HINT_PROPERTY = "tlHintSource";

}  // namespace tessellor
