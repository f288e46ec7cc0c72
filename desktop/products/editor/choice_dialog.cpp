/*
 * Builds a modal list window from a look and a set of rows, and hands back the ids of the rows the
 * user marked. The constructor lays out the widgets and calls refill(), which fills the list from
 * rows_ through the filter text and runs again on each change of that text. choose() reads the
 * marks from the list into chosen_ and sets accepted_, while cancelling leaves accepted_ false.
 * run_choice_dialog() wraps a whole run and turns accepted_ into a filled or an empty optional.
 */
#include "desktop/products/editor/choice_dialog.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessellor {

ChoiceDialog::ChoiceDialog(QWidget* parent, const ChoiceDialogLook& look, std::vector<ChoiceRow> rows)
    : QDialog(parent), look_(look), rows_(std::move(rows)) {
    setObjectName("productChoiceDialog");
    setWindowTitle(qs(ui_text(look_.title)));
    setModal(true);
    resize(look_.width, look_.height);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    column->addWidget(text_label(this, ui_text(look_.prompt), TL_TEXT, nullptr, 10, true, look_.width - 40));
    if (!look_.note.empty()) column->addWidget(text_label(this, ui_text(look_.note), TL_MUTED, nullptr, 9, false,
                                                          look_.width - 40));
    filter_entry = new QLineEdit(this);
    filter_entry->setObjectName("choiceFilter");
    column->addWidget(filter_entry);
    choice_list = new QListWidget(this);
    choice_list->setObjectName("choiceList");
    choice_list->setSelectionMode(look_.several ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    style_marked_rows(choice_list);
    column->addWidget(choice_list, 1);

    auto* buttons = new QHBoxLayout;
    if (!look_.clear_text.empty()) {
        // Sets the empty choice directly and does not go through choose(), so it closes the window
        // even when accept_empty is false and rows are marked.
        clear_button = make_button(this, look_.clear_text, [this] {
            chosen_.clear();
            accepted_ = true;
            accept();
        });
        clear_button->setObjectName("choiceClear");
        buttons->addWidget(clear_button);
    }
    buttons->addStretch(1);
    accept_button = make_button(this, look_.accept_text, [this] { choose(); }, "Primary.TButton");
    accept_button->setObjectName("choiceAccept");
    // Return in the filter presses this button, not the first one of the row.
    accept_button->setDefault(true);
    cancel_button = make_button(this, "İptal", [this] { reject(); });
    cancel_button->setObjectName("choiceCancel");
    buttons->addWidget(accept_button);
    buttons->addWidget(cancel_button);
    column->addLayout(buttons);

    QObject::connect(filter_entry, &QLineEdit::textChanged, this, [this] { refill(); });
    if (look_.double_click_chooses) {
        QObject::connect(choice_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            // In MultiSelection mode the clicks of a double click also toggle the row, and other
            // rows may be marked. Clearing first and marking this row makes the result exactly the
            // row under the pointer.
            choice_list->clearSelection();
            item->setSelected(true);
            choose();
        });
    }
    refill();
    filter_entry->setFocus();
}

// Rebuilds the list from rows_, so marks do not survive a change of the filter. The filter is
// normalized like the rows, and an empty key lets each row through.
void ChoiceDialog::refill() {
    const std::string wanted = normalize_label(ss(filter_entry->text()));
    choice_list->clear();
    for (const auto& row : rows_) {
        if (!wanted.empty() && normalize_label(row.text).find(wanted) == std::string::npos &&
            normalize_label(row.extra_key).find(wanted) == std::string::npos) {
            continue;
        }
        // Passing the list as parent appends the item and gives the list its ownership; clear()
        // deletes it.
        auto* item = new QListWidgetItem(qs(row.text), choice_list);
        // The id travels with the item, since row numbers in the filtered list do not match the
        // indexes of rows_.
        item->setData(Qt::UserRole, qs(row.id));
    }
}

std::vector<std::string> ChoiceDialog::shown_ids() const {
    std::vector<std::string> ids;
    for (int i = 0; i < choice_list->count(); ++i) ids.push_back(ss(choice_list->item(i)->data(Qt::UserRole).toString()));
    return ids;
}

// Collects the marks from the rows shown now, in list order.
void ChoiceDialog::choose() {
    std::vector<std::string> marked;
    for (int i = 0; i < choice_list->count(); ++i) {
        const QListWidgetItem* item = choice_list->item(i);
        if (item->isSelected()) marked.push_back(ss(item->data(Qt::UserRole).toString()));
    }
    // Returning here leaves the window open with chosen_ and accepted_ untouched.
    if (marked.empty() && !look_.accept_empty) return;
    chosen_ = std::move(marked);
    accepted_ = true;
    accept();
}

// %1 is the brand blue, %2 the card colour and %3 the text colour: a marked row gets a blue
// background with its text in the card colour.
void style_marked_rows(QListWidget* list) {
    list->setStyleSheet(QStringLiteral("QListWidget::item { padding: 5px 4px; border: 0; background: %2; color: %3; }"
                                       "QListWidget::item:selected { background: %1; color: %2; }")
                            .arg(TL_BRAND_BLUE, TL_CARD, TL_TEXT));
}

std::optional<std::vector<std::string>> run_choice_dialog(QWidget* parent, const ChoiceDialogLook& look,
                                                          std::vector<ChoiceRow> rows) {
    // exec() runs its own event loop, in which the parent can be destroyed and take the dialog
    // with it. The QPointer then reads null, and the run counts as closed without a choice.
    QPointer<ChoiceDialog> dialog = new ChoiceDialog(parent, look, std::move(rows));
    dialog->exec();
    if (!dialog) return std::nullopt;
    std::optional<std::vector<std::string>> chosen;
    // Tests the flag, not the ids: the clear button yields an empty vector, cancelling yields
    // nullopt.
    if (dialog->accepted_choice()) chosen = dialog->chosen_ids();
    delete dialog.data();
    return chosen;
}

}  // namespace tessellor
