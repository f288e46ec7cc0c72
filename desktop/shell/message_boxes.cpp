/*
 * Shows translated message boxes and file or input dialogs, or lets an installed handler answer in
 * their place. The box functions end in show_box, which translates title and message, asks the
 * handler if there is one and otherwise runs a QMessageBox. The dialog functions first build a
 * translated DialogRequest and pass it to run_dialog with a lambda that opens the real dialog. The
 * two handlers are process-wide state behind one mutex. Dialog answers travel as text, which the
 * callers then split or parse into their own result type.
 */
#include "desktop/shell/message_boxes.h"

#include "catalog_core/account/readable_failure.h"
#include "catalog_core/base/numbers.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/qt_text.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTranslator>

#include <climits>
#include <cstring>
#include <mutex>
#include <sstream>

namespace tessellor {
namespace {

// Guards both handlers and is held only while one is copied or swapped, not while it runs. A
// handler may therefore install another handler or open a further box without locking itself out.
std::mutex handler_lock;
MessageBoxDetailHandler message_box_handler;
DialogHandler dialog_handler;

// Returns a copy, so the handler in use stays alive even if another thread replaces it during the
// call.
MessageBoxDetailHandler current_box_handler() {
    std::lock_guard guard(handler_lock);
    return message_box_handler;
}

// Qt names the details button of a box itself ("Show Details..."); ours
// comes from the language packs like every other text.
class DetailButtonTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // No translation file is loaded into this object, so the base class would report it as empty.
    bool isEmpty() const override { return false; }
    // A null string means "no translation here" and lets Qt go on to other translators or the
    // source text. ui_text is asked at each lookup, so the wording follows the language in force
    // at that time.
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        (void)disambiguation;
        (void)n;
        // The null test comes first because strcmp must not be given a null pointer.
        if (!context || !source || std::strcmp(context, "QMessageBox") != 0) return {};
        if (std::strcmp(source, "Show Details...") == 0) return qs(ui_text("common.show_details"));
        if (std::strcmp(source, "Hide Details...") == 0) return qs(ui_text("common.hide_details"));
        return {};
    }
};

void install_detail_button_texts() {
    // The static initialiser runs once per process, so repeated boxes with a detail do not stack
    // up translators. The application object is the parent and deletes the translator.
    static const bool installed = [] {
        if (!qApp) return false;
        QCoreApplication::installTranslator(new DetailButtonTexts(qApp));
        return true;
    }();
    (void)installed;
}

DialogHandler current_dialog_handler() {
    std::lock_guard guard(handler_lock);
    return dialog_handler;
}

// Qt labels its standard buttons in its own language; ours come from the
// language packs like every other text, without icons.
void label_standard_buttons(QMessageBox& box) {
    using B = QMessageBox::StandardButton;
    // The Turkish words are the keys given to ui_text, not necessarily the text shown.
    const std::pair<B, const char*> labels[] = {
        {B::Ok, "Tamam"}, {B::Yes, "Evet"}, {B::No, "Hayır"}, {B::Cancel, "İptal"}, {B::Retry, "Yeniden Dene"},
    };
    for (const auto& [which, text] : labels) {
        // button() returns null for a button the box does not have, so one table serves every kind
        // of box. The standard buttons must already be set when this runs.
        if (QAbstractButton* button = box.button(which)) {
            button->setText(qs(ui_text(text)));
            button->setIcon(QIcon());
        }
    }
}

// The common end of all box functions. Title and message are translated here, so callers pass
// phrases or keys; the detail is passed on untranslated.
MessageBoxAnswer show_box(QWidget* parent, MessageBoxKind kind, const std::string& title, const std::string& message,
                          const std::string& detail = {}) {
    const std::string t = ui_text(title);
    const std::string m = ui_text(message);
    // With a handler set, no Qt widget is created and its answer is returned unchanged. It sees
    // the same translated texts a user would.
    if (auto handler = current_box_handler()) return handler(MessageBoxShown{kind, t, m, detail});

    // setDetailedText creates the details button and looks up its label, so the translator has to
    // be in place before that.
    if (!detail.empty()) install_detail_button_texts();
    QMessageBox box(parent);
    box.setWindowTitle(qs(t));
    // Markup characters in a message, such as "<b>" in an error text, appear as typed instead of
    // being rendered.
    box.setTextFormat(Qt::PlainText);
    box.setText(qs(m));
    if (!detail.empty()) box.setDetailedText(qs(detail));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);  // an address or an error text can be copied
    using B = QMessageBox::StandardButton;
    switch (kind) {
        case MessageBoxKind::info: box.setIcon(QMessageBox::Information); box.setStandardButtons(B::Ok); break;
        case MessageBoxKind::warning: box.setIcon(QMessageBox::Warning); box.setStandardButtons(B::Ok); break;
        case MessageBoxKind::error: box.setIcon(QMessageBox::Critical); box.setStandardButtons(B::Ok); break;
        case MessageBoxKind::yes_no: box.setIcon(QMessageBox::Question); box.setStandardButtons(B::Yes | B::No); break;
        case MessageBoxKind::ok_cancel: box.setIcon(QMessageBox::Question); box.setStandardButtons(B::Ok | B::Cancel); break;
        case MessageBoxKind::retry_cancel: box.setIcon(QMessageBox::Warning); box.setStandardButtons(B::Retry | B::Cancel); break;
        case MessageBoxKind::yes_no_cancel:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(B::Yes | B::No | B::Cancel);
            break;
    }
    label_standard_buttons(box);
    // exec() blocks the caller in its own event loop until the box is closed, so timers and other
    // events can still run meanwhile.
    const int result = box.exec();
    // Several buttons share one answer: Ok and Retry count as yes, and whatever is neither these
    // nor No counts as cancel. The callers rely on this and compare with yes alone.
    if (result == B::Yes || result == B::Ok || result == B::Retry) return MessageBoxAnswer::yes;
    if (result == B::No) return MessageBoxAnswer::no;
    return MessageBoxAnswer::cancel;
}

}  // namespace

// With a handler set, interactive is not called at all. Otherwise it runs before this function
// returns, which is why callers may capture their locals by reference.
std::optional<std::string> run_dialog(const DialogRequest& request,
                                      const std::function<std::optional<std::string>()>& interactive) {
    if (auto handler = current_dialog_handler()) return handler(request);
    return interactive();
}

MessageBoxDetailHandler set_message_box_detail_handler(MessageBoxDetailHandler handler) {
    std::lock_guard guard(handler_lock);
    // After the swap the parameter holds the old handler, which is returned so that the caller can
    // put it back later.
    std::swap(message_box_handler, handler);
    return handler;
}

MessageBoxHandler set_message_box_handler(MessageBoxHandler handler) {
    MessageBoxDetailHandler wrapped;
    // An empty handler must stay empty: wrapped in a lambda it would look like a set one, and
    // calling it would throw instead of bringing the real boxes back.
    if (handler) {
        wrapped = [handler = std::move(handler)](const MessageBoxShown& shown) {
            return handler(shown.kind, shown.title, shown.message);
        };
    }
    // The previous handler takes a MessageBoxShown, so it is adapted to the three-argument form
    // with an empty detail. To save and restore a handler that reads the detail, use
    // set_message_box_detail_handler.
    MessageBoxDetailHandler previous = set_message_box_detail_handler(std::move(wrapped));
    if (!previous) return {};
    return [previous](MessageBoxKind kind, const std::string& title, const std::string& message) {
        return previous(MessageBoxShown{kind, title, message, {}});
    };
}

DialogHandler set_dialog_handler(DialogHandler handler) {
    std::lock_guard guard(handler_lock);
    std::swap(dialog_handler, handler);
    return handler;
}

void showinfo(QWidget* parent, const std::string& title, const std::string& message) {
    show_box(parent, MessageBoxKind::info, title, message);
}
void showwarning(QWidget* parent, const std::string& title, const std::string& message) {
    show_box(parent, MessageBoxKind::warning, title, message);
}
void showerror(QWidget* parent, const std::string& title, const std::string& message) {
    show_box(parent, MessageBoxKind::error, title, message);
}
void showerror(QWidget* parent, const std::string& title, const std::string& message, const std::string& detail) {
    show_box(parent, MessageBoxKind::error, title, message, detail);
}
// readable_failure splits the text into a sentence and a detail. Only the sentence goes through
// translation, in show_box.
void showerror_for_failure(QWidget* parent, const std::string& title, const std::string& error_text) {
    const ReadableFailure failure = readable_failure(error_text);
    show_box(parent, MessageBoxKind::error, title, failure.message, failure.detail);
}
std::string readable_failure_text(const std::string& error_text) { return ui_text(readable_failure(error_text).message); }
// True for yes only; no and cancel both come back as false. The two functions below follow the
// same rule with Ok and Retry.
bool askyesno(QWidget* parent, const std::string& title, const std::string& message) {
    return show_box(parent, MessageBoxKind::yes_no, title, message) == MessageBoxAnswer::yes;
}
bool askokcancel(QWidget* parent, const std::string& title, const std::string& message) {
    return show_box(parent, MessageBoxKind::ok_cancel, title, message) == MessageBoxAnswer::yes;
}
bool askretrycancel(QWidget* parent, const std::string& title, const std::string& message) {
    return show_box(parent, MessageBoxKind::retry_cancel, title, message) == MessageBoxAnswer::yes;
}
// Keeps no apart from cancel, so callers must test whether there is a value before they read it:
// an optional holding false still counts as set.
std::optional<bool> askyesnocancel(QWidget* parent, const std::string& title, const std::string& message) {
    switch (show_box(parent, MessageBoxKind::yes_no_cancel, title, message)) {
        case MessageBoxAnswer::yes: return true;
        case MessageBoxAnswer::no: return false;
        default: return std::nullopt;
    }
}

std::string file_filter(const FileTypes& filetypes) {
    std::string out;
    for (const auto& [label, patterns] : filetypes) {
        // Qt separates filters with ";;". It is added between entries only, so one entry gives no
        // separator and an empty list gives an empty filter.
        if (!out.empty()) out += ";;";
        out += ui_text(label) + " (" + patterns + ")";
    }
    return out;
}

// Qt returns an empty string on cancel and a handler returns nothing; value_or turns both into an
// empty path. initialdir is not part of the request, so a handler does not see it.
std::string askopenfilename(QWidget* parent, const std::string& title, const FileTypes& filetypes,
                            const std::string& initialdir) {
    const DialogRequest request{DialogKind::open_file, ui_text(title), {}, file_filter(filetypes)};
    return run_dialog(request, [&]() -> std::optional<std::string> {
               return ss(QFileDialog::getOpenFileName(parent, qs(request.title), qs(initialdir), qs(request.filter)));
           }).value_or(std::string());
}

// Several paths travel as one text joined by line breaks and are split again below, so a handler
// answers in the same form. "a.csv\nb.csv" gives two paths.
std::vector<std::string> askopenfilenames(QWidget* parent, const std::string& title, const FileTypes& filetypes,
                                          const std::string& initialdir) {
    const DialogRequest request{DialogKind::open_files, ui_text(title), {}, file_filter(filetypes)};
    const auto joined = run_dialog(request, [&]() -> std::optional<std::string> {
        return ss(QFileDialog::getOpenFileNames(parent, qs(request.title), qs(initialdir), qs(request.filter))
                      .join(QChar('\n')));
    });
    std::vector<std::string> paths;
    std::istringstream lines(joined.value_or(std::string()));
    for (std::string line; std::getline(lines, line);) {
        // Dropping empty lines makes a cancelled dialog give an empty list and ignores blank lines
        // in a handler's answer.
        if (!line.empty()) paths.push_back(line);
    }
    return paths;
}

std::string asksaveasfilename(QWidget* parent, const std::string& title, const FileTypes& filetypes,
                              const std::string& initialdir, const std::string& initialfile) {
    std::string start = initialdir;
    // Builds the proposed path: folder "/out" and file "a.csv" give "/out/a.csv", a file alone
    // stays "a.csv", and a folder alone is passed as it is. It travels in the request's prompt, so
    // a handler sees the proposal.
    if (!initialfile.empty()) start = start.empty() ? initialfile : start + "/" + initialfile;
    const DialogRequest request{DialogKind::save_file, ui_text(title), start, file_filter(filetypes)};
    return run_dialog(request, [&]() -> std::optional<std::string> {
               return ss(QFileDialog::getSaveFileName(parent, qs(request.title), qs(request.prompt), qs(request.filter)));
           }).value_or(std::string());
}

std::string askdirectory(QWidget* parent, const std::string& title, const std::string& initialdir) {
    const DialogRequest request{DialogKind::choose_folder, ui_text(title), {}, {}};
    return run_dialog(request, [&]() -> std::optional<std::string> {
               return ss(QFileDialog::getExistingDirectory(parent, qs(request.title), qs(initialdir)));
           }).value_or(std::string());
}

namespace {

// QInputDialog's prompt label would render rich text; ours shows plain text.
std::optional<QString> run_input_dialog(QWidget* parent, const DialogRequest& request, QInputDialog::InputMode mode,
                                        const QString& initial) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(qs(request.title));
    dialog.setInputMode(mode);
    dialog.setLabelText(qs(request.prompt));
    // Runs after setLabelText, so that the prompt label exists and is found among the children.
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    dialog.setOkButtonText(qs(ui_text("Tamam")));
    dialog.setCancelButtonText(qs(ui_text("İptal")));
    if (mode == QInputDialog::TextInput) dialog.setTextValue(initial);
    // Qt's spin boxes start with a narrow range from 0 to about 99, so it is widened here. Typed
    // integers are still limited to the range of int, although askinteger returns a long long.
    if (mode == QInputDialog::IntInput) dialog.setIntRange(INT_MIN, INT_MAX);
    if (mode == QInputDialog::DoubleInput) {
        dialog.setDoubleRange(-1e300, 1e300);
        // Sets how many digits after the decimal point the field accepts; Qt's default is two.
        dialog.setDoubleDecimals(6);
    }
    // Cancel gives nothing, which stays distinct from an accepted but empty text.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (mode == QInputDialog::IntInput) return QString::number(dialog.intValue());
    // Seventeen significant digits are enough to give back the same double when parsed: 0.1
    // becomes "0.10000000000000001". QString::number writes a decimal point whatever the system's
    // locale.
    if (mode == QInputDialog::DoubleInput) return QString::number(dialog.doubleValue(), 'g', 17);
    return dialog.textValue();
}

}  // namespace

// An accepted empty field gives an empty string, a cancelled dialog gives nothing; callers must
// not treat the two as the same.
std::optional<std::string> askstring(QWidget* parent, const std::string& title, const std::string& prompt,
                                     const std::string& initialvalue) {
    const DialogRequest request{DialogKind::ask_string, ui_text(title), ui_text(prompt), {}};
    return run_dialog(request, [&]() -> std::optional<std::string> {
        const auto text = run_input_dialog(parent, request, QInputDialog::TextInput, qs(initialvalue));
        if (!text) return std::nullopt;
        return ss(*text);
    });
}

std::optional<long long> askinteger(QWidget* parent, const std::string& title, const std::string& prompt) {
    const DialogRequest request{DialogKind::ask_integer, ui_text(title), ui_text(prompt), {}};
    const auto typed = run_dialog(request, [&]() -> std::optional<std::string> {
        const auto text = run_input_dialog(parent, request, QInputDialog::IntInput, {});
        if (!text) return std::nullopt;
        return ss(*text);
    });
    if (!typed) return std::nullopt;
    // Typed numbers and handler answers both arrive as text and go through the same parser, so a
    // handler can stand in for the dialog with a string such as "42".
    return parse_int(*typed);
}

std::optional<double> askfloat(QWidget* parent, const std::string& title, const std::string& prompt) {
    const DialogRequest request{DialogKind::ask_float, ui_text(title), ui_text(prompt), {}};
    const auto typed = run_dialog(request, [&]() -> std::optional<std::string> {
        const auto text = run_input_dialog(parent, request, QInputDialog::DoubleInput, {});
        if (!text) return std::nullopt;
        return ss(*text);
    });
    // Cancel is sorted out before parsing, so parse_double only receives text that was really
    // given.
    if (!typed) return std::nullopt;
    return parse_double(*typed);
}

}  // namespace tessellor
