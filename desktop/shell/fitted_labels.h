#pragma once
// Labels that fit their text to the room they get: a word-wrapped label that
// reserves the height of its wrapped lines, and a one-line label that elides
// its end with "…" instead of cutting a word.

#include <QLabel>
#include <QString>

class QFontMetrics;
class QResizeEvent;

namespace tessellor {

// Wraps at its maximum width at most. A layout asks a wrapped label for its
// height at the width the layout offers, which may be wider than the label
// will ever be; this one answers for the width it really takes, so the lines
// it draws always fit.
class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(QWidget* parent = nullptr);
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
};

// One line; a text longer than the room ends in "…" and shows whole in the
// label's hover text. text() gives what is shown; full_text() the whole. It
// asks for the width of the whole text and makes do with none.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void set_full_text(const QString& text);
    const QString& full_text() const { return full_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString full_;
};

// The text cut to the width at the end of a whole word, followed by "…";
// unchanged when it fits.
QString elided_at_word(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace tessellor
