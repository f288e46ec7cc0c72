#pragma once
// Notes the longest time the window thread went without running its event
// loop, by a zero-delay timer: for the widget benchmarks' stall figures.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace tessellor {

class StallWatch {
public:
    StallWatch() {
        QObject::connect(&ticker_, &QTimer::timeout, [this] { longest_ = std::max(longest_, gap_.restart()); });
        gap_.start();
        ticker_.start(0);
    }
    double longest_ms() const { return static_cast<double>(longest_); }

private:
    QTimer ticker_;
    QElapsedTimer gap_;
    qint64 longest_ = 0;
};

}  // namespace tessellor
