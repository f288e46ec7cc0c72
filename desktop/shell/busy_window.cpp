/*
 * Builds and tears down the one modal progress dialog that the app keeps in _busy_progress_win.
 * open_busy_window removes a former dialog, stacks title, message, bar and figure, and ties the
 * last three to the app's observable variables, so progress reaches the screen through those
 * variables and not by touching the widgets. Button presses and attempts to dismiss the dialog go
 * to the shared control, while hiding and destroying it is left to close_busy_window.
 */
#include "desktop/shell/busy_window.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace tessellor {

namespace {

constexpr int BUSY_WIDTH = 520;

// The close box and Escape do what "İptal" does when cancelling is allowed,
// and nothing otherwise: only the task closes its window.
class BusyDialog : public QDialog {
public:
    BusyDialog(QWidget* parent, BusyControlPtr control) : QDialog(parent), control_(std::move(control)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps the dialog on screen; the request to cancel only informs the
        // control.
        event->ignore();
        cancel_like_button();
    }
    // QDialog calls this for Escape. The base version is not called, since it would hide the
    // dialog while the task still runs.
    void reject() override { cancel_like_button(); }

private:
    void cancel_like_button() {
        if (control_->allow_cancel) control_->request_cancel();
    }
    // Shared ownership keeps the control valid for as long as the dialog can still receive events,
    // even when the task has let go of it.
    BusyControlPtr control_;
};

void place_over_main_window(ManagerApp& app, QDialog* win, int height) {
    const QPoint origin = app.mapToGlobal(QPoint(0, 0));
    // Centres the dialog on the app, at least 20 pixels in from its left edge: a width of 1130
    // gives (1130 - 520) / 2 = 305, while a width of 500 would give -10 and so takes 20.
    const int x = origin.x() + std::max(20, (app.width() - BUSY_WIDTH) / 2);
    const int y = origin.y() + std::max(20, (app.height() - height) / 2);
    win->setGeometry(x, y, BUSY_WIDTH, height);
}

}  // namespace

void open_busy_window(ManagerApp& app, const BusyControlPtr& control, const std::string& title,
                      const std::string& message, double percent) {
    // The app has one slot for the window, so the old dialog must go before the slot is
    // overwritten; otherwise it would stay up, modal and out of reach.
    close_busy_window(app);

    auto* win = new BusyDialog(&app, control);
    win->setObjectName("tlBusyWindow");
    win->setWindowTitle(qs(title));
    win->setWindowModality(Qt::ApplicationModal);
    win->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    win->setAttribute(Qt::WA_DeleteOnClose, false);

    auto* frame = new QVBoxLayout(win);
    frame->setContentsMargins(18, 18, 18, 18);
    frame->setSpacing(0);

    auto* heading = new QLabel(win);
    heading->setObjectName("busyTitle");
    heading->setTextFormat(Qt::PlainText);
    heading->setText(qs(title));
    style_text(heading, TL_TEXT, nullptr, 13, true);
    frame->addWidget(heading);

    auto* text = new WrappedLabel(win);
    text->setObjectName("busyMessage");
    text->setMaximumWidth(480);
    style_text(text, TL_MUTED, nullptr, 9);
    frame->addSpacing(5);
    frame->addWidget(text);
    frame->addSpacing(12);

    auto* bar = new QProgressBar(win);
    bar->setObjectName("busyBar");
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    bar->setMinimumWidth(460);
    frame->addWidget(bar);

    auto* figure = new QLabel(win);
    figure->setObjectName("busyPercent");
    figure->setTextFormat(Qt::PlainText);
    figure->setAlignment(Qt::AlignRight);
    style_text(figure, TL_GREEN, nullptr, 9, true);
    frame->addWidget(figure);

    // Set before this window subscribes, so that its widgets do not start from values a previous
    // task left behind.
    app._busy_progress_text_var.set(message);
    app._busy_progress_pct_var.set(percent);
    // The opening figure is the whole part of the start value; updates round.
    app._busy_progress_pct_text_var.set(std::to_string(static_cast<int>(percent)) + "%");
    app._busy_progress_text_var.subscribe(text, [text](const std::string& v) { text->setText(qs(v)); });
    // The bar takes whole steps and drops the fraction: 42.9 shows as 42.
    app._busy_progress_pct_var.subscribe(bar, [bar](double v) { bar->setValue(static_cast<int>(v)); });
    app._busy_progress_pct_text_var.subscribe(figure, [figure](const std::string& v) { figure->setText(qs(v)); });

    QPushButton* cancel = nullptr;
    QPushButton* pause = nullptr;
    const bool has_actions = control->allow_cancel || control->allow_pause;
    if (has_actions) {
        auto* actions = new QHBoxLayout;
        actions->setContentsMargins(0, 12, 0, 0);
        actions->setSpacing(7);
        auto* note = make_label(win, "İşlem güvenli kontrol noktalarında durur.");
        note->setObjectName("busyNote");
        style_text(note, TL_MUTED, nullptr, 8);
        actions->addWidget(note);
        actions->addStretch(1);
        if (control->allow_pause) {
            pause = make_button(win, "Duraklat", [control] { control->toggle_pause(); });
            pause->setObjectName("busyPause");
            actions->addWidget(pause);
        }
        if (control->allow_cancel) {
            cancel = make_button(win, "İptal", [control] { control->request_cancel(); });
            cancel->setObjectName("busyCancel");
            actions->addWidget(cancel);
        }
        frame->addLayout(actions);
    }
    frame->addStretch(1);

    // The button pointers are null when the control does not allow the action, so code that uses
    // them has to test them first.
    app._busy_progress_win = win;
    app._busy_progress_cancel_btn = cancel;
    app._busy_progress_pause_btn = pause;

    const int height = has_actions ? 205 : 150;
    win->setFixedSize(BUSY_WIDTH, height);
    place_over_main_window(app, win, height);
    win->show();
}

void close_busy_window(ManagerApp& app) {
    if (QDialog* win = app._busy_progress_win.data()) {
        win->hide();
        // Deletion waits for the event loop, which lets this be called from a handler of the
        // dialog itself; hiding it first takes it off the screen at once.
        win->deleteLater();
    }
    app._busy_progress_win = nullptr;
}

}  // namespace tessellor
