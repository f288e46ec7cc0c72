/*
 * Creates Qt widgets with their texts already passed through ui_text. Captions of buttons, check
 * boxes, frames and tabs also go through button_text, while labels, headings and combo items do
 * not. A combo box can be tied to a TextVar in both directions: the variable updates the box with
 * signals blocked, and the box writes back only a text that differs, so neither side keeps
 * answering the other.
 */
#include "desktop/shell/i18n_widgets.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/tooltips.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace tessellor {

QLabel* make_label(QWidget* parent, const std::string& text) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(qs(ui_text(text)));
    return label;
}

QPushButton* make_button(QWidget* parent, const std::string& text, std::function<void()> command,
                         const std::string& style) {
    auto* button = new QPushButton(button_text(ui_text(text)), parent);
    button->setProperty(BUTTON_SOURCE_PROPERTY, qs(text));  // its hover hint reads the Turkish text
    if (!style.empty()) set_widget_style(button, style);
    // Without a command the button stays unconnected; otherwise the click runs the guarded form of
    // it.
    if (command) QObject::connect(button, &QPushButton::clicked, button, guard_callback(parent, "Hata", std::move(command)));
    return button;
}

QCheckBox* make_checkbutton(QWidget* parent, const std::string& text) {
    return new QCheckBox(button_text(ui_text(text)), parent);
}

QGroupBox* make_label_frame(QWidget* parent, const std::string& text, const std::string& style) {
    auto* frame = new QGroupBox(button_text(ui_text(text)), parent);
    if (!style.empty()) set_widget_style(frame, style);
    return frame;
}

int add_tab(QTabWidget* notebook, QWidget* page, const std::string& text) {
    return notebook->addTab(page, button_text(ui_text(text)));
}

void set_heading(QTreeWidget* tree, int column, const std::string& text) {
    tree->headerItem()->setText(column, qs(ui_text(text)));
}

void set_heading(QAbstractItemModel* model, int column, const std::string& text) {
    // The result is not looked at: a model that does not support setting header data keeps its
    // heading.
    model->setHeaderData(column, Qt::Horizontal, qs(ui_text(text)));
}

std::vector<std::string> translate_values(const std::vector<std::string>& values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const auto& v : values) out.push_back(ui_text(v));
    return out;
}

void combobox_set_values(QComboBox* combo, const std::vector<std::string>& values) {
    // Read before clear() empties the box. It is matched against the new items as shown, without
    // translating it again.
    const QString current = combo->currentText();
    // Keeps a tied variable from seeing the passing states while the items are replaced.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const auto& v : translate_values(values)) combo->addItem(qs(v));
    const int index = combo->findText(current);
    if (index >= 0) combo->setCurrentIndex(index);
    else if (combo->isEditable()) combo->setEditText(current);
    else combo->setCurrentIndex(-1);
}

QComboBox* make_combobox(QWidget* parent, const std::vector<std::string>& values, TextVar* textvariable,
                         bool readonly) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(!readonly);
    for (const auto& v : translate_values(values)) combo->addItem(qs(v));
    // Qt selects the first item added to an empty box, so the choice is cleared to start with
    // none.
    combo->setCurrentIndex(-1);
    if (!textvariable) return combo;
    // The items are translated, so a source phrase held by the variable must be translated too
    // before findText can match it.
    if (!textvariable->get().empty()) textvariable->set(ui_text(textvariable->get()));
    textvariable->subscribe(combo, [combo](const std::string& value) {
        const QString text = qs(value);
        // Ends the round trip when the change came from the box itself.
        if (combo->currentText() == text) return;
        const QSignalBlocker block(combo);
        // A value that is no item shows as typed text in an editable box and as no choice in a
        // read-only one; the variable keeps it either way.
        const int index = combo->findText(text);
        if (index >= 0) combo->setCurrentIndex(index);
        else if (combo->isEditable()) combo->setEditText(text);
        else combo->setCurrentIndex(-1);
    });
    // The variable is held by plain pointer, so it must outlive the combo box.
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, [textvariable](const QString& text) {
        if (textvariable->get() != ss(text)) textvariable->set(ss(text));
    });
    return combo;
}

}  // namespace tessellor
