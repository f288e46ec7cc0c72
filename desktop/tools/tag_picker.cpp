#include "desktop/tools/tag_picker.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "catalog_core/text/normalizers.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/message_boxes.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/tree_roles.h"
#include "desktop/tools/headings_list.h"
#include "desktop/tools/tick_column_filter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace tessellor {

TagPickerModel::TagPickerModel(std::vector<TagPickerCandidate> candidates, QObject* parent)
    : QAbstractTableModel(parent), candidates_(std::move(candidates)) {}

int TagPickerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(candidates_.size());
}

int TagPickerModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

QVariant TagPickerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TagPickerCandidate& c = candidate(index.row());
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == SELECT) return is_chosen(index.row()) ? QStringLiteral("☑") : QStringLiteral("☐");
            return qs(index.column() == PRODUCT ? c.title : c.tags_text);
        case Qt::TextAlignmentRole:
            return index.column() == SELECT ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case ROW_ID_ROLE: return qs(c.id);
        default: return {};
    }
}

QVariant TagPickerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const KEYS[] = {"tags.center.col.select", "tags.center.col.product",
                                       "tags.center.col.product_tags"};
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT) return {};
    if (role == Qt::DisplayRole) return qs(ui_text(KEYS[section]));
    if (role == Qt::TextAlignmentRole && section == SELECT) return QVariant(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags TagPickerModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void TagPickerModel::set_chosen(const std::vector<int>& rows, bool chosen) {
    bool changed = false;
    for (const int r : rows) {
        const std::string& id = candidate(r).id;
        const bool now = chosen ? chosen_.insert(id).second : chosen_.erase(id) > 0;
        if (!now) continue;
        changed = true;
        if (rows.size() * 2 <= candidates_.size()) emit dataChanged(index(r, SELECT), index(r, SELECT), {Qt::DisplayRole});
    }
    if (!changed) return;
    if (rows.size() * 2 > candidates_.size()) {
        emit dataChanged(index(0, SELECT), index(rowCount() - 1, SELECT), {Qt::DisplayRole});
    }
    emit choice_changed();
}

TagPickerProxy::TagPickerProxy(TagPickerModel* model, QObject* parent)
    : QSortFilterProxyModel(parent), model_(model) {
    setDynamicSortFilter(false);
    setSourceModel(model);
}

void TagPickerProxy::set_search(const std::string& text) {
    std::string key = normalize_label(text);
    if (key == key_) return;
    key_ = std::move(key);
    invalidateRowsFilter();
}

bool TagPickerProxy::filterAcceptsRow(int source_row, const QModelIndex&) const {
    return picker_candidate_matches(model_->candidate(source_row), key_);
}

TagPickerDialog::TagPickerDialog(const std::string& tag, std::vector<TagPickerCandidate> candidates, QWidget* parent)
    : QDialog(parent) {
    setObjectName("tagPicker");
    setWindowTitle(qs(ui_text("tags.center.product_picker_title", {{"tag", tag}})));
    setModal(true);
    resize(850, 610);
    model = new TagPickerModel(std::move(candidates), this);
    proxy = new TagPickerProxy(model, this);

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

    list = headings_only_list(this, "tagPickerList");
    list->setModel(proxy);
    QHeaderView* header = list->header();
    header->setStretchLastSection(true);
    header->setSectionResizeMode(TagPickerModel::SELECT, QHeaderView::Fixed);
    header->resizeSection(TagPickerModel::SELECT, 65);
    header->resizeSection(TagPickerModel::PRODUCT, 330);
    header->resizeSection(TagPickerModel::TAGS, 400);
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
    connect(visible_check, &QCheckBox::clicked, this, [this](bool on) { toggle_visible(on); });
    connect(model, &TagPickerModel::choice_changed, this, [this] { render(); });
    install_tick_column_filter(list, TagPickerModel::SELECT, [this](const QModelIndex& index) { toggle_row(index.row()); });
    render();
}

void TagPickerDialog::render() {
    proxy->set_search(ss(search_entry->text()));
    bool all_chosen = proxy->rowCount() > 0;
    for (int r = 0; r < proxy->rowCount() && all_chosen; ++r) {
        all_chosen = model->is_chosen(proxy->mapToSource(proxy->index(r, 0)).row());
    }
    visible_check->setChecked(all_chosen);
    count_label->setText(qs(ui_text("tags.center.add_selected_count", {{"count", std::to_string(chosen().size())}})));
}

void TagPickerDialog::toggle_row(int shown_row) {
    if (shown_row < 0 || shown_row >= proxy->rowCount()) return;
    const int row = proxy->mapToSource(proxy->index(shown_row, 0)).row();
    model->set_chosen({row}, !model->is_chosen(row));
}

void TagPickerDialog::toggle_visible(bool chosen) {
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(proxy->rowCount()));
    for (int r = 0; r < proxy->rowCount(); ++r) rows.push_back(proxy->mapToSource(proxy->index(r, 0)).row());
    model->set_chosen(rows, chosen);
    render();
}

void TagPickerDialog::add_chosen() {
    if (chosen().empty()) {
        showwarning(this, "tags.center.title", "tags.center.add_select_products");
        return;
    }
    accept();
}

std::optional<std::set<std::string>> product_picker(ManagerApp& app, const std::string& tag,
                                                    std::vector<TagPickerCandidate> candidates) {
    TagPickerDialog dialog(tag, std::move(candidates), &app);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosen();
}

}  // namespace tessellor
