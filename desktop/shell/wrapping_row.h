#pragma once
// A row of commands that goes on to a second line when the window is too
// narrow for all of them: every widget keeps the width it asks for (a button
// is never cut), widgets keep their order left to right, and the room left on
// a line goes to the widgets added with a stretch.

#include <QLayout>

#include <vector>

namespace tessellor {

class WrappingRowLayout : public QLayout {
public:
    explicit WrappingRowLayout(QWidget* parent, int spacing);
    ~WrappingRowLayout() override;

    // The widget takes its asked-for width plus its share (by stretch) of the
    // room left on its line. A least width lets a wrapping text make room for
    // the widgets after it: the line is filled as if it were that wide.
    void add_widget(QWidget* widget, int stretch = 0, int least_width = 0);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        int stretch;
        int least_width;
    };
    int place(const QRect& rect, bool apply) const;
    int packing_width(const Entry& entry) const;

    std::vector<Entry> entries_;
};

}  // namespace tessellor
