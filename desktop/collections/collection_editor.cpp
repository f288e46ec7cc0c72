// The collection editor form and its smart-rule editor.
#include "desktop/collections/collection_editor.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/base/json_access.h"
#include "catalog_core/collections/collection_completeness.h"
#include "catalog_core/collections/collection_labels.h"
#include "catalog_core/collections/collection_text.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "catalog_core/text/unicode_text.h"
#include "desktop/collections/collections_centre.h"
#include "desktop/shell/column_fit.h"
#include "desktop/shell/form_widgets.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

namespace tessellor {
namespace {

// Holds the rule's index in rules_working_. The row number cannot serve, because refresh_rule_tree
// skips entries that are not objects: with such an entry in the middle of three, rows 0 and 1
// carry the indexes 0 and 2.
constexpr int RULE_INDEX_ROLE = Qt::UserRole + 1;

// Leaves nothing selected, so a caller that wants a choice shown has to set it afterwards. The
// blocker keeps the clearing and refilling from reaching connected handlers.
void set_choices(QComboBox* combo, const RuleChoices& choices) {
    const QSignalBlocker block(combo);
    combo->clear();
    for (const auto& c : choices) combo->addItem(qs(c.label));
    combo->setCurrentIndex(-1);
}

std::string text_of(const QLineEdit* entry) { return ss(entry->text()); }
std::string text_of(const QComboBox* combo) { return ss(combo->currentText()); }
std::string text_of(const QPlainTextEdit* box) { return ss(box->toPlainText()); }

std::string score_text(const json::object& record) {
    const CollectionCompleteness result = collection_completeness(record);
    std::string text = ui_text("Doluluk:") + " " + std::to_string(result.score) + "/100";
    if (result.missing.empty()) return text + ui_text("  •  Tam");
    text += ui_text("  •  Eksik: ");
    // At most four missing fields are named: with six, the first four are followed by "…", while
    // exactly four get no ellipsis.
    for (std::size_t i = 0; i < result.missing.size() && i < 4; ++i) {
        if (i) text += ", ";
        text += ui_text(result.missing[i]);
    }
    if (result.missing.size() > 4) text += "…";
    return text;
}

}  // namespace

// build must come first, because clear_form writes to the widgets it makes. clear_form also takes
// the first loaded_values_ snapshot, so the form starts out unchanged.
CollectionEditor::CollectionEditor(ManagerApp& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName("collectionEditor");
    build();
    clear_form();
}

void CollectionEditor::build() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(0, 0);
    for (int c = 1; c < 4; ++c) grid->setColumnStretch(c, 1);
    // The next free grid line. The last widget of a line advances it with row++, and those before
    // it use row as it stands; a new field has to keep to this or it lands on top of another.
    int row = 0;
    const auto guarded = [this](std::function<void()> fn) { return guard_command(app_, "Hata", std::move(fn)); };

    grid->addWidget(text_label(this, ui_text("Koleksiyon Düzenleyici"), TL_TEXT, nullptr, 16, true), row++, 0, 1, 4);
    type_lbl = text_label(this, "", TL_MUTED, nullptr, 9, true);
    type_lbl->setObjectName("collectionTypeLabel");
    grid->addWidget(type_lbl, row++, 0, 1, 4);

    // Captures row by reference, so the order of the calls below is the order of the fields on
    // screen.
    const auto entry_row = [&](const char* label, const char* name) {
        grid->addWidget(make_label(this, label), row, 0);
        auto* entry = new QLineEdit(this);
        entry->setObjectName(name);
        grid->addWidget(entry, row++, 1, 1, 3);
        return entry;
    };
    title_entry = entry_row("Koleksiyon adı", "collectionTitle");
    handle_entry = entry_row("URL handle", "collectionHandle");
    seo_title_entry = entry_row("SEO sayfa başlığı", "collectionSeoTitle");

    grid->addWidget(make_label(this, "Ürün sıralama"), row, 0);
    sort_combo = new QComboBox(this);
    sort_combo->setObjectName("collectionSort");
    grid->addWidget(sort_combo, row, 1, 1, 2);
    count_lbl = text_label(this, "", TL_MUTED, nullptr, 9);
    count_lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(count_lbl, row++, 3);

    score_lbl = text_label(this, "", TL_TEXT, nullptr, 10, true, 900);
    score_lbl->setObjectName("collectionScore");
    grid->addWidget(score_lbl, row++, 0, 1, 4);

    grid->addWidget(make_label(this, "Koleksiyon görsel URL"), row, 0);
    image_url_entry = new QLineEdit(this);
    image_url_entry->setObjectName("collectionImageUrl");
    grid->addWidget(image_url_entry, row, 1, 1, 2);
    image_apply_check = make_checkbutton(this, "Koleksiyon görselini değiştir");
    grid->addWidget(image_apply_check, row++, 3);

    advanced_check = make_checkbutton(this, "Gelişmiş alanları göster");
    QObject::connect(advanced_check, &QCheckBox::toggled, this, guarded([this] { toggle_advanced(); }));
    grid->addWidget(advanced_check, row++, 0, 1, 4);
    advanced_row = new QWidget(this);
    auto* advanced = new QGridLayout(advanced_row);
    advanced->setContentsMargins(0, 0, 0, 0);
    advanced->setHorizontalSpacing(8);
    advanced->addWidget(make_label(advanced_row, "Tema şablon suffix"), 0, 0);
    template_entry = new QLineEdit(advanced_row);
    template_entry->setObjectName("collectionTemplate");
    advanced->addWidget(template_entry, 0, 1);
    advanced->addWidget(text_label(advanced_row, ui_text("Yalnız özel tema şablonu kullanan koleksiyonlarda gerekir."),
                                   "#666666", nullptr, 9),
                        1, 1);
    advanced->setColumnStretch(1, 1);
    // Hidden to match the unchecked box. The template field inside is filled by fill and read by
    // values whether it is visible or not.
    advanced_row->setVisible(false);
    grid->addWidget(advanced_row, row++, 0, 1, 4);

    grid->addWidget(make_label(this, "Koleksiyon açıklaması"), row, 0, Qt::AlignTop);
    desc_text = multi_line_text(this, 7);
    desc_text->setObjectName("collectionDescription");
    grid->addWidget(desc_text, row++, 1, 1, 3);
    grid->addWidget(make_label(this, "SEO meta açıklaması"), row, 0, Qt::AlignTop);
    seo_desc_text = multi_line_text(this, 4);
    seo_desc_text->setObjectName("collectionSeoDescription");
    grid->addWidget(seo_desc_text, row++, 1, 1, 3);
    seo_count_lbl = text_label(this, "", TL_MUTED, nullptr, 9);
    seo_count_lbl->setObjectName("collectionSeoCounter");
    grid->addWidget(seo_count_lbl, row++, 0, 1, 4);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(TL_BORDER));
    grid->addWidget(line, row++, 0, 1, 4);

    grid->addWidget(text_label(this, ui_text("Ürünleri otomatik ekleme kuralları"), TL_TEXT, nullptr, 11, true), row++,
                    0, 1, 4);
    grid->addWidget(text_label(this,
                               ui_text("Otomatik koleksiyonsa ürünlerin hangi koşulla buraya geleceğini buradan "
                                       "belirlersin."),
                               "#666666", nullptr, 9, false, 520),
                    row++, 0, 1, 4);

    grid->addWidget(make_label(this, "Koşullardan:"), row, 0);
    match_combo = make_combobox(this, {"Tümü", "Herhangi biri"});
    match_combo->setObjectName("collectionMatch");
    // activated is emitted for a choice made by the user, not for one set by code, so showing a
    // record in fill does not mark its rules as changed. currentIndexChanged would.
    QObject::connect(match_combo, &QComboBox::activated, this, guarded([this] { mark_rules_dirty(); }));
    grid->addWidget(match_combo, row, 1);
    rule_note = text_label(this, "", TL_MUTED, nullptr, 9, false, 380);
    rule_note->setObjectName("collectionRuleNote");
    grid->addWidget(rule_note, row++, 2, 1, 2);

    rule_tree = new QTreeWidget(this);
    rule_tree->setObjectName("collectionRuleTree");
    rule_tree->setColumnCount(3);
    set_heading(rule_tree, 0, "Alan");
    set_heading(rule_tree, 1, "Kural");
    set_heading(rule_tree, 2, "Değer");
    rule_tree->setRootIsDecorated(false);
    rule_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    fit_columns_to_width(rule_tree, {190, 160, 280});
    // Room for the header and six rows, with 4 pixels to spare; a longer rule list scrolls inside
    // the tree instead of stretching the form.
    rule_tree->setFixedHeight(rule_tree->header()->sizeHint().height() + 6 * TREE_ROW_HEIGHT + 4);
    QObject::connect(rule_tree, &QTreeWidget::itemSelectionChanged, this, guarded([this] { on_rule_select(); }));
    grid->addWidget(rule_tree, row++, 0, 1, 4);

    auto* rule_row = new QHBoxLayout;
    rule_row->setSpacing(6);
    rule_column_combo = new QComboBox(this);
    rule_column_combo->setObjectName("collectionRuleColumn");
    // The width follows the minimum contents length set next, not the longest translated choice,
    // so a long label cannot widen the whole editor.
    rule_column_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    rule_column_combo->setMinimumContentsLength(12);
    QObject::connect(rule_column_combo, &QComboBox::activated, this, guarded([this] { on_rule_column_changed(); }));
    rule_relation_combo = new QComboBox(this);
    rule_relation_combo->setObjectName("collectionRuleRelation");
    rule_relation_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    rule_relation_combo->setMinimumContentsLength(9);
    rule_condition_entry = new QLineEdit(this);
    rule_condition_entry->setObjectName("collectionRuleCondition");
    rule_upsert_btn = make_button(this, "Kural Ekle / Güncelle", guarded([this] { upsert_rule(); }));
    rule_delete_btn = make_button(this, "Seçili Kuralı Sil", guarded([this] { delete_rule(); }));
    // The choices and the value on one line, their two buttons below, so the
    // editor fits beside the list.
    rule_row->addWidget(rule_column_combo);
    rule_row->addWidget(rule_relation_combo);
    rule_row->addWidget(rule_condition_entry, 1);
    grid->addLayout(rule_row, row++, 0, 1, 4);
    auto* rule_buttons = new QHBoxLayout;
    rule_buttons->setSpacing(6);
    rule_buttons->addWidget(rule_upsert_btn);
    rule_buttons->addWidget(rule_delete_btn);
    rule_buttons->addStretch(1);
    grid->addLayout(rule_buttons, row++, 0, 1, 4);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    preview_btn = make_button(this, "Değişiklikleri Önizle", guarded([this] { preview_changes(app_); }));
    save_btn = make_button(this, "DEĞİŞİKLİĞİ HAZIRLA", guarded([this] { stage_current_collection(app_); }),
                           "Primary.TButton");
    save_btn->setObjectName("collectionStage");
    reload_btn = make_button(this, "Shopify'dan Yenile", guarded([this] { reload_current_collection(app_); }));
    buttons->addWidget(preview_btn);
    buttons->addWidget(save_btn);
    buttons->addWidget(reload_btn);
    buttons->addStretch(1);
    grid->addLayout(buttons, row++, 0, 1, 4);
}

// The list is rebuilt on each call, with labels translated anew. An empty sort order is shown as
// SORT_MANUAL.
void CollectionEditor::set_sort_choice(const std::string& sort_order) {
    const QSignalBlocker block(sort_combo);
    sort_combo->clear();
    for (const auto& row : COLLECTION_SORT_LABELS) sort_combo->addItem(qs(ui_text(row.label)));
    show_choice(sort_combo, collection_sort_display(sort_order.empty() ? SORT_MANUAL : sort_order));
}

void CollectionEditor::fill_labels(const json::object& shown) {
    const std::string kind = collection_has_rule_set(shown) ? "OTOMATİK" : "MANUEL";
    type_lbl->setText(qs(ui_text(kind) + ui_text(" KOLEKSİYON • ID: ") + json::get_string(shown, "legacyResourceId")));
    count_lbl->setText(qs(ui_text("{count} ürün", {{"count", std::to_string(collection_product_count(shown))}})));
    score_lbl->setText(qs(score_text(shown)));
}

// Shows a record in the form and makes it the baseline for later comparison. The two flags come
// from the caller, since a record with staged changes may be shown with its rules already changed
// or its image already marked for replacement.
void CollectionEditor::fill(const json::object& shown, bool rules_dirty, bool image_apply) {
    // Keeps loading_ true for the length of the call; the destructor resets it on every way out,
    // an exception included.
    struct Loading {
        bool& flag;
        explicit Loading(bool& f) : flag(f) { flag = true; }
        ~Loading() { flag = false; }
    } loading(loading_);

    set_entry_text(title_entry, json::get_string(shown, "title"));
    set_entry_text(handle_entry, json::get_string(shown, "handle"));
    set_sort_choice(json::get_string(shown, "sortOrder"));
    set_entry_text(template_entry, json::get_string(shown, "templateSuffix"));
    set_entry_text(seo_title_entry, collection_seo_field(shown, "title"));
    set_entry_text(image_url_entry, collection_image_url(shown));
    {
        const QSignalBlocker block(image_apply_check);
        image_apply_check->setChecked(image_apply);
    }
    // The HTML is reduced to plain text for the box, so values and loaded_values_ hold the plain
    // text too and are compared like for like, not against the stored HTML.
    desc_text->setPlainText(qs(plain_text_from_html(json::get_string(shown, "descriptionHtml"))));
    seo_desc_text->setPlainText(qs(collection_seo_field(shown, "description")));
    fill_labels(shown);

    // rules_dirty_ may start true, for a record whose rules were changed earlier; rules_touched_
    // says whether they were edited since this fill or the last mark_staged, so it starts false.
    rules_dirty_ = rules_dirty;
    rules_touched_ = false;
    // The rule editor works on this copy; the record passed in is not changed.
    rules_working_ = collection_rules(shown);
    const bool any = json::get_bool(json::get_object(shown, "ruleSet"), "appliedDisjunctively");
    show_choice(match_combo, ui_text(any ? "Herhangi biri" : "Tümü"));
    refresh_rule_tree();

    // A collection without a rule set has nothing to edit, and one with advanced rules is shown
    // but locked, since the editor would have to rewrite rules it cannot offer. The remaining
    // collections get the editor enabled.
    if (!collection_has_rule_set(shown)) {
        rule_note->setText(qs(ui_text("Manuel koleksiyon: otomatik kural kullanılmaz.")));
        set_rule_editor_state(false);
    } else if (collection_has_advanced_rules(shown)) {
        rule_note->setText(qs(ui_text("Gelişmiş kategori/metafield kuralı var; bu kurallar güvenlik için salt okunur.")));
        set_rule_editor_state(false);
    } else {
        rule_note->setText(qs(ui_text("Koşulları aşağıdan ekleyebilir veya değiştirebilirsin.")));
        set_rule_editor_state(true);
    }
    save_btn->setEnabled(true);
    update_seo_counter();
    // Made once, at the first fill; without the test each record shown would add another running
    // timer. No text signal is connected to the counter, so this tick every 700 ms is what picks
    // up typing.
    if (!seo_timer_) {
        seo_timer_ = new QTimer(this);
        seo_timer_->setInterval(700);
        QObject::connect(seo_timer_, &QTimer::timeout, this, [this] { update_seo_counter(); });
        seo_timer_->start();
    }
    // Taken last, from the widgets themselves, so that any change a widget makes to a value on
    // display is part of the baseline and does not look like an edit by the user.
    loaded_values_ = values();
}

// Makes the present contents the new baseline without touching the fields. rules_dirty_ is left as
// it is, because the staged rules still differ from those the record came with.
void CollectionEditor::mark_staged() {
    loaded_values_ = values();
    rules_touched_ = false;
}

// The state with no collection chosen: fields empty, rule editor locked and staging disabled. It
// ends with a new snapshot, so the emptied fields do not count as edits.
void CollectionEditor::clear_form() {
    for (QLineEdit* entry : {title_entry, handle_entry, seo_title_entry, image_url_entry, template_entry,
                             rule_condition_entry}) {
        entry->clear();
    }
    desc_text->clear();
    seo_desc_text->clear();
    set_sort_choice(std::string(SORT_MANUAL));
    {
        const QSignalBlocker block(image_apply_check);
        image_apply_check->setChecked(false);
    }
    type_lbl->setText(qs(ui_text("Bir koleksiyon seçin.")));
    count_lbl->clear();
    score_lbl->setText(qs(ui_text("Doluluk: —")));
    seo_count_lbl->setText(qs(ui_text("SEO: —")));
    rule_note->clear();
    rules_working_ = {};
    rules_dirty_ = false;
    rules_touched_ = false;
    show_choice(match_combo, ui_text("Tümü"));
    refresh_rule_tree();
    set_rule_editor_state(false);
    // The disabled button also stops update_seo_counter, so a timer still running from an earlier
    // fill does not overwrite the "SEO: —" text.
    save_btn->setEnabled(false);
    loaded_values_ = values();
}

// Reads the form as the user sees it: the sort and match choices are the translated labels, not
// their keys. The rules come from rules_working_, so a rule still being typed counts only after
// upsert_rule has taken it.
CollectionFormValues CollectionEditor::values() const {
    CollectionFormValues v;
    v.title = text_of(title_entry);
    v.handle = text_of(handle_entry);
    v.sort_choice = text_of(sort_combo);
    v.template_suffix = text_of(template_entry);
    v.seo_title = text_of(seo_title_entry);
    v.image_url = text_of(image_url_entry);
    v.image_apply = image_apply_check->isChecked();
    v.description = text_of(desc_text);
    v.seo_description = text_of(seo_desc_text);
    v.match_choice = text_of(match_combo);
    v.rules = rules_working_;
    return v;
}

// Locks or opens the rule editor and reloads the column choices from app_.rule_schema. A schema
// that arrives later therefore shows up at the next call. The flag is kept as well, because
// upsert_rule and delete_rule test it themselves.
void CollectionEditor::set_rule_editor_state(bool enabled) {
    rule_editor_enabled_ = enabled;
    column_choices_ = rule_column_choices(app_.rule_schema);
    set_choices(rule_column_combo, enabled ? column_choices_ : RuleChoices{});
    // When the editor is enabled the relation list is left alone; on_rule_column_changed fills it
    // once a column is chosen or a rule is selected.
    if (!enabled) set_choices(rule_relation_combo, {});
    for (QWidget* w : std::initializer_list<QWidget*>{rule_column_combo, rule_relation_combo, match_combo,
                                                       rule_condition_entry, rule_upsert_btn, rule_delete_btn}) {
        w->setEnabled(enabled);
    }
}

void CollectionEditor::refresh_rule_tree() {
    // Without the blocker, clearing the tree could report a changed selection and run
    // on_rule_select halfway through the rebuild. Afterwards no row is selected, so selected_rule
    // returns -1.
    const QSignalBlocker block(rule_tree);
    rule_tree->clear();
    for (std::size_t i = 0; i < rules_working_.size(); ++i) {
        const auto* rule = rules_working_[i].if_object();
        if (!rule) continue;
        auto* item = new QTreeWidgetItem(rule_tree);
        item->setText(0, qs(collection_rule_type_label(json::get_string(*rule, "column"))));
        item->setText(1, qs(collection_rule_relation_label(json::get_string(*rule, "relation"))));
        item->setText(2, qs(json::get_string(*rule, "condition")));
        item->setData(0, RULE_INDEX_ROLE, static_cast<int>(i));
    }
}

int CollectionEditor::selected_rule() const {
    const auto items = rule_tree->selectedItems();
    // The index in rules_working_, or -1 when no row is selected; callers check it against both
    // ends of the list.
    return items.isEmpty() ? -1 : items.front()->data(0, RULE_INDEX_ROLE).toInt();
}

// Copies the selected rule into the fields below the tree, where upsert_rule can write it back to
// the same place. With nothing selected the fields keep their contents.
void CollectionEditor::on_rule_select() {
    const int index = selected_rule();
    if (index < 0 || index >= static_cast<int>(rules_working_.size())) return;
    const auto* rule = rules_working_[static_cast<std::size_t>(index)].if_object();
    if (!rule) return;
    show_choice(rule_column_combo, collection_rule_type_label(json::get_string(*rule, "column")));
    // Called by hand, because show_choice does not emit activated. It has to come between the two
    // choices: the relation list depends on the column, so a relation shown earlier would be
    // sought in the previous column's list.
    on_rule_column_changed();
    show_choice(rule_relation_combo, collection_rule_relation_label(json::get_string(*rule, "relation")));
    rule_condition_entry->setText(qs(json::get_string(*rule, "condition")));
}

// Refills the relations for the chosen column. A relation already shown is kept if the new column
// also offers it, compared by label; otherwise the column's default takes its place.
void CollectionEditor::on_rule_column_changed() {
    const std::string column = choice_key_for_label(column_choices_, text_of(rule_column_combo));
    // Read before set_choices, which empties the combo.
    const std::string shown_relation = text_of(rule_relation_combo);
    relation_choices_ = rule_relation_choices(app_.rule_schema, column);
    set_choices(rule_relation_combo, relation_choices_);
    bool allowed = false;
    for (const auto& c : relation_choices_) allowed = allowed || c.label == shown_relation;
    if (allowed) {
        show_choice(rule_relation_combo, shown_relation);
        return;
    }
    const std::string fallback = default_rule_relation(app_.rule_schema, column);
    show_choice(rule_relation_combo, fallback.empty() ? std::string() : collection_rule_relation_label(fallback));
}

void CollectionEditor::mark_rules_dirty() {
    rules_dirty_ = true;
    rules_touched_ = true;
}

// Replaces the selected rule, or appends when none is selected: with three rules, selecting the
// second changes index 1, and no selection gives a fourth. The rebuilt tree has no selection, so
// the next press appends unless a row is chosen again.
void CollectionEditor::upsert_rule() {
    if (!rule_editor_enabled_) return;
    const std::string column = choice_key_for_label(column_choices_, text_of(rule_column_combo));
    const std::string relation = choice_key_for_label(relation_choices_, text_of(rule_relation_combo));
    // Trimmed before the test, so a value of spaces counts as empty. It is refused unless the
    // relation takes no value, in which case the empty condition is stored.
    const std::string condition = text::trim_space(text_of(rule_condition_entry));
    if (column.empty() || relation.empty()) {
        showwarning(this, "Kural", "Alan ve kural seçin.");
        return;
    }
    if (condition.empty() && !relation_takes_no_value(relation)) {
        showwarning(this, "Kural", "Değer boş olamaz.");
        return;
    }
    json::object rule{{"column", column}, {"relation", relation}, {"condition", condition}};
    const int index = selected_rule();
    if (index >= 0 && index < static_cast<int>(rules_working_.size())) {
        rules_working_[static_cast<std::size_t>(index)] = std::move(rule);
    } else {
        rules_working_.push_back(std::move(rule));
    }
    // The changed list is staged at once, without a press of the stage button. The flags and the
    // tree are brought up to date first, so the form already agrees with the new rules when it is
    // staged.
    mark_rules_dirty();
    refresh_rule_tree();
    _stage_current_collection_changes(app_, true);
}

void CollectionEditor::delete_rule() {
    if (!rule_editor_enabled_) return;
    const int index = selected_rule();
    if (index < 0 || index >= static_cast<int>(rules_working_.size())) return;
    // Later rules move down by one: after index 1 of three is erased, the former index 2 is 1
    // while its row still carries 2. The tree must therefore be rebuilt before another selection
    // is read.
    rules_working_.erase(rules_working_.begin() + index);
    mark_rules_dirty();
    refresh_rule_tree();
    _stage_current_collection_changes(app_, true);
}

void CollectionEditor::update_seo_counter() {
    // An enabled stage button stands for a loaded collection; with none, the timer's call leaves
    // the counter alone.
    if (!save_btn->isEnabled()) return;
    const std::size_t title = code_point_count(clean_visible_text(text_of(seo_title_entry)));
    const std::size_t meta = code_point_count(clean_visible_text(text_of(seo_desc_text)));
    // Both texts are measured in code points after cleaning, so a Turkish letter counts as one. A
    // title of 60 with a description of 160 is still good; 61, 161 or an empty text switches the
    // colour of the whole line.
    const bool good = title >= 1 && title <= 60 && meta >= 1 && meta <= 160;
    seo_count_lbl->setText(qs(ui_text("SEO başlık: {title}/60 • Meta açıklama: {meta}/160",
                                      {{"title", std::to_string(title)}, {"meta", std::to_string(meta)}})));
    seo_count_lbl->setStyleSheet(QStringLiteral("color: %1; %2").arg(good ? "#176b2c" : "#9a5b00", tl_font_css(9)));
}

// Changes visibility alone; a template suffix already entered stays in the field and in values.
void CollectionEditor::toggle_advanced() { advanced_row->setVisible(advanced_check->isChecked()); }

}  // namespace tessellor
