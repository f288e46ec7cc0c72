/*
 * Asks the user for a new text and waits for the answer, in one of two forms chosen by multi_line.
 * The one-line form is left to askstring; the other builds its own dialog and hands it to
 * run_dialog together with a request that describes it.
 */
#include "desktop/workbook/preview_cell_editor.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessellor {
namespace {

std::optional<std::string> ask_in_several_lines(QWidget* parent, const std::string& prompt, const std::string& current) {
    // The dialog can live on the stack because exec() blocks until it closes; its child widgets
    // are destroyed with it.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("previewCellEditor"));
    dialog.setWindowTitle(qs(ui_text(PREVIEW_EDIT_TITLE)));
    dialog.setModal(true);
    dialog.resize(PREVIEW_EDIT_WIDTH, PREVIEW_EDIT_HEIGHT);

    auto* layout = new QVBoxLayout(&dialog);
    auto* title = new QLabel(qs(prompt), &dialog);
    // Without this, a field title that contains markup would be rendered as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setFont(tl_font(10, true));
    layout->addWidget(title);

    auto* area = new QPlainTextEdit(&dialog);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks even inside a long word, so no line needs sideways scrolling. The wrapping is visual
    // only: toPlainText adds no line breaks for it.
    area->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    area->setFont(tl_font(10));
    area->setPlainText(qs(current));
    layout->addWidget(area, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* save = new QPushButton(button_text(ui_text("common.save")), &dialog);
    save->setObjectName(QStringLiteral("previewEditSave"));
    set_widget_style(save, "Primary.TButton");
    auto* cancel = new QPushButton(button_text(ui_text("common.cancel")), &dialog);
    cancel->setObjectName(QStringLiteral("previewEditCancel"));
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    QObject::connect(save, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Typing can start at once. Return in the text area begins a new line and does not save.
    area->setFocus();
    // Escape and the window's own close button count as rejection too. A text that was emptied and
    // saved comes back as an empty string, not as nullopt, so clearing a field differs from
    // cancelling.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ss(area->toPlainText());
}

}  // namespace

std::optional<std::string> ask_preview_edit(QWidget* parent, const std::string& prompt, const std::string& current,
                                            bool multi_line) {
    if (!multi_line) return askstring(parent, PREVIEW_EDIT_TITLE, prompt, current);
    const DialogRequest request{DialogKind::ask_text, ui_text(PREVIEW_EDIT_TITLE), prompt, {}};
    return run_dialog(request, [&] { return ask_in_several_lines(parent, prompt, current); });
}

std::optional<std::string> _ask_preview_edit(ManagerApp& app, QWidget* parent, const std::string& prompt,
                                             const std::string& current, bool multi_line) {
    // A null parent is replaced only here; ask_preview_edit passes its parent on as given.
    return ask_preview_edit(parent ? parent : &app, prompt, current, multi_line);
}

}  // namespace tessellor
