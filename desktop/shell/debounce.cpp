// Debounced calls: a burst of calls with one key runs its callback once.
#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/widget_behaviours.h"

#include <QTimer>

#include <algorithm>

namespace tessellor {

void _debounced_ui_call_for_app(ManagerApp& app, const std::string& key, std::function<void()> callback, int delay) {
    // A pending job for the same key is stopped before its entry is erased, so its callback can no
    // longer run.
    if (auto found = app._debounce_jobs.find(key); found != app._debounce_jobs.end()) {
        found->second->stop();
        found->second->deleteLater();
        app._debounce_jobs.erase(found);
    }
    auto* timer = new QTimer(&app);
    timer->setSingleShot(true);
    // A delay of 0 or less becomes 1 millisecond.
    timer->setInterval(std::max(1, delay));
    QObject::connect(timer, &QTimer::timeout, &app,
                     [&app, key, timer, run = guard_command(app, "Hata", std::move(callback))] {
                         auto found = app._debounce_jobs.find(key);
                         // The entry goes only while it still points at this timer, and before
                         // run(), so a callback that debounces its own key again starts from a
                         // free slot. deleteLater() keeps the timer and this lambda's captures
                         // alive until run() has returned.
                         if (found != app._debounce_jobs.end() && found->second == timer) app._debounce_jobs.erase(found);
                         timer->deleteLater();
                         run();
                     });
    app._debounce_jobs[key] = timer;
    timer->start();
}

}  // namespace tessellor
