/*
 * Gives a splitter its opening sizes once, at the first resize that leaves it wide enough, and
 * then steps aside so later resizes keep the user's division.
 */
#include "desktop/shell/split_sizes.h"

#include <QEvent>
#include <QSplitter>

#include <utility>

namespace tessellor {
namespace {

class FirstLayoutSizes : public QObject {
public:
    FirstLayoutSizes(QSplitter* split, std::function<QList<int>(int)> sizes, int min_width)
        : QObject(split), split_(split), sizes_(std::move(sizes)), min_width_(min_width) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // With min_width 300, a width of 300 is still passed over and 301 is used.
        if (event->type() == QEvent::Resize && split_->width() > min_width_) {
            split_->setSizes(sizes_(split_->width()));
            split_->removeEventFilter(this);
            // Deletion waits for the event loop because this object's own eventFilter is still
            // running.
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QSplitter* split_;
    std::function<QList<int>(int)> sizes_;
    int min_width_;
};

}  // namespace

void size_split_on_first_layout(QSplitter* split, std::function<QList<int>(int width)> sizes, int min_width) {
    split->installEventFilter(new FirstLayoutSizes(split, std::move(sizes), min_width));
}

}  // namespace tessellor
