#pragma once
// Small widgets the catalog centres build their action rows and strips
// from: a row layout without margins, labels that follow a text variable,
// buttons that keep the width of their text, buttons whose command is a
// plug-in point, and the progress strip bound to the activity progress.

#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/observable.h"
#include "desktop/shell/threading.h"

#include <QPushButton>

#include <functional>
#include <string>

class QHBoxLayout;
class QLabel;

namespace tessellor {

QHBoxLayout* row_layout(QWidget* holder, int spacing = 6);
// A label showing a variable, bold when asked.
QLabel* bound_label(QWidget* parent, TextVar& var, const char* colour, bool bold);
// The same on one line that gives way first when the row is short of room:
// its end becomes "…" and the whole text shows on hover.
QLabel* bound_elided_label(QWidget* parent, TextVar& var, const char* colour, bool bold);
// A button of an action row keeps the width of its text.
QPushButton* fixed_width(QPushButton* button);
// The progress bar (0 to 100) and the 38-character status label of the
// shared activity progress, in one row.
QWidget* build_progress_strip(ManagerApp& app, QWidget* parent, const char* bar_name);

// A command button whose command is a plug-in point of the window (a
// std::function member of one of its states): disabled while it is unset.
template <class State>
QPushButton* hooked_button(ManagerApp& app, QWidget* parent, const std::string& text,
                           std::function<void()> State::*hook) {
    auto* button = make_button(parent, text, guard_command(app, text, [&app, hook] {
        if (app.*hook) (app.*hook)();
    }));
    button->setEnabled(static_cast<bool>(app.*hook));
    return button;
}

}  // namespace tessellor
