/*
 * Lets the user tick products in a searchable list and returns their ids. The model holds the rows
 * and the ticks, and the proxy decides which rows are shown, so a search hides rows without
 * touching their ticks. Search edits go through render, while tick changes come back by the
 * model's signal; both end in update_choice_texts, which brings the box and the count in line with
 * the model.
 */
#include "desktop/tools/tag_picker.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tessellor {
namespace {

constexpr Qt::Alignment LEFT = Qt::AlignLeft | Qt::AlignVCenter;

const TagPickerModel::Columns& picker_columns() {
    using Row = TagPickerCandidate;
    // The tick column has no text function, as its cells show a tick and no words.
    static const TagPickerModel::Columns columns = {
        {{"pick", "tags.center.col.select", 65, Qt::AlignCenter, false, true}, nullptr, nullptr, nullptr},
        {{"product", "tags.center.col.product", 330, LEFT}, [](const Row& r) { return qs(r.title); }, nullptr, nullptr},
        {{"tags", "tags.center.col.product_tags", 400, LEFT, true}, [](const Row& r) { return qs(r.tags_text); },
         nullptr, nullptr},
    };
    return columns;
}

}  // namespace

TagPickerDialog::TagPickerDialog(const std::string& tag, std::vector<TagPickerCandidate> candidates, QWidget* parent)
    : QDialog(parent) {
    setObjectName("tagPicker");
    setWindowTitle(qs(ui_text("tags.center.product_picker_title", {{"tag", tag}})));
    setModal(true);
    resize(850, 610);
    model = new TagPickerModel(picker_columns(), nullptr, this);
    std::vector<std::shared_ptr<const TagPickerCandidate>> rows;
    rows.reserve(candidates.size());
    // Each candidate is moved into its shared row, so the parameter's elements are spent after
    // this loop.
    for (auto& candidate : candidates) rows.push_back(std::make_shared<const TagPickerCandidate>(std::move(candidate)));
    model->set_rows(std::move(rows));
    proxy = new ListProxy(this);
    proxy->setSourceModel(model);
    // The filter reads search_key_ each time it tests a row, so a new key has no effect on the
    // list until refilter is called.
    proxy->set_row_filter([this](int row) { return picker_candidate_matches(model->row(row), search_key_); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    column->addWidget(text_label(this, ui_text("tags.center.product_picker_hint", {{"tag", tag}}), TL_TEXT, nullptr,
                                 10, true));
    column->addWidget(text_label(this, ui_text("tags.center.add_products_safe"), TL_MUTED, nullptr, 9, false, 800));
    search_entry = new QLineEdit(this);
    search_entry->setObjectName("tagPickerSearch");
    column->addWidget(search_entry);
    auto* choice_row = new QHBoxLayout;
    visible_check = make_checkbutton(this, "tags.center.select_all_visible");
    choice_row->addWidget(visible_check);
    choice_row->addStretch(1);
    count_label = text_label(this, "", TL_BRAND_BLUE, nullptr, 9, true);
    count_label->setObjectName("tagPickerCount");
    choice_row->addWidget(count_label);
    column->addLayout(choice_row);

    list = make_list_view(this, proxy);
    list->setObjectName("tagPickerList");
    list->header()->setSectionsClickable(false);  // headings only
    list->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    install_tick_click(list);
    column->addWidget(list, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    add_btn = make_button(this, "tags.center.add_selected_products", [this] { add_chosen(); }, "Primary.TButton");
    add_btn->setObjectName("tagPickerAdd");
    cancel_btn = make_button(this, "common.cancel", [this] { reject(); });
    buttons->addWidget(add_btn);
    buttons->addWidget(cancel_btn);
    column->addLayout(buttons);

    connect(search_entry, &QLineEdit::textChanged, this, [this] { render(); });
    // clicked comes from the user and not from setChecked, so update_choice_texts can set the box
    // without starting toggle_visible.
    connect(visible_check, &QCheckBox::clicked, this, [this](bool on) { toggle_visible(on); });
    connect(model, &ListModelBase::ticks_changed, this, [this] { update_choice_texts(); });
    // Sets the box and the count before the window is first shown.
    render();
}

void TagPickerDialog::render() {
    std::string key = normalize_label(ss(search_entry->text()));
    // The normalized forms are compared, so an edit that leaves the key the same doesn't filter
    // the list again.
    if (key != search_key_) {
        search_key_ = std::move(key);
        proxy->refilter();
    }
    update_choice_texts();
}

void TagPickerDialog::update_choice_texts() {
    const auto shown = proxy->shown_ids();
    // An empty list counts as not all chosen, so a search without hits leaves the box clear. With
    // three rows shown and two ticked the box is clear; a search that leaves just those two sets
    // it.
    bool all_chosen = !shown.empty();
    for (const auto& id : shown) {
        if (!model->is_ticked(id)) {
            all_chosen = false;
            break;
        }
    }
    visible_check->setChecked(all_chosen);
    // Counts every tick, including those the search hides: with five ticked and two of them shown,
    // the text says 5.
    count_label->setText(
        qs(ui_text("tags.center.add_selected_count", {{"count", std::to_string(model->ticked_ids().size())}})));
}

void TagPickerDialog::toggle_row(int shown_row) {
    if (shown_row < 0 || shown_row >= proxy->rowCount()) return;
    // A shown row is a proxy position and has to be mapped to the model's row before its id is
    // read. If the filter hides model rows 0 and 1, shown row 0 is model row 2.
    model->toggle_tick(model->id_at(proxy->mapToSource(proxy->index(shown_row, 0)).row()));
}

void TagPickerDialog::toggle_visible(bool chosen) {
    // These are model rows of the shown products alone, so ticks on hidden products stay as they
    // were.
    const auto rows = proxy->shown_source_rows();
    if (chosen) model->tick_rows(rows);
    else model->untick_rows(rows);
    // Needed even when no tick changed: a click on the box over an empty list has already set it,
    // and this clears it again.
    update_choice_texts();
}

std::set<std::string> TagPickerDialog::chosen() const {
    return std::set<std::string>(model->ticked_ids().begin(), model->ticked_ids().end());
}

// Refuses an empty choice, so a dialog accepted through this button has at least one id.
void TagPickerDialog::add_chosen() {
    if (model->ticked_ids().empty()) {
        showwarning(this, "tags.center.title", "tags.center.add_select_products");
        return;
    }
    accept();
}

std::optional<std::set<std::string>> product_picker(ManagerApp& app, const std::string& tag,
                                                    std::vector<TagPickerCandidate> candidates) {
    TagPickerDialog dialog(tag, std::move(candidates), &app);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The ids are copied out here, before the dialog and its model are destroyed.
    return dialog.chosen();
}

}  // namespace tessellor
