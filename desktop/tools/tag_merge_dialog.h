#pragma once
// The tags centre's merge window: the target tag chosen from the other tags.

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;

namespace tessellor {

class ManagerApp;

class TagMergeDialog : public QDialog {
    Q_OBJECT
public:
    // targets: every other tag, in the order shown; the first is preselected.
    TagMergeDialog(const std::string& source, const std::vector<std::string>& targets, QWidget* parent);
    std::string chosen_target() const;

    QComboBox* target_combo = nullptr;
    QPushButton* merge_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

private:
    std::vector<std::string> targets_;
};

// Opens the window over the main window and waits: the chosen target, or
// nothing when cancelled or closed.
std::optional<std::string> choose_merge_target(ManagerApp& app, const std::string& source,
                                               const std::vector<std::string>& targets);

}  // namespace tessellor
