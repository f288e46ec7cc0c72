/*
 * Sets up or fills one Qt form field per call and keeps no state between calls.
 */
#include "desktop/shell/form_widgets.h"

#include "desktop/shell/qt_text.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>

namespace tessellor {

QPlainTextEdit* multi_line_text(QWidget* parent, int lines) {
    auto* box = new QPlainTextEdit(parent);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setTabChangesFocus(true);
    const int line = QFontMetrics(box->font()).lineSpacing();
    // Text lines, the document margin above and below, and 6 pixels more: 4 lines of 15 pixels
    // with a margin of 4 give 60 + 8 + 6 = 74.
    box->setFixedHeight(line * lines + 2 * static_cast<int>(box->document()->documentMargin()) + 6);
    return box;
}

void set_entry_text(QLineEdit* entry, const std::string& text) {
    entry->setText(qs(text));
    entry->setCursorPosition(0);
}

void show_choice(QComboBox* combo, const std::string& text) {
    const QSignalBlocker block(combo);
    if (text.empty()) {
        combo->setCurrentIndex(-1);
        return;
    }
    int index = combo->findText(qs(text));
    if (index < 0) {
        // The added text stays in the list, so a later call with it finds it.
        combo->addItem(qs(text));
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

}  // namespace tessellor
