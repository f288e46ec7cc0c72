/*
 * Builds the account windows in steps: make_account_dialog lays out an empty grid above a button
 * row, and the add_ functions fill both through the DialogFrame it returns. The frame holds plain
 * pointers to widgets that Qt owns and that go when the dialog closes, so code that may run later
 * has to keep QPointer copies instead. Failures from workers come back through
 * show_failure_in_status, which accepts a status line that is already gone.
 */
#include "desktop/store/dialog_kit.h"

#include "catalog_core/account/readable_failure.h"
#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tessellor {

DialogFrame make_account_dialog(ManagerApp& app, const std::string& title_key, int width, int height, int margin) {
    DialogFrame frame;
    auto* dialog = new QDialog(&app);
    dialog->setObjectName(qs(title_key));
    dialog->setWindowTitle(qs(ui_text(title_key)));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setFixedSize(width, height);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(8);
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(10);
    rows->setVerticalSpacing(8);
    rows->setColumnStretch(1, 1);
    column->addLayout(rows);
    // Takes up the spare height, so the rows stay at the top of the fixed-size window and the
    // buttons at its bottom.
    column->addStretch(1);
    auto* actions = new QWidget(dialog);
    auto* actions_row = new QHBoxLayout(actions);
    actions_row->setContentsMargins(0, 0, 0, 0);
    actions_row->setSpacing(7);
    // add_action searches for this spacer to tell left buttons from right ones, so it has to exist
    // before the first button is added.
    actions_row->addStretch(1);
    column->addWidget(actions);
    frame.dialog = dialog;
    frame.rows = rows;
    frame.actions = actions;
    return frame;
}

QLineEdit* add_entry_row(DialogFrame& frame, const std::string& label_key, const std::string& object_name,
                         bool password, const std::string& initial) {
    // Read once, before the label goes in: adding the label raises rowCount, and a second read
    // would put the entry one row below its label.
    const int row = frame.rows->rowCount();
    auto* label = make_label(frame.dialog, label_key);
    auto* entry = new QLineEdit(qs(initial), frame.dialog);
    entry->setObjectName(qs(object_name));
    if (password) entry->setEchoMode(QLineEdit::Password);  // masked with "•" by the theme
    frame.rows->addWidget(label, row, 0);
    frame.rows->addWidget(entry, row, 1);
    return entry;
}

QLabel* add_status_line(DialogFrame& frame, const std::string& key, int wrap_width) {
    auto* status = new WrappedLabel(frame.dialog);
    status->setText(qs(ui_text(key)));
    status->setObjectName("status");
    status->setMaximumWidth(wrap_width);
    style_text(status, TL_MUTED, nullptr, 9);
    // A fixed-size dialog does not grow a wrapped label by itself: keep room
    // for three lines so a longer status is never cut off.
    status->setMinimumHeight(3 * status->fontMetrics().lineSpacing() + 4);
    frame.rows->addWidget(status, frame.rows->rowCount(), 0, 1, 2);
    return status;
}

void show_failure_in_status(QLabel* status, const std::string& error_text) {
    // A worker's reply can arrive after the dialog was closed, when the caller's QPointer yields
    // null.
    if (!status) return;
    const ReadableFailure failure = readable_failure(error_text);
    status->setText(qs(ui_text(failure.message)));
    status->setToolTip(qs(failure.detail));
}

QPushButton* add_action(ManagerApp& app, DialogFrame& frame, const std::string& text_key,
                        const std::string& object_name, std::function<void()> command, bool primary, bool at_right) {
    auto* button = make_button(frame.actions, text_key, guard_command(app, text_key, std::move(command)),
                               primary ? "Primary.TButton" : "");
    button->setObjectName(qs(object_name));
    // Push buttons in a QDialog are auto-default, so Enter in an entry would otherwise press one
    // of them.
    button->setAutoDefault(false);
    auto* row = static_cast<QHBoxLayout*>(frame.actions->layout());
    if (at_right) {
        row->addWidget(button);
    } else {
        // Inserting at the spacer's index keeps left buttons in call order: the first goes to
        // index 0 and moves the spacer to 1, the second goes to index 1.
        int stretch = 0;  // left buttons go before the stretch
        while (stretch < row->count() && !row->itemAt(stretch)->spacerItem()) ++stretch;
        row->insertWidget(stretch, button);
    }
    return button;
}

std::size_t character_count(const std::string& text) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "ş" (C5 9F) counts once.
    // A letter written with a separate combining mark counts as two.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

}  // namespace tessellor
