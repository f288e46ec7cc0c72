#include "desktop/shell/restart.h"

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

bool start_program_again() {
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) arguments.removeFirst();
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

}  // namespace tessellor
