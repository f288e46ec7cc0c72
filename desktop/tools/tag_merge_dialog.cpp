/*
 * Asks for the tag that a source tag is merged into, in a modal window with a fixed list of
 * choices. choose_merge_target runs the dialog and reads the choice while the dialog still exists.
 * The box shows display texts while targets_ keeps the tags themselves in the same order, so the
 * box's index leads back to the exact tag.
 */
#include "desktop/tools/tag_merge_dialog.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessellor {

TagMergeDialog::TagMergeDialog(const std::string& source, const std::vector<std::string>& targets, QWidget* parent)
    : QDialog(parent), targets_(targets) {
    setObjectName("tagMerge");
    setWindowTitle(qs(ui_text("tags.center.merge")));
    setModal(true);
    setFixedSize(500, 180);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    column->addWidget(text_label(this, ui_text("tags.center.merge_prompt", {{"tag", source}}), TL_TEXT, nullptr, 10,
                                 true, 460));
    target_combo = new QComboBox(this);
    target_combo->setObjectName("tagMergeTarget");
    target_combo->setEditable(false);
    // Item order must stay that of targets_, because chosen_target uses the box's index on that
    // vector.
    for (const auto& tag : targets_) target_combo->addItem(qs(tag));
    // With no targets the index is -1, which chosen_target turns into an empty string.
    target_combo->setCurrentIndex(targets_.empty() ? -1 : 0);
    column->addWidget(target_combo);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    merge_btn = make_button(this, "tags.center.merge", [this] { accept(); }, "Primary.TButton");
    merge_btn->setObjectName("tagMergeConfirm");
    cancel_btn = make_button(this, "common.cancel", [this] { reject(); });
    buttons->addWidget(merge_btn);
    buttons->addWidget(cancel_btn);
    column->addLayout(buttons);
}

// Returns the stored tag rather than the box's text, so nothing depends on converting it back from
// Qt text.
std::string TagMergeDialog::chosen_target() const {
    const int at = target_combo->currentIndex();
    return at >= 0 && at < static_cast<int>(targets_.size()) ? targets_[static_cast<std::size_t>(at)] : std::string();
}

std::optional<std::string> choose_merge_target(ManagerApp& app, const std::string& source,
                                               const std::vector<std::string>& targets) {
    TagMergeDialog dialog(source, targets, &app);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::string target = dialog.chosen_target();
    // Confirming with no targets gives an empty choice, which the caller sees as a cancel.
    if (target.empty()) return std::nullopt;
    return target;
}

}  // namespace tessellor
