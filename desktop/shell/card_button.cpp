#include "desktop/shell/card_button.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QSizePolicy>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace tessellor {

namespace {

QString escaped(QString text) { return text.replace('&', QStringLiteral("&&")); }

// The line broken at blanks into lines no wider than room; a single word
// wider than room stays whole on its own line.
QStringList wrapped_line(const QString& line, const QFontMetrics& metrics, int room) {
    QStringList lines;
    QString current;
    for (const QString& word : line.split(' ')) {
        const QString longer = current.isEmpty() ? word : current + ' ' + word;
        if (!current.isEmpty() && metrics.horizontalAdvance(longer) > room) {
            lines.push_back(current);
            current = word;
        } else {
            current = longer;
        }
    }
    lines.push_back(current);
    return lines;
}

}  // namespace

CardButton::CardButton(QWidget* parent) : QPushButton(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CardButton::set_full_text(const QString& text) {
    if (text == full_ && !text.isEmpty()) return;
    full_ = text;
    setText(escaped(full_));
    updateGeometry();
    wrap();
}

QSize CardButton::size_for(const QString& text) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = escaped(text);
    const QSize contents = fontMetrics().size(Qt::TextShowMnemonic, option.text);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

// As wide as the whole text on its own lines.
QSize CardButton::sizeHint() const { return size_for(full_); }

QSize CardButton::minimumSizeHint() const { return {0, size_for(full_).height()}; }

bool CardButton::hasHeightForWidth() const { return true; }

int CardButton::heightForWidth(int width) const { return size_for(wrapped_at(width)).height(); }

QString CardButton::wrapped_at(int width) const {
    // The room for text is the width less what the style puts around it.
    const int around = size_for(full_).width() - fontMetrics().size(Qt::TextShowMnemonic, escaped(full_)).width();
    const int room = std::max(1, width - around);
    QStringList lines;
    for (const QString& line : full_.split('\n')) lines += wrapped_line(line, fontMetrics(), room);
    return lines.join('\n');
}

void CardButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    wrap();
}

void CardButton::wrap() {
    const QString shown = escaped(wrapped_at(width()));
    if (shown != text()) {
        setText(shown);
        updateGeometry();
    }
}

}  // namespace tessellor
