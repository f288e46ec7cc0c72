#pragma once
// Message boxes and dialogs whose title, message, prompt and file-type labels
// are translated when they open. Tests replace the interactive part with a
// handler that records what would have been shown and gives the answer.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace tessellor {

enum class MessageBoxKind { info, warning, error, yes_no, ok_cancel, retry_cancel, yes_no_cancel };

// Answers: 1 yes/ok/retry, 0 no, -1 cancel (and the close box).
enum class MessageBoxAnswer { no = 0, yes = 1, cancel = -1 };

void showinfo(QWidget* parent, const std::string& title, const std::string& message);
void showwarning(QWidget* parent, const std::string& title, const std::string& message);
void showerror(QWidget* parent, const std::string& title, const std::string& message);
// With the technical detail behind the box's details button (shown as it is).
void showerror(QWidget* parent, const std::string& title, const std::string& message, const std::string& detail);
// The error box of a failure's text: a failure of the account service shows
// its readable sentence, with the HTTP status and the service's text behind
// the details button; any other text is shown as it is.
void showerror_for_failure(QWidget* parent, const std::string& title, const std::string& error_text);
// The sentence that showerror_for_failure shows, in the interface language.
std::string readable_failure_text(const std::string& error_text);
bool askyesno(QWidget* parent, const std::string& title, const std::string& message);
bool askokcancel(QWidget* parent, const std::string& title, const std::string& message);
bool askretrycancel(QWidget* parent, const std::string& title, const std::string& message);
// Yes: true, no: false, cancel: nothing.
std::optional<bool> askyesnocancel(QWidget* parent, const std::string& title, const std::string& message);

// The handler sees the translated title and message.
using MessageBoxHandler =
    std::function<MessageBoxAnswer(MessageBoxKind, const std::string& title, const std::string& message)>;
// Replaces the boxes process-wide (nullptr restores them); returns the previous handler.
MessageBoxHandler set_message_box_handler(MessageBoxHandler handler);

// What a box shows, for a handler that wants the detail too.
struct MessageBoxShown {
    MessageBoxKind kind;
    std::string title;
    std::string message;
    std::string detail;  // behind the details button; empty when none
};
using MessageBoxDetailHandler = std::function<MessageBoxAnswer(const MessageBoxShown&)>;
MessageBoxDetailHandler set_message_box_detail_handler(MessageBoxDetailHandler handler);

// File types: (label, patterns separated by spaces); labels are translated.
using FileTypes = std::vector<std::pair<std::string, std::string>>;

// choose_item: a choice from a list (the answer is the chosen item's text).
enum class DialogKind { open_file, save_file, choose_folder, open_files, ask_string, ask_integer, ask_float, ask_text, choose_item };

// Empty result: the user cancelled.
std::string askopenfilename(QWidget* parent, const std::string& title, const FileTypes& filetypes = {},
                            const std::string& initialdir = {});
std::vector<std::string> askopenfilenames(QWidget* parent, const std::string& title, const FileTypes& filetypes = {},
                                          const std::string& initialdir = {});
std::string asksaveasfilename(QWidget* parent, const std::string& title, const FileTypes& filetypes = {},
                              const std::string& initialdir = {}, const std::string& initialfile = {});
std::string askdirectory(QWidget* parent, const std::string& title, const std::string& initialdir = {});
std::optional<std::string> askstring(QWidget* parent, const std::string& title, const std::string& prompt,
                                     const std::string& initialvalue = {});
std::optional<long long> askinteger(QWidget* parent, const std::string& title, const std::string& prompt);
std::optional<double> askfloat(QWidget* parent, const std::string& title, const std::string& prompt);

// What a dialog would have shown, translated: title, prompt (input dialogs;
// the proposed path of a save dialog),
// the Qt file filter (file dialogs). The answer: the chosen path(s) joined by
// "\n" or the typed text; nothing for cancel.
struct DialogRequest {
    DialogKind kind;
    std::string title;
    std::string prompt;
    std::string filter;
};
using DialogHandler = std::function<std::optional<std::string>(const DialogRequest&)>;
DialogHandler set_dialog_handler(DialogHandler handler);
// Runs the interactive dialog, or the handler in its place while one is set;
// the dialogs of every area go through it.
std::optional<std::string> run_dialog(const DialogRequest& request,
                                      const std::function<std::optional<std::string>()>& interactive);

// "Label (*.xlsx *.xlsm);;All (*)" from file types, labels translated.
std::string file_filter(const FileTypes& filetypes);

}  // namespace tessellor
