#pragma once
// The editor's picture of the focused image: a framed area that shows the
// thumbnail centred, and a line of text centred over it, with a hand
// cursor; a click runs the command.

#include <QFrame>
#include <QPixmap>
#include <QString>

#include <functional>

namespace tessellor {

class ThumbnailView : public QFrame {
public:
    explicit ThumbnailView(QWidget* parent);

    void set_picture(const QPixmap& picture);
    void clear_picture();
    bool has_picture() const { return !picture_.isNull(); }
    const QPixmap& picture() const { return picture_; }
    void set_text(const QString& text);
    const QString& text() const { return text_; }
    void set_command(std::function<void()> command) { command_ = std::move(command); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    QString text_;
    std::function<void()> command_;
};

}  // namespace tessellor
