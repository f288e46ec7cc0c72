#include "desktop/shell/wrapping_row.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace tessellor {

namespace {

// The width a widget asks for, also when its size policy lets a box layout
// ignore it (a one-line label that elides its text asks for the whole text).
QSize wanted_size(const QLayoutItem* item) {
    const QWidget* widget = item->widget();
    if (widget == nullptr) return item->sizeHint();
    return widget->sizeHint()
        .expandedTo(widget->minimumSizeHint())
        .boundedTo(widget->maximumSize())
        .expandedTo(widget->minimumSize());
}

// The height a widget takes at a width: more lines for a narrower wrapping text.
int height_at(const QLayoutItem& item, int width) {
    if (item.hasHeightForWidth()) return item.heightForWidth(width);
    return wanted_size(&item).height();
}

}  // namespace

WrappingRowLayout::WrappingRowLayout(QWidget* parent, int spacing) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

WrappingRowLayout::~WrappingRowLayout() {
    for (const Entry& entry : entries_) delete entry.item;
}

void WrappingRowLayout::add_widget(QWidget* widget, int stretch, int least_width) {
    addChildWidget(widget);
    entries_.push_back({new QWidgetItem(widget), std::max(0, stretch), std::max(0, least_width)});
    invalidate();
}

void WrappingRowLayout::addItem(QLayoutItem* item) { entries_.push_back({item, 0, 0}); }

int WrappingRowLayout::count() const { return static_cast<int>(entries_.size()); }

QLayoutItem* WrappingRowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? entries_[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* WrappingRowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = entries_[static_cast<std::size_t>(index)].item;
    entries_.erase(entries_.begin() + index);
    return item;
}

Qt::Orientations WrappingRowLayout::expandingDirections() const { return Qt::Horizontal; }

bool WrappingRowLayout::hasHeightForWidth() const { return true; }

int WrappingRowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

QSize WrappingRowLayout::minimumSize() const {
    // As narrow as the widest single widget; the height follows the width.
    QSize size;
    for (const Entry& entry : entries_) {
        if (!entry.item->isEmpty()) size = size.expandedTo(entry.item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrappingRowLayout::sizeHint() const {
    // Everything on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const Entry& entry : entries_) {
        if (entry.item->isEmpty()) continue;
        const QSize hint = wanted_size(entry.item);
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    width += std::max(0, shown - 1) * spacing();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrappingRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

// Lays the widgets out line by line in the rectangle (when apply is set) and
// gives the height the lines take.
int WrappingRowLayout::place(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int room = std::max(0, area.width());
    const int gap = spacing();
    int top = area.top();
    std::size_t next = 0;
    while (next < entries_.size()) {
        // Gather one line: at least one widget, then as many as fit at their
        // least widths.
        std::vector<const Entry*> line;
        int used = 0;
        int stretch = 0;
        for (; next < entries_.size(); ++next) {
            const Entry& entry = entries_[next];
            if (entry.item->isEmpty()) continue;
            const int width = std::min(packing_width(entry), room);
            const int needed = line.empty() ? width : used + gap + width;
            if (!line.empty() && needed > room) break;
            used = needed;
            stretch += entry.stretch;
            line.push_back(&entry);
        }
        if (line.empty()) break;
        // The room left goes to the stretching widgets; then the line is as
        // high as its highest widget at the width it got.
        const int spare = std::max(0, room - used);
        std::vector<int> widths;
        int given = 0;
        int stretch_seen = 0;
        int height = 0;
        for (const Entry* entry : line) {
            int width = std::min(packing_width(*entry), room);
            if (stretch > 0 && entry->stretch > 0) {
                stretch_seen += entry->stretch;
                const int share = spare * stretch_seen / stretch - given;
                given += share;
                width += share;
            }
            widths.push_back(width);
            height = std::max(height, height_at(*entry->item, width));
        }
        if (apply) {
            int left = area.left();
            for (std::size_t i = 0; i < line.size(); ++i) {
                const int item_height = std::min(height, height_at(*line[i]->item, widths[i]));
                line[i]->item->setGeometry(QRect(left, top + (height - item_height) / 2, widths[i], item_height));
                left += widths[i] + gap;
            }
        }
        top += height + gap;
    }
    const int lines_height = top > area.top() ? top - gap - area.top() : 0;
    return lines_height + contentsMargins().top() + contentsMargins().bottom();
}

int WrappingRowLayout::packing_width(const Entry& entry) const {
    const int wanted = wanted_size(entry.item).width();
    return entry.least_width > 0 ? std::min(wanted, entry.least_width) : wanted;
}

}  // namespace tessellor
