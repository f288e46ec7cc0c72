#pragma once
// Hover hints for every button of the program, chosen from the button's label
// by a fixed table of rules.

#include <string>

class QAbstractButton;

namespace tessellor {

class ManagerApp;

// Installs the hints for every button that exists or will exist; once.
void _install_global_button_tooltips_for_app(ManagerApp& app);
// The hint of a button (empty: none).
std::string _tooltip_text_for_button(const QAbstractButton* button);
// The hint of a label text.
std::string tooltip_text_for_label(const std::string& label);

}  // namespace tessellor
