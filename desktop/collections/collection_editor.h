#pragma once
// The collection editor form beside the list: the fields of the open
// collection, the smart-rule editor and the editor's buttons. The widget
// holds the form and its rule state; opening, staging and previewing are the
// centre's functions (collections_centre.h), which read the form through values().

#include "catalog_core/base/json_io.h"
#include "catalog_core/collections/collection_form.h"
#include "catalog_core/collections/rule_choices.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace tessellor {

class ManagerApp;

class CollectionEditor : public QWidget {
    Q_OBJECT
public:
    CollectionEditor(ManagerApp& app, QWidget* parent);

    // Fills the form from the shown record (rules, flags as given) and takes
    // the snapshot the next staging compares with.
    void fill(const json::object& shown, bool rules_dirty, bool image_apply);
    // No open collection: empty fields, the staging button disabled.
    void clear_form();
    // The form as it stands.
    CollectionFormValues values() const;
    const CollectionFormValues& loaded_values() const { return loaded_values_; }
    bool rules_dirty() const { return rules_dirty_; }
    bool rules_touched() const { return rules_touched_; }
    bool loading() const { return loading_; }
    // The form was staged: what it shows now is what the pending entry holds,
    // so later edits are measured from here.
    void mark_staged();

    // The rule editor (window thread).
    void set_rule_editor_state(bool enabled);
    void refresh_rule_tree();
    void on_rule_select();
    void on_rule_column_changed();
    void mark_rules_dirty();
    void upsert_rule();
    void delete_rule();
    void update_seo_counter();
    void toggle_advanced();

    // Widgets, named as the form's fields.
    QLabel* type_lbl = nullptr;
    QLineEdit* title_entry = nullptr;
    QLineEdit* handle_entry = nullptr;
    QLineEdit* seo_title_entry = nullptr;
    QComboBox* sort_combo = nullptr;
    QLabel* count_lbl = nullptr;
    QLabel* score_lbl = nullptr;
    QLineEdit* image_url_entry = nullptr;
    QCheckBox* image_apply_check = nullptr;
    QCheckBox* advanced_check = nullptr;
    QWidget* advanced_row = nullptr;
    QLineEdit* template_entry = nullptr;
    QPlainTextEdit* desc_text = nullptr;
    QPlainTextEdit* seo_desc_text = nullptr;
    QLabel* seo_count_lbl = nullptr;
    QComboBox* match_combo = nullptr;
    QLabel* rule_note = nullptr;
    QTreeWidget* rule_tree = nullptr;
    QComboBox* rule_column_combo = nullptr;
    QComboBox* rule_relation_combo = nullptr;
    QLineEdit* rule_condition_entry = nullptr;
    QPushButton* rule_upsert_btn = nullptr;
    QPushButton* rule_delete_btn = nullptr;
    QPushButton* preview_btn = nullptr;
    QPushButton* save_btn = nullptr;
    QPushButton* reload_btn = nullptr;

private:
    void build();
    void set_sort_choice(const std::string& sort_order);
    void fill_labels(const json::object& shown);
    int selected_rule() const;

    ManagerApp& app_;
    json::array rules_working_;
    bool rules_dirty_ = false;
    bool rules_touched_ = false;
    bool loading_ = false;
    bool rule_editor_enabled_ = false;
    CollectionFormValues loaded_values_;
    RuleChoices column_choices_;
    RuleChoices relation_choices_;
    QTimer* seo_timer_ = nullptr;
};

}  // namespace tessellor
