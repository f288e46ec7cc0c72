/*
 * Shows the scored records of one group as a table that can be searched, filtered and sorted, with
 * a count line above it. prepare_seo_lines builds the lines from the same static column set that
 * the model is constructed with, so prepared keys and columns agree by position. User input
 * changes search_var and the two combos, apply_filters turns them into one filter value, and the
 * proxy tests model rows against it. Heading clicks and double clicks go to app-level functions
 * along with the group's key.
 */
#include "desktop/seo/seo_entity_list.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/lists/list_proxy.h"
#include "desktop/lists/list_view.h"
#include "desktop/seo/seo_lists.h"
#include "desktop/shell/i18n_widgets.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/threading.h"
#include "desktop/shell/widget_behaviours.h"

#include <QBoxLayout>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace tessellor {

namespace {

using Row = SeoEntityRow;

template <std::size_t C>
QString cell_text(const Row& r) {
    return qs(r.cell(C));
}
template <std::size_t C>
std::string_view cell_key(const Row& r) {
    return r.key(C);
}
std::int64_t score_key(const Row& r) { return r.score; }
std::int64_t count_key(const Row& r) { return r.count; }

// The column number is a template argument because these plain function pointers receive nothing
// but the row. There are entries for columns 0 to 6, so a group's column table may hold at most
// seven columns.
constexpr QString (*TEXTS[7])(const Row&) = {cell_text<0>, cell_text<1>, cell_text<2>, cell_text<3>,
                                             cell_text<4>, cell_text<5>, cell_text<6>};
constexpr std::string_view (*KEYS[7])(const Row&) = {cell_key<0>, cell_key<1>, cell_key<2>, cell_key<3>,
                                                     cell_key<4>, cell_key<5>, cell_key<6>};

// A column's position in the table picks its cell reader: the entry at index 2 is drawn with
// cell_text<2> and, if it is a text column, sorted by cell_key<2>. Reordering the table therefore
// means reordering the row's cells and keys with it.
SeoEntityListModel::Columns make_columns(SeoEntityGroup group) {
    SeoEntityListModel::Columns columns;
    const auto table = seo_entity_columns(group);
    for (std::size_t c = 0; c < table.size(); ++c) {
        const SeoEntityColumn& column = table[c];
        ListColumn<Row> typed;
        typed.layout.id = column.id;
        typed.layout.heading = column.heading;
        typed.layout.width = column.width;
        typed.layout.alignment = column.centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
        typed.layout.stretch = c + 1 == table.size();
        typed.text = TEXTS[c];
        // Scores and counts are sorted as numbers, because as text "100" would stand before "80".
        if (column.kind == SeoCellKind::score) typed.number_key = score_key;
        else if (column.kind == SeoCellKind::count) typed.number_key = count_key;
        else typed.text_key = KEYS[c];
        columns.push_back(typed);
    }
    return columns;
}

QHBoxLayout* row_of(QWidget* holder, int spacing) {
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// Adds 12 pixels to the text width: 34 characters averaging 7 pixels give 34 * 7 + 12 = 250.
int char_width(QWidget* widget, int chars) { return widget->fontMetrics().averageCharWidth() * chars + 12; }

std::vector<std::string> status_texts() {
    std::vector<std::string> texts;
    for (const auto& option : seo_status_options()) texts.emplace_back(option.text);
    return texts;
}

std::vector<std::string> issue_texts(SeoEntityGroup group) {
    std::vector<std::string> texts;
    for (const auto& option : seo_issue_options(group)) texts.emplace_back(option.text);
    return texts;
}

}  // namespace

SeoEntityListModel::SeoEntityListModel(SeoEntityGroup group, QObject* parent)
    : PreparedListModel<SeoEntityRow>(seo_list_columns(group), nullptr, parent) {}

QVariant SeoEntityListModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::BackgroundRole && index.isValid() && index.row() < rowCount()) {
        // The band is capped at 3, the last index of the four colours, so a band of 5 is drawn
        // like band 3 and does not read past the array.
        return QColor(SEO_BAND_BACKGROUNDS[std::min<std::size_t>(row(index.row()).band, 3)]);
    }
    return PreparedListModel<SeoEntityRow>::data(index, role);
}

// Built on the first call and shared afterwards; the language guards that first initialisation
// against concurrent calls, which matters because the refresh worker and the window thread both
// use it. The array order must follow the numeric values of SeoEntityGroup, which serve as the
// index.
const SeoEntityListModel::Columns& seo_list_columns(SeoEntityGroup group) {
    static const std::array<SeoEntityListModel::Columns, 3> columns = {
        make_columns(SeoEntityGroup::product), make_columns(SeoEntityGroup::collection),
        make_columns(SeoEntityGroup::image)};
    return columns[static_cast<std::size_t>(group)];
}

// Sorts a copy of the pointers, so the caller's order stays as it was. The comparison dereferences
// the pointers, so rows must contain no null.
SeoPreparedLines prepare_seo_lines(SeoEntityGroup group, const std::vector<SeoEntityRowPtr>& rows, int attention) {
    std::vector<SeoEntityRowPtr> by_name = rows;
    std::stable_sort(by_name.begin(), by_name.end(),
                     [](const SeoEntityRowPtr& a, const SeoEntityRowPtr& b) { return a->name_key() < b->name_key(); });
    return {SeoEntityListModel::prepare(std::move(by_name), seo_list_columns(group)), attention};
}

// The variables get their first texts before the controls that are handed them are built.
// build_top_row and build_details run while model and proxy are still null; their handlers capture
// this and read both pointers when the user acts.
SeoEntityList::SeoEntityList(ManagerApp& app, SeoEntityGroup g, QWidget* parent) : QWidget(parent), group(g) {
    setObjectName(qs("seoEntityList_" + std::string(seo_group_key(group))));
    filter_var.set(ui_text(seo_status_options().front().text));
    issue_var.set(ui_text(seo_issue_options(group).front().text));
    count_var.set(ui_text("seo.entity.count", {{"shown", "0"}, {"total", "0"}, {"attention", "0"}}));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(build_top_row(app));
    filter_details = build_details(app);
    filter_details->hide();
    column->addWidget(filter_details);

    auto* count = text_label(this, count_var.get(), "#666666", nullptr, 9);
    count->setObjectName("seoEntityCount");
    count_var.subscribe(count, [count](const std::string& v) { count->setText(qs(v)); });
    column->addSpacing(4);
    column->addWidget(count);
    column->addSpacing(4);

    model = new SeoEntityListModel(group, this);
    proxy = new ListProxy(this);
    proxy->setSourceModel(model);
    view = make_list_view(this, proxy);
    view->setObjectName(qs("seoEntityTree_" + std::string(seo_group_key(group))));
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const std::string key(seo_group_key(group));
    // A section outside the model's columns is ignored. guard_command returns a callable, hence
    // the extra () that runs it at once.
    QObject::connect(view->header(), &QHeaderView::sectionClicked, view, [&app, this, key](int section) {
        if (section < 0 || section >= static_cast<int>(model->columns().size())) return;
        const std::string id = model->columns()[static_cast<std::size_t>(section)].id;
        guard_command(app, "Hata", [&app, key, id] { _sort_seo_entity_from_heading_for_app(app, key, id); })();
    });
    QObject::connect(view, &QAbstractItemView::doubleClicked, view,
                     [&app, key](const QModelIndex&) {
                         guard_command(app, "Hata", [&app, key] { _seo_open_entity_selected_for_app(app, key); })();
                     });
    // The proxy passes a row number of the source model, not of the filtered view. The lambda
    // reads filter_ at call time, so a new filter needs no new lambda, just a refilter.
    proxy->set_row_filter([this](int r) { return filter_.accepts(model->row(r)); });
    proxy->sort_by_column_id("score", false);
    column->addWidget(view, 1);

    column->addSpacing(5);
    auto* hint = text_label(this, ui_text("seo.entity.double_click_hint"), "#666666", "#F5F6F8", 8);
    QFont italic = hint->font();
    italic.setItalic(true);
    hint->setFont(italic);
    hint->setObjectName("seoEntityHint");
    column->addWidget(hint);
}

QWidget* SeoEntityList::build_top_row(ManagerApp& app) {
    auto* top = new QWidget(this);
    auto* row = row_of(top, 6);
    row->addWidget(make_label(top, "Ara"));
    search_entry = new QLineEdit(top);
    search_entry->setObjectName("seoEntitySearch");
    search_entry->setFixedWidth(char_width(search_entry, 34));
    const std::string key = "seo-search-" + std::string(seo_group_key(group));
    // textEdited fires for typing but not for setText, so filling the box from code starts no
    // filtering. search_var takes the text at once while the filter pass is debounced, under a key
    // that differs between the groups' lists.
    QObject::connect(search_entry, &QLineEdit::textEdited, search_entry, [&app, this, key](const QString& text) {
        search_var.set(ss(text));
        _debounced_ui_call_for_app(app, key, guard_command(app, "Hata", [this] { apply_filters(); }));
    });
    row->addWidget(search_entry);
    filter_toggle = make_button(top, "Detaylı Filtreler ▾");
    filter_toggle->setObjectName("seoEntityFilterToggle");
    QObject::connect(filter_toggle, &QPushButton::clicked, filter_toggle, [this] {
        // isHidden reports the panel's own state; isVisible would also be false while a parent,
        // such as the page, is not shown.
        const bool show = filter_details->isHidden();
        filter_details->setVisible(show);
        filter_toggle->setText(button_text(ui_text(show ? "Filtreleri Gizle" : "Detaylı Filtreler ▾")));
    });
    row->addWidget(filter_toggle);
    row->addStretch(1);
    return top;
}

QWidget* SeoEntityList::build_details(ManagerApp& app) {
    auto* details = new QWidget(this);
    details->setObjectName("seoEntityFilterDetails");
    auto* row = row_of(details, 6);
    row->setContentsMargins(0, 6, 0, 0);
    row->addWidget(make_label(details, "SEO Durumu"));
    status_combo = make_combobox(details, status_texts(), &filter_var);
    status_combo->setObjectName("seoEntityStatus");
    status_combo->setMinimumContentsLength(22);
    row->addWidget(status_combo);
    row->addSpacing(12);
    row->addWidget(make_label(details, "Sorun"));
    issue_combo = make_combobox(details, issue_texts(group), &issue_var);
    issue_combo->setObjectName("seoEntityIssue");
    issue_combo->setMinimumContentsLength(23);
    row->addWidget(issue_combo);
    row->addStretch(1);
    for (QComboBox* combo : {status_combo, issue_combo}) {
        QObject::connect(combo, &QComboBox::activated, combo, guard_command(app, "Hata", [this] { apply_filters(); }));
    }
    return details;
}

// The choices are read as combo indexes, not as shown texts, so the combo entries must keep the
// order of the option tables. A missing combo or an index of -1 counts as 0, the first option,
// which is also the starting choice.
SeoEntityFilter SeoEntityList::current_filter() const {
    const auto index_of = [](const QComboBox* combo) {
        return combo && combo->currentIndex() >= 0 ? static_cast<std::size_t>(combo->currentIndex()) : std::size_t{0};
    };
    return seo_entity_filter(group, index_of(status_combo), index_of(issue_combo), search_var.get());
}

// Refiltering is skipped when the filter is unchanged, for example after the same status is picked
// again. The count line is still rewritten, as its other figures do not depend on the filter.
void SeoEntityList::apply_filters() {
    const SeoEntityFilter fresh = current_filter();
    if (!(fresh == filter_)) {
        filter_ = fresh;
        proxy->refilter();
    }
    show_count();
}

// With 200 lines in the model and 35 passing the filter, shown is 35 and total is 200. attention
// covers the whole list and does not shrink with the filter.
void SeoEntityList::show_count() {
    count_var.set(ui_text("seo.entity.count", {{"shown", std::to_string(proxy->rowCount())},
                                               {"total", std::to_string(model->rowCount())},
                                               {"attention", std::to_string(attention)}}));
}

}  // namespace tessellor
