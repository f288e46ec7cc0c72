/*
 * Runs a form that turns a name, a type and, for the automated type, one starting rule into an
 * entry of the app's pending collections. The chosen field decides which relations are offered,
 * and field, relation and value together feed an example text. Adding checks the shop, the name
 * and the rule in that order, and only then stages the entry, refreshes the pending display and
 * the list, and closes the dialog.
 */
#include "desktop/collections/quick_add_dialog.h"

#include "catalog_core/collections/collection_entries.h"
#include "catalog_core/collections/collection_labels.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/unicode_text.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/store/tenant_guards.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessellor {
namespace {

constexpr const char* MANUAL_EXAMPLE = "Manuel koleksiyonda ürünleri Shopify'da sen eklersin.";

void fill_combo(QComboBox* combo, const RuleChoices& choices) {
    combo->clear();
    for (const auto& c : choices) combo->addItem(qs(c.label));
    // A combo box selects its first item by itself when filled from empty, so the selection is
    // cleared here and the caller decides what is chosen.
    combo->setCurrentIndex(-1);
}

// An unknown label makes findText return -1, which leaves the combo with no selection.
void choose(QComboBox* combo, const std::string& label) { combo->setCurrentIndex(combo->findText(qs(label))); }

}  // namespace

QuickAddDialog::QuickAddDialog(ManagerApp& app, QWidget* parent) : QDialog(parent), app_(app) {
    setObjectName("quickAddDialog");
    setWindowTitle(qs(ui_text("Hızlı Koleksiyon Ekle")));
    setWindowModality(Qt::ApplicationModal);
    resize(560, 430);
    const auto guarded = [this](std::function<void()> fn) { return guard_callback(this, "Hata", std::move(fn)); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(6);
    fields->addWidget(make_label(this, "Koleksiyon adı"), 0, 0);
    name_entry = new QLineEdit(this);
    name_entry->setObjectName("quickAddName");
    fields->addWidget(name_entry, 0, 1);
    fields->addWidget(text_label(this, ui_text("Örnek: Kalıcı Ojeler, Base Coat, X Markası"), "#666666", nullptr, 9), 1, 1);
    fields->addWidget(make_label(this, "Tip"), 2, 0);
    type_combo = make_combobox(this, {"Manuel", "Otomatik"});
    type_combo->setObjectName("quickAddType");
    type_combo->setCurrentIndex(0);
    // activated fires only for a choice made by the user, not for setCurrentIndex, so code that
    // selects an item must call the matching handler itself, as the end of the constructor does.
    QObject::connect(type_combo, &QComboBox::activated, this, guarded([this] { on_type_changed(); }));
    fields->addWidget(type_combo, 2, 1);
    fields->setColumnStretch(1, 1);
    column->addLayout(fields);

    rule_group = make_label_frame(this, "Otomatik ise başlangıç koşulu");
    auto* grid = new QGridLayout(rule_group);
    grid->setHorizontalSpacing(8);
    grid->addWidget(make_label(rule_group, "Alan"), 0, 0);
    column_combo = new QComboBox(rule_group);
    column_combo->setObjectName("quickAddColumn");
    QObject::connect(column_combo, &QComboBox::activated, this, guarded([this] { on_column_changed(); }));
    grid->addWidget(column_combo, 0, 1);
    grid->addWidget(make_label(rule_group, "Kural"), 1, 0);
    relation_combo = new QComboBox(rule_group);
    relation_combo->setObjectName("quickAddRelation");
    QObject::connect(relation_combo, &QComboBox::activated, this, guarded([this] { refresh_example(); }));
    grid->addWidget(relation_combo, 1, 1);
    grid->addWidget(make_label(rule_group, "Değer"), 2, 0);
    value_entry = new QLineEdit(rule_group);
    value_entry->setObjectName("quickAddValue");
    QObject::connect(value_entry, &QLineEdit::textChanged, this, guarded([this] { refresh_example(); }));
    grid->addWidget(value_entry, 2, 1);
    example_label = text_label(rule_group, "", "#666666", nullptr, 9, false, 440);
    example_label->setObjectName("quickAddExample");
    example_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(example_label, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    column->addWidget(rule_group);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_btn = make_button(this, "common.cancel", [this] { close(); });
    add_btn = make_button(this, "Bekleyenlere Ekle", guarded([this] { create(); }), "Primary.TButton");
    add_btn->setObjectName("quickAddCreate");
    buttons->addWidget(cancel_btn);
    buttons->addWidget(add_btn);
    column->addLayout(buttons);

    // The choices are kept as a member because the combo holds labels only; create() and
    // on_column_changed() look the key up again by label.
    columns_ = rule_column_choices(app_.rule_schema);
    fill_combo(column_combo, columns_);
    // Without any field both rule combos stay empty, and create() then refuses an automated
    // collection while a manual one still works.
    if (!columns_.empty()) {
        column_combo->setCurrentIndex(0);
        on_column_changed();
    }
    // Comes last because it touches the rule group and the example label, which must exist by now;
    // the type starts at "Manuel", so the group starts hidden.
    on_type_changed();
}

// Compares the canonical phrase rather than the shown text, so the test does not hang on the
// wording displayed in the combo.
bool QuickAddDialog::automated() const { return canonical_ui_text(ss(type_combo->currentText())) == "Otomatik"; }

void QuickAddDialog::refresh_example() {
    if (!automated()) {
        example_label->setText(qs(ui_text(MANUAL_EXAMPLE)));
        return;
    }
    std::string column = ss(column_combo->currentText());
    std::string relation = ss(relation_combo->currentText());
    std::string value = text::trim_space(ss(value_entry->text()));
    // Blank parts are filled with sample words, so an untouched value with field "Etiket" and
    // relation "eşittir" reads "Etiket • eşittir • Kalıcı Oje". The samples go into the text only,
    // never into the entry.
    if (column.empty()) column = ui_text("Etiket");
    if (relation.empty()) relation = ui_text("eşittir");
    if (value.empty()) value = ui_text("Kalıcı Oje");
    example_label->setText(qs(ui_text("Örnek: {column} • {relation} • {value} → Bu koşula uyan ürünler otomatik eklenir.",
                                      {{"column", column}, {"relation", relation}, {"value", value}})));
}

void QuickAddDialog::on_column_changed() {
    const std::string rule_type = choice_key_for_label(columns_, ss(column_combo->currentText()));
    // The relations depend on the field, so the member and the combo are replaced together;
    // create() searches relations_ for the label shown in the combo. A relation picked earlier is
    // lost when the field changes.
    relations_ = rule_relation_choices(app_.rule_schema, rule_type);
    fill_combo(relation_combo, relations_);
    if (!relations_.empty()) {
        const std::string relation = default_rule_relation(app_.rule_schema, rule_type);
        const std::string label = choice_label_for_key(relations_, relation);
        // When the default relation is not among the choices its label is empty, and the first
        // choice is taken so that a relation is still selected.
        choose(relation_combo, label.empty() ? relations_.front().label : label);
    }
    refresh_example();
}

void QuickAddDialog::on_type_changed() {
    rule_group->setVisible(automated());
    refresh_example();
}

// Each refusal returns before anything is written to the pending map, so a failed attempt leaves
// no trace and the typed values stay for another try.
bool QuickAddDialog::create() {
    if (_authenticated_shop_for_app(app_).empty()) {
        _require_verified_shop_for_change(app_, this);
        return false;
    }
    const std::string title = text::trim_space(ss(name_entry->text()));
    if (title.empty()) {
        showwarning(this, "Koleksiyon", "Koleksiyon adı boş olamaz.");
        return false;
    }
    // Stays empty for a manual collection, even if rule fields were filled before the type was
    // switched back.
    std::optional<QuickAddRule> rule;
    if (automated()) {
        QuickAddRule r;
        r.column_label = ss(column_combo->currentText());
        r.relation_label = ss(relation_combo->currentText());
        r.column = r.column_label.empty() ? std::string() : choice_key_for_label(columns_, r.column_label);
        r.relation = r.relation_label.empty() ? std::string() : choice_key_for_label(relations_, r.relation_label);
        r.condition = text::trim_space(ss(value_entry->text()));
        // A blank value passes only for a relation that takes none; a missing field or relation is
        // refused in any case.
        if (r.column.empty() || r.relation.empty() || (r.condition.empty() && !relation_takes_no_value(r.relation))) {
            showwarning(this, "Koleksiyon", "Otomatik koleksiyon için alan, kural ve değer seçin.");
            return false;
        }
        rule = std::move(r);
    }
    const std::string key = new_collection_pending_key();
    // The same key names the map slot and is handed to the entry, so the two must stay equal.
    app_.collection_pending[key] = quick_add_collection_entry(key, title, rule);
    _update_pending_collection_ui(app_);
    refresh_collection_list(app_);
    // With WA_DeleteOnClose the deletion is deferred to the event loop, so members can still be
    // read below. The notice takes the app window as parent because this dialog is already hidden.
    close();
    showinfo(&app_, "Hazır", ui_text("runtime.collection_staged", {{"title", title}}));
    return true;
}

// show() returns at once, so the caller gets the dialog while it is still open and must not use
// the pointer after it closes.
QuickAddDialog* open_quick_add_dialog(ManagerApp& app) {
    auto* dialog = new QuickAddDialog(app, &app);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

void quick_add_collection(ManagerApp& app) { open_quick_add_dialog(app); }

}  // namespace tessellor
