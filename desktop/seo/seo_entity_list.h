#pragma once
// One record list of the SEO centre (products, collections or images): its
// model over the lines a refresh prepared, the proxy that filters them by
// status, issue and search and orders them by a column, the view, and the
// controls above and below it.

#include "catalog_core/seo/seo_entity_filter.h"
#include "catalog_core/seo/seo_entity_rows.h"
#include "desktop/lists/prepared_list_model.h"
#include "desktop/shell/observable.h"

#include <QWidget>

#include <optional>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace tessellor {

class ListProxy;
class ManagerApp;

// The backgrounds of the four bands.
inline constexpr const char* SEO_BAND_BACKGROUNDS[4] = {"#FCE8E6", "#FFF0E5", "#FFF7DF", "#E9F5E5"};

// The list model: the lines, with their band's background.
class SeoEntityListModel : public PreparedListModel<SeoEntityRow> {
public:
    SeoEntityListModel(SeoEntityGroup group, QObject* parent);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// The columns of a group's list (seo_entity_columns with their keys).
const SeoEntityListModel::Columns& seo_list_columns(SeoEntityGroup group);

// The lines of one group prepared for its model on the refresh worker: in
// name order, so that lines of equal sort keys stand by name.
struct SeoPreparedLines {
    PreparedRows<SeoEntityRow> rows;
    int attention = 0;
};
SeoPreparedLines prepare_seo_lines(SeoEntityGroup group, const std::vector<SeoEntityRowPtr>& rows, int attention);

class SeoEntityList : public QWidget {
public:
    SeoEntityList(ManagerApp& app, SeoEntityGroup group, QWidget* parent);

    const SeoEntityGroup group;
    // The search text and the two choices as shown, and the count line.
    TextVar search_var;
    TextVar filter_var;
    TextVar issue_var;
    TextVar count_var;
    // The last heading sort (column id, descending); nothing: score ascending.
    std::optional<std::pair<std::string, bool>> sort;
    int attention = 0;  // of the lines the list holds

    SeoEntityListModel* model = nullptr;
    ListProxy* proxy = nullptr;
    QTreeView* view = nullptr;
    QLineEdit* search_entry = nullptr;
    QPushButton* filter_toggle = nullptr;
    QWidget* filter_details = nullptr;
    QComboBox* status_combo = nullptr;
    QComboBox* issue_combo = nullptr;

    // The filter of the controls as they stand.
    SeoEntityFilter current_filter() const;
    // The filter and order of the controls applied to the proxy; the count line.
    void apply_filters();
    void show_count();

private:
    SeoEntityFilter filter_;
    QWidget* build_top_row(ManagerApp& app);
    QWidget* build_details(ManagerApp& app);
};

}  // namespace tessellor
