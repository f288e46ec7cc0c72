#pragma once
// The small modal windows of the account and connection steps: a fixed-size
// window over the main window, labelled entry rows, a status line and a
// button row. Each widget has an object name, so tests find it.

#include <functional>
#include <string>

class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tessellor {

class ManagerApp;

struct DialogFrame {
    QDialog* dialog = nullptr;
    QGridLayout* rows = nullptr;  // label column and entry column
    QWidget* actions = nullptr;   // the button row at the bottom
};

// A modal window (not resizable) with the given margin, closed on the close
// box like any other; it deletes itself when closed.
DialogFrame make_account_dialog(ManagerApp& app, const std::string& title_key, int width, int height, int margin);

// A labelled entry; password entries mask their text with "•".
QLineEdit* add_entry_row(DialogFrame& frame, const std::string& label_key, const std::string& object_name,
                         bool password = false, const std::string& initial = {});
// The status line, wrapped at the width, first showing the key's text.
QLabel* add_status_line(DialogFrame& frame, const std::string& key, int wrap_width);
// Shows a failure in a dialog's status line: the readable sentence of an
// account-service failure, its technical detail as the line's hover text.
void show_failure_in_status(QLabel* status, const std::string& error_text);
// A button of the action row; at_right puts it after the stretch.
QPushButton* add_action(ManagerApp& app, DialogFrame& frame, const std::string& text_key,
                        const std::string& object_name, std::function<void()> command, bool primary, bool at_right);

// Number of characters (code points) of a UTF-8 text.
std::size_t character_count(const std::string& text);

inline constexpr std::size_t MIN_PASSWORD_CHARACTERS = 8;

}  // namespace tessellor
