#pragma once
// Helpers of the window tests: a recorder in place of the message boxes and
// pumping the window thread's queued calls.

#include "desktop/shell/message_boxes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <deque>
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

namespace tessellor::testing {

struct RecordedBox {
    MessageBoxKind kind;
    std::string title;
    std::string message;
    std::string detail;  // behind the details button
};

// Records every message box and answers it; restores the real boxes at the end.
class BoxRecorder {
public:
    explicit BoxRecorder(MessageBoxAnswer answer = MessageBoxAnswer::yes) : answer_(answer) {
        previous_ = set_message_box_detail_handler([this](const MessageBoxShown& shown) {
            std::lock_guard guard(lock_);
            boxes_.push_back({shown.kind, shown.title, shown.message, shown.detail});
            return answer_;
        });
    }
    ~BoxRecorder() { set_message_box_detail_handler(previous_); }
    std::vector<RecordedBox> boxes() const {
        std::lock_guard guard(lock_);
        return boxes_;
    }
    void answer(MessageBoxAnswer a) { answer_ = a; }
    // Forgets the boxes recorded so far (those of a test's setup).
    void clear() {
        std::lock_guard guard(lock_);
        boxes_.clear();
    }

private:
    mutable std::mutex lock_;
    std::vector<RecordedBox> boxes_;
    MessageBoxAnswer answer_;
    MessageBoxDetailHandler previous_;
};

// Answers the dialogs (file choices, text prompts) in turn, nothing (a
// cancel) once the answers run out; records what they asked. Restores the
// real dialogs at the end.
class DialogScript {
public:
    DialogScript() {
        previous_ = set_dialog_handler([this](const DialogRequest& request) -> std::optional<std::string> {
            asked.push_back(request);
            if (answers.empty()) return std::nullopt;
            auto answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~DialogScript() { set_dialog_handler(previous_); }
    std::deque<std::optional<std::string>> answers;
    std::vector<DialogRequest> asked;

private:
    DialogHandler previous_;
};

// Runs queued calls until pred holds or the time is up; returns pred().
inline bool pump_until(const std::function<bool()>& pred, int timeout_ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > timeout_ms) return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Runs every call queued so far (and those they queue in turn).
inline void pump() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

}  // namespace tessellor::testing
