/*
 * Keeps the restart wish in one atomic flag outside any window object, so the program's entry can
 * still read it after the event loop ends.
 */
#include "desktop/shell/restart.h"

#include "desktop/shell/message_boxes.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <atomic>

namespace tessellor {

namespace {
std::atomic<bool> restart_flag{false};
}

void request_restart_after_exit() { restart_flag = true; }

bool restart_requested() { return restart_flag; }

bool finish_requested_restart(const std::function<bool()>& start) {
    // exchange reads and clears the flag in one step: a second call returns true and starts
    // nothing.
    if (!restart_flag.exchange(false)) return true;
    if (start && start()) return true;
    showerror(nullptr, "Dil Değişikliği", "shell.restart_failed");
    return false;
}

bool start_program_again() {
    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program path, which startDetached gets separately.
    if (!arguments.isEmpty()) arguments.removeFirst();
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

}  // namespace tessellor
