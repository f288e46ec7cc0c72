#pragma once
// Small widgets the catalog centres build their action rows and strips
// from: a row layout without margins, labels that follow a text variable,
// buttons that keep the width of their text, buttons whose command is a
// plug-in point, the commands every centre's action row has (synchronise,
// write and discard the pending changes, the count of shown rows), and the
// progress strip bound to the activity progress.

#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/observable.h"
#include "desktop/shell/threading.h"

#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>
#include <string>

class QHBoxLayout;
class QLabel;

namespace tessellor {

class WrappingRowLayout;

QHBoxLayout* row_layout(QWidget* holder, int spacing = 6);
// A label showing a variable, bold when asked.
QLabel* bound_label(QWidget* parent, TextVar& var, const char* colour, bool bold);
// The same on one line that gives way first when the row is short of room:
// its end becomes "…" and the whole text shows on hover.
QLabel* bound_elided_label(QWidget* parent, TextVar& var, const char* colour, bool bold);
// A button of an action row keeps the width of its text.
QPushButton* fixed_width(QPushButton* button);

// The synchronisation command and, after it, the note of the last
// synchronisation (made here, "never" until one ends), which takes its
// stretch of the room left on the line (and the object name, when given).
QPushButton* add_sync_commands(ManagerApp& app, QWidget* holder, WrappingRowLayout* row,
                               std::unique_ptr<TextVar>& last_sync, std::function<void()> sync, int note_stretch,
                               const char* note_name = nullptr);
// The commands that write the centre's pending changes to Shopify and
// discard them, disabled until changes wait; the window keeps them in its
// slots (the pending controls enable them).
void add_pending_commands(ManagerApp& app, QWidget* holder, WrappingRowLayout* row, std::function<void()> apply,
                          std::function<void()> discard, QPointer<QPushButton>& apply_slot,
                          QPointer<QPushButton>& discard_slot);
// The count of shown rows, bold and aligned right, on the rest of the line.
void add_shown_count(QWidget* holder, WrappingRowLayout* row, TextVar& count, int stretch);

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
