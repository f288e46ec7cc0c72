#pragma once
// The cleaner's value dialog: the target of a vendor, product-type or tag
// finding, chosen from the finding's written forms or typed.

#include "catalog_core/cleaner/cleaner_finding.h"

#include <QDialog>

#include <optional>
#include <string>

class QComboBox;
class QPushButton;

namespace tessellor {

class CleanerValueDialog : public QDialog {
public:
    // current: the target value shown so far (may be empty).
    CleanerValueDialog(QWidget* owner, const CleanerFinding& finding, const std::string& current);

    // The value the box starts with: the current target, else the canonical
    // form, else the first written form, else empty; white space cleaned.
    static std::string initial_value(const CleanerFinding& finding, const std::string& current);
    // The box's text with white space runs collapsed and trimmed.
    std::string chosen_text() const;

    QComboBox* value_box = nullptr;
    QPushButton* use_button = nullptr;
    QPushButton* cancel_button = nullptr;
};

}  // namespace tessellor
