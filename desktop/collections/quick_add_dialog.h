#pragma once
// Quick add of a collection: a small modal dialog that stages a manual or an
// automated (one starting rule) collection to create.

#include "catalog_core/collections/rule_choices.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessellor {

class ManagerApp;

class QuickAddDialog : public QDialog {
    Q_OBJECT
public:
    QuickAddDialog(ManagerApp& app, QWidget* parent);

    // The dialog's operations (window thread).
    void refresh_example();
    void on_column_changed();
    void on_type_changed();
    // Stages the create entry and closes the dialog; false (the dialog stays) when refused.
    bool create();

    QLineEdit* name_entry = nullptr;
    QComboBox* type_combo = nullptr;
    QGroupBox* rule_group = nullptr;
    QComboBox* column_combo = nullptr;
    QComboBox* relation_combo = nullptr;
    QLineEdit* value_entry = nullptr;
    QLabel* example_label = nullptr;
    QPushButton* add_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

private:
    bool automated() const;

    ManagerApp& app_;
    RuleChoices columns_;
    RuleChoices relations_;
};

// Opens the dialog (modal, not waiting); the dialog deletes itself when closed.
QuickAddDialog* open_quick_add_dialog(ManagerApp& app);

}  // namespace tessellor
