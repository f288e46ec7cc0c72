/*
 * Measures text with font metrics, so that labels ask for the right room and shorten at word ends.
 * The wrapped label caps widths at its maximum, so its width and height answers belong together.
 * The elided label keeps the whole text apart from the shown one and cuts afresh from it after a
 * new text or a resize; the cutting itself is a free function that needs no widget.
 */
#include "desktop/shell/fitted_labels.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>

namespace tessellor {

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

// With a maximum width of 980, an offer of 1200 is answered with the height at 980.
int WrappedLabel::heightForWidth(int width) const { return QLabel::heightForWidth(std::min(width, maximumWidth())); }

QSize WrappedLabel::sizeHint() const {
    // The width the text takes on one line, up to the wrap width, and the
    // height of the lines at that width.
    const QSize hint = QLabel::sizeHint();
    const int margins = contentsMargins().left() + contentsMargins().right();
    const int one_line = fontMetrics().horizontalAdvance(text()) + margins + 2 * margin() + 1;
    const int width = std::max(hint.width(), std::min(one_line, maximumWidth()));
    return {width, heightForWidth(width)};
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::set_full_text(const QString& text) {
    if (text == full_ && !text.isEmpty()) return;
    full_ = text;
    updateGeometry();
    elide();
}

QSize ElidedLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    // Measures full_, since text() may already be the shortened form.
    const int width = fontMetrics().horizontalAdvance(full_) + m.left() + m.right() + 2 * margin() + 1;
    return {width, QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    const QString shown = elided_at_word(full_, fontMetrics(), std::max(0, contentsRect().width()));
    // setText can cause a new layout and with it another resize, so an unchanged text is not set
    // again.
    if (shown != text()) setText(shown);
    setToolTip(shown == full_ ? QString() : full_);
}

QString elided_at_word(const QString& text, const QFontMetrics& metrics, int width) {
    const QString cut = metrics.elidedText(text, Qt::ElideRight, width);
    // A text that fits comes back as it is, and a cut of one character or none leaves no word to
    // go back to.
    if (cut == text || cut.size() < 2) return cut;
    // What fits before the "…", back to the end of its last whole word.
    QString kept = cut.chopped(1);
    // The first dropped character tells whether a word was split. "Blue cotton shirt" cut after
    // "Blue cot" drops a "t" next, so it becomes "Blue…"; cut after "Blue cotton" it drops a space
    // and keeps both words.
    const bool ends_in_word = kept.size() < text.size() && !text.at(kept.size()).isSpace();
    if (ends_in_word) {
        const qsizetype space = kept.lastIndexOf(QChar(' '));
        if (space <= 0) return cut;  // one long word: cut inside it
        kept.truncate(space);
    }
    while (!kept.isEmpty() && (kept.back().isSpace() || kept.back().isPunct())) kept.chop(1);
    // When only blanks and punctuation were left, the plain cut is shown instead of a lone "…".
    return kept.isEmpty() ? cut : kept + QChar(0x2026);
}

}  // namespace tessellor
