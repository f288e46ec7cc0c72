/*
 * Asks for the value a finding should get, in a modal dialog with an editable list. The finding's
 * variants fill the list, initial_value picks the text it opens with, and chosen_text reads the
 * box back through the same cleaning. Accepting doesn't test the text, so the caller has to judge
 * what chosen_text returns.
 */
#include "desktop/tools/cleaner_value_dialog.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/cleaner/cleaner_page_texts.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessellor {

CleanerValueDialog::CleanerValueDialog(QWidget* owner, const CleanerFinding& finding, const std::string& current)
    : QDialog(owner) {
    setObjectName("cleanerValueDialog");
    setWindowTitle(qs(ui_text("cleaner.choose.title")));
    setModal(true);
    resize(520, 220);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(8);
    column->addWidget(text_label(this, _cleaner_list_title(finding), TL_TEXT, nullptr, 11, true, 470));
    column->addWidget(text_label(this, ui_text("cleaner.choose.explain"), TL_MUTED, nullptr, 9, false, 470));

    value_box = new QComboBox(this);
    value_box->setObjectName("cleanerValueBox");
    value_box->setEditable(true);
    // Typed text stays in the edit field; pressing Enter doesn't add it to the variants.
    value_box->setInsertPolicy(QComboBox::NoInsert);
    for (const auto& variant : finding.variants) value_box->addItem(qs(variant));
    // Must follow the loop: the first item added to an empty combo box becomes current and would
    // replace this text.
    value_box->setEditText(qs(initial_value(finding, current)));
    column->addWidget(value_box);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_button = make_button(this, "İptal", [this] { reject(); });
    cancel_button->setObjectName("cleanerValueCancel");
    use_button = make_button(this, "cleaner.choose.use", [this] { accept(); }, "Primary.TButton");
    use_button->setObjectName("cleanerValueUse");
    // Enter accepts the dialog.
    use_button->setDefault(true);
    buttons->addWidget(cancel_button);
    buttons->addWidget(use_button);
    column->addLayout(buttons);
    value_box->setFocus();
}

// Takes the first text that is not empty after cleaning: current, then the canonical value, then
// the first variant. If current cleans to nothing and canonical is "Red", the box opens with
// "Red". Without variants the last step gives an empty string.
std::string CleanerValueDialog::initial_value(const CleanerFinding& finding, const std::string& current) {
    for (const std::string* candidate : {&current, &finding.canonical}) {
        std::string cleaned = clean_visible_text(*candidate);
        if (!cleaned.empty()) return cleaned;
    }
    return finding.variants.empty() ? std::string() : clean_visible_text(finding.variants.front());
}

std::string CleanerValueDialog::chosen_text() const { return clean_visible_text(ss(value_box->currentText())); }

}  // namespace tessellor
