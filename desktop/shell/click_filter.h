#pragma once
// Makes plain widgets (frames, labels) clickable: a left-button release over
// any watched widget runs the command.

#include <QObject>

#include <functional>

class QWidget;

namespace tessellor {

class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> command) : QObject(parent), command_(std::move(command)) {}
    void watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> command_;
};

}  // namespace tessellor
