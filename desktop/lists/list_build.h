#pragma once
// Building a list's rows on a worker from an immutable snapshot, so the
// window thread never makes a whole list's rows: the build gets only values
// it owns (shared immutable records, copies), and its result reaches the
// window only while it is the newest build of that list and its receiver
// still exists. A failed build leaves the list as it was and says why in the
// status line.

#include "desktop/lists/redraw_timing.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/threading.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace tessellor {

// The builds of one list: each start takes a number; only the newest is
// installed.
class ListBuildTicket {
public:
    std::uint64_t next() { return ++*counter_; }
    bool is_newest(std::uint64_t number) const { return counter_->load() == number; }
    // Builds started and not yet installed or dropped.
    int running() const { return running_->load(); }

private:
    friend struct ListBuildAccess;
    std::shared_ptr<std::atomic<std::uint64_t>> counter_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::shared_ptr<std::atomic<int>> running_ = std::make_shared<std::atomic<int>>(0);
};

struct ListBuildAccess {
    static std::shared_ptr<std::atomic<int>> running(ListBuildTicket& t) { return t.running_; }
};

// build() runs on a worker; install(result) on the window thread, only when
// this build is still the newest and receiver is alive.
template <class Result>
void build_list_on_worker(ManagerApp& app, QObject* receiver, ListBuildTicket& ticket, std::function<Result()> build,
                          std::function<void(Result&&)> install) {
    const std::uint64_t number = ticket.next();
    auto running = ListBuildAccess::running(ticket);
    ++*running;
    QPointer<QObject> alive(receiver);
    run_worker([&app, alive, number, ticket_copy = ticket, running, build = std::move(build),
                install = std::move(install)]() mutable {
        struct Done {
            std::shared_ptr<std::atomic<int>> running;
            bool handed_over = false;
            ~Done() {
                if (!handed_over) --*running;
            }
        } done{running};
        try {
            auto result = std::make_shared<Result>(build());
            done.handed_over = true;
            post_to_window(app, [alive, number, ticket_copy, running, result, install = std::move(install)] {
                struct Finish {
                    std::shared_ptr<std::atomic<int>> running;
                    ~Finish() { --*running; }
                } finish{running};
                if (!alive || !ticket_copy.is_newest(number)) return;
                install(std::move(*result));
            });
        } catch (const std::exception& e) {
            done.handed_over = true;
            post_to_window(app, [&app, running, error = std::string(e.what())] {
                --*running;
                app.log(error);
            });
        }
    });
}

// The same, timed as a redraw of `list` from this call to the installation
// of its rows (a slow one is noted in the status line).
template <class Result>
void build_timed_list_on_worker(ManagerApp& app, QObject* receiver, ListBuildTicket& ticket, std::string list,
                                std::function<Result()> build, std::function<void(Result&&)> install) {
    build_list_on_worker<Result>(app, receiver, ticket, std::move(build),
                                 [&app, list = std::move(list), install = std::move(install),
                                  started = std::chrono::steady_clock::now()](Result&& result) {
                                     install(std::move(result));
                                     note_redraw_time(app, list, started);
                                 });
}

}  // namespace tessellor
