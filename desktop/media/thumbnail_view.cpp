/*
 * Draws the preview frame: a picture centred and shrunk to fit, with an optional text over it, and
 * a command run by a left click. The setters only store their value and ask for a repaint;
 * paintEvent reads both fields each time, so picture and text are independent and setting one does
 * not clear the other.
 */
#include "desktop/media/thumbnail_view.h"

#include "catalog_core/base/constants.h"
#include "desktop/shell/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace tessellor {

namespace {

constexpr const char* PREVIEW_BACKGROUND = "#F7FAF9";

}  // namespace

ThumbnailView::ThumbnailView(QWidget* parent) : QFrame(parent) {
    // The style sheet below selects the frame by this name, so the two must change together.
    setObjectName("mediaPreview");
    setCursor(Qt::PointingHandCursor);
    setFont(tl_font(9));
    // A 1-pixel border with a 1-pixel ring inside it, both in the border colour.
    setStyleSheet(QStringLiteral("QFrame#mediaPreview { background: %1; border: 2px solid %2; }")
                      .arg(QLatin1String(PREVIEW_BACKGROUND), QLatin1String(TL_BORDER)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ThumbnailView::set_picture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void ThumbnailView::clear_picture() {
    picture_ = QPixmap();
    update();
}

void ThumbnailView::set_text(const QString& text) {
    text_ = text;
    update();
}

QSize ThumbnailView::sizeHint() const {
    // 54 characters wide and 20 lines high.
    const QFontMetrics metrics(font());
    return {metrics.averageCharWidth() * 54, metrics.lineSpacing() * 20};
}

void ThumbnailView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Keeps the content a further 2 pixels away from the frame's contents edge on each side.
    const QRect area = contentsRect().adjusted(2, 2, -2, -2);
    if (!picture_.isNull()) {
        // A picture larger than the area is shown smaller, never larger than it is.
        QSize size = picture_.size();
        if (size.width() > area.width() || size.height() > area.height()) {
            // A 480 × 360 picture in a 240 × 240 area is drawn at 240 × 180.
            size.scale(area.size(), Qt::KeepAspectRatio);
        }
        const QRect target(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, picture_);
    }
    // Drawn after the picture, so a text that is still set lies on top of it.
    if (!text_.isEmpty()) {
        painter.setPen(tl_color(TL_MUTED));
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text_);
    }
}

void ThumbnailView::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the frame before release does not count as a click, and without
    // a command a click does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && command_) command_();
    QFrame::mouseReleaseEvent(event);
}

}  // namespace tessellor
