#pragma once
// Small pieces of the editor forms beside the lists: a wrapping several-line
// text box of a given height in lines, a line entry that shows the start of
// a long text, and a read-only choice box that shows a text.

#include <string>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace tessellor {

// A word-wrapping text box `lines` lines high; Tab moves the focus on.
QPlainTextEdit* multi_line_text(QWidget* parent, int lines);

// Sets the entry's text and shows its start rather than its end.
void set_entry_text(QLineEdit* entry, const std::string& text);

// Shows text in the choice box without signalling, adding it when it is
// none of the choices; the empty text shows no choice.
void show_choice(QComboBox* combo, const std::string& text);

}  // namespace tessellor
